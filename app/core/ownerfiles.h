#pragma once
// Files of the library are the user's own: the data folder is made 0700 and
// its files 0600, so other accounts of the machine cannot read them. Files
// and folders made by an older build are tightened the same way at start.

#include <QString>

// Creates the folder when it is missing and leaves it readable by its owner
// only. False when it cannot be created or its mode cannot be set.
bool makeOwnerOnlyFolder(const QString &path);

// Leaves an existing file readable and writable by its owner only; a missing
// file is no error. False when the mode of an existing file cannot be set.
bool restrictToOwner(const QString &path);

// Creates an empty file readable and writable by its owner only when none
// exists yet; an existing file is tightened instead. False on failure.
bool createOwnerOnlyFile(const QString &path);
