/*
 * Deletes files directly inside given folders on a thread of its own while the calling coroutine
 * waits. runClearCacheAction leads through clearMobileCaches, which picks the folders, to
 * clearCacheDirectories, which runs deletePlainFiles on the worker. Errors end as log warnings
 * there.
 */
#include "clearcache.h"

#include "core/errors.h"
#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <QCoro/QCoroSignal>

#include <memory>

namespace {
const logging::Logger &log()
{
    return logging::logger(QStringLiteral("ClearCacheAction"));
}
} // namespace

void deletePlainFiles(const QString &folder, bool keepDotFiles)
{
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // The System filter also lists special files and broken links, and a link to a file counts
        // as a file, so both tests are needed.
        if (entry.isSymLink() || !entry.isFile())
            continue;
        const QString name = QDir::fromNativeSeparators(entry.filePath()).section(u'/', -1);
        if (keepDotFiles && name.startsWith(u'.'))
            continue;
        QFile file(entry.filePath());
        if (!file.remove())
            log().warning(QStringLiteral("Failed to delete file: ") + file.errorString());
    }
}

QCoro::Task<void> clearCacheDirectories(CacheDirectories folders)
{
    QThread *worker = QThread::create([folders] {
        try {
            // An empty path makes QDir use the working directory, so without this test its files
            // would be deleted.
            if (!folders.temporary.isEmpty())
                deletePlainFiles(folders.temporary, false);
            if (!folders.appGroup.isEmpty())
                deletePlainFiles(folders.appGroup, true);
        } catch (...) {
            // An exception that left the thread's function would end the program.
            log().warning(QStringLiteral("Failed to clear cache: ") + describeCurrentException());
        }
    });
    // Destroying a running QThread is fatal, so the deleter waits for it first, also when the
    // coroutine is left early.
    const std::unique_ptr<QThread, void (*)(QThread *)> owner(worker, [](QThread *t) {
        t->wait();
        delete t;
    });
    worker->start();
    if (!worker->isFinished())
        co_await qCoro(worker, &QThread::finished);
}

QCoro::Task<void> clearMobileCaches()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    CacheDirectories folders;
    folders.temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    auto clear = clearCacheDirectories(folders);
    co_await std::move(clear);
#else
    // Makes the function a coroutine on platforms where the branch above is compiled out.
    co_return;
#endif
}

QCoro::Task<void> runClearCacheAction()
{
    auto clear = clearMobileCaches();
    co_await std::move(clear);
}
