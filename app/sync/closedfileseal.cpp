#include "closedfileseal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace closedfileseal {

namespace {

// The files SQLite keeps beside a database while it is open or was left unfinished.
bool standsClosed(const QString &databasePath)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(databasePath + QLatin1String(suffix)))
            return false;
    }
    return true;
}

// What the note says of the file: its size, its times (to the millisecond) and a digest of its header
// (the page size, the change counter, the schema cookie and the user version among others). Empty when the
// file cannot be read.
QByteArray describe(const QString &databasePath)
{
    QFile file(databasePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(100);
    const QFileInfo info(databasePath);
    if (header.size() < 100 || !info.isFile())
        return {};
    const auto ms = [](const QDateTime &t) { return QByteArray::number(t.toMSecsSinceEpoch()); };
    return "closed " + QByteArray::number(info.size()) + ' ' + ms(info.lastModified()) + ' ' +
           ms(info.metadataChangeTime()) + ' ' +
           QCryptographicHash::hash(header, QCryptographicHash::Sha256).toHex() + '\n';
}

} // namespace

QString notePath(const QString &databasePath) { return databasePath + QStringLiteral("-closed"); }

bool seal(const QString &databasePath)
{
    remove(databasePath);
    if (!standsClosed(databasePath))
        return false;
    const QByteArray note = describe(databasePath);
    if (note.isEmpty())
        return false;
    QSaveFile file(notePath(databasePath));
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(note) != note.size() || !file.commit()) {
        remove(databasePath);
        return false;
    }
    return true;
}

bool holds(const QString &databasePath)
{
    if (!standsClosed(databasePath))
        return false;
    QFile file(notePath(databasePath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray note = file.read(4096);
    return !note.isEmpty() && note == describe(databasePath);
}

bool remove(const QString &databasePath)
{
    const QString path = notePath(databasePath);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace closedfileseal
