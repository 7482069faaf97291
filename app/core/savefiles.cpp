/*
 * Writes the bytes, flushes, commits and then compares the size at the path; the first step that
 * fails ends it with a reason.
 */
#include "core/savefiles.h"

#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> writeAndCommit(QSaveFile &file, const QString &path, const QByteArray &bytes)
{
    const auto cancel = [&file] {
        // cancelWriting() sets an error of its own, so the reason is read first.
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    };
    qint64 written = 0;
    while (written < bytes.size()) {
        // A write may take only part of the bytes, so the next one starts after those.
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return cancel();
        written += n;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return cancel();
    if (!file.commit())
        return file.errorString();
    if (QFileInfo(path).size() != bytes.size())
        return QStringLiteral("the file on disk is incomplete");
    return std::nullopt;
}
