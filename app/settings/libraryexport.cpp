#include "libraryexport.h"

#include "core/errors.h"
#include "core/savefiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantList>

OrderedMap categoryExportMap(const model::PromptCategory &category)
{
    return ensurePromptCategoryMapper().toMap(category);
}

OrderedMap promptExportMap(const model::PromptEntry &prompt) { return ensurePromptEntryMapper().toMap(prompt); }

QByteArray buildExportJson(const QList<model::PromptCategory> &categories, const QList<model::PromptEntry> &prompts,
                           const DateTime &instant)
{
    QVariantList categoryMaps;
    categoryMaps.reserve(categories.size());
    for (const model::PromptCategory &c : categories)
        categoryMaps << QVariant::fromValue(categoryExportMap(c));
    QVariantList promptMaps;
    promptMaps.reserve(prompts.size());
    for (const model::PromptEntry &p : prompts)
        promptMaps << QVariant::fromValue(promptExportMap(p));
    const OrderedMap file{{QStringLiteral("type"), kExportFileType},
                          {QStringLiteral("version"), kExportFileVersion},
                          {QStringLiteral("exportedAt"), instant.toUtc().toIsoUtc()},
                          {QStringLiteral("categories"), categoryMaps},
                          {QStringLiteral("prompts"), promptMaps}};
    return file.toJson(true);
}

QString exportFileName(const QString &title, const DateTime &instant)
{
    const QDateTime utc = instant.toUtc().toQDateTime().toUTC();
    return title + u'_' + utc.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".json");
}

void writeExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        throw AppException(QStringLiteral("Cannot write the export file %1: %2").arg(path, why),
                           QStringLiteral("FileSystemException"));
    };
    if (QFileInfo(path).isDir())
        fail(QStringLiteral("a folder is in its place"));
    // Unbuffered, so that a write the disk cannot take fails here and not
    // unseen in the flush of commit(), which would leave an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    if (const auto why = writeAndCommit(file, path, bytes))
        fail(*why);
}
