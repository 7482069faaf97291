/*
 * Gives paths owner-only modes, checking what stands there first and reporting failure by return
 * value.
 */
#include "ownerfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// 0600 plus 0100 gives 0700: without the execute bit even the owner could not reach files inside.
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;
} // namespace

bool makeOwnerOnlyFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    // mkpath also makes missing parents, but only the last folder gets the mode set below.
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, kOwnerFolder);
}

bool restrictToOwner(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    return QFile::setPermissions(path, info.isDir() ? kOwnerFolder : kOwnerFile);
}

bool createOwnerOnlyFile(const QString &path)
{
    if (const QFileInfo info(path); info.exists())
        return !info.isDir() && restrictToOwner(path);
    // NewOnly makes the open fail if the file appeared since the check above; it is then tightened
    // instead.
    QFile file(path);
    // The mode is given at creation, so the file is never readable by others, not even for a moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
        return QFileInfo::exists(path) && restrictToOwner(path);
    file.close();
    return true;
}
