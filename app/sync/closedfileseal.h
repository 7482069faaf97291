#pragma once
// A note beside a database file that the program closed it whole: its WAL
// checkpointed and gone, nothing else holding it open, and the file's size,
// times and header as they were then. While the note matches the file,
// nothing has written to it since, so a start need not read every page of a
// large library again to know that it is sound (a cold start of 100,000
// prompts read 110 MB for that). A crash, another program's write, a copy put
// in its place or a start that opens the file for writing (which removes the
// note first) leaves no note that matches.

#include <QString>

namespace closedfileseal {

// Where the note of the database at databasePath is kept.
QString notePath(const QString &databasePath);

// Writes the note when the file stands closed (no WAL, shared memory or
// rollback journal beside it); false when it does not, or the note cannot be
// written (then no note is left).
bool seal(const QString &databasePath);

// Whether the note matches the file as it is now.
bool holds(const QString &databasePath);

// Removes the note; true when none is left.
bool remove(const QString &databasePath);

} // namespace closedfileseal
