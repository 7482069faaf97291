#pragma once
// Replacing a file without ever losing the one it replaces.

#include <QByteArray>
#include <QString>

#include <optional>

class QSaveFile;

// Writes bytes into a save file opened unbuffered and commits it. Unbuffered,
// every write reaches the file system at once and its failure (a full disk)
// is seen here; a buffered write would report success and the flush inside
// commit() could fail unseen, leaving an empty file. The replace counts as
// done only when the file at path holds every byte. Returns why it failed,
// or nothing; after a failure before the commit the old file is untouched.
std::optional<QString> writeAndCommit(QSaveFile &file, const QString &path, const QByteArray &bytes);
