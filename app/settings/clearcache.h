#pragma once
// The app's cache clearing (the global ClearCacheAction command's step). On
// iOS and Android it empties the temporary directory, and on iOS the shared
// app-group directory except its dot files, on a worker thread of its own
// that logs nothing. Desktop platforms keep no such caches: the step
// completes at once there. Nothing is reported to the user.

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

struct CacheDirectories {
    // Every plain file here goes.
    QString temporary;
    // Plain files here go, except those whose name starts with ".".
    QString appGroup;
};

// Deletes the plain files directly in the folder (no recursion; folders and
// links stay); a file that resists is logged and skipped.
void deletePlainFiles(const QString &folder, bool keepDotFiles);
// Clears both folders on a worker thread; empty names are skipped.
QCoro::Task<void> clearCacheDirectories(CacheDirectories folders);
// The platform's folders (none on the desktop), cleared as above.
QCoro::Task<void> clearMobileCaches();
// The run step of ClearCacheAction.
QCoro::Task<void> runClearCacheAction();
