#pragma once
// Export files of real size for the import's tests and benchmarks: the
// given number of prompts spread round-robin over the categories. Ids are
// "<prefix>-c00" … and "<prefix>-p000000" …. As the export writes it, a
// prompt has a body of a few hundred characters; the compact form (one
// line, short bodies, as a file of 200,000 prompts in 16 MB is) lets a
// test reach a library of that size under the file-size limit.

#include "settings/libraryexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

enum class LibraryFileForm { asExported, compact };

inline QByteArray largeLibraryFile(int promptCount, int categoryCount = 12,
                                   LibraryFileForm form = LibraryFileForm::asExported,
                                   const QString &prefix = QStringLiteral("file"))
{
    const DateTime t = DateTime::fromMillis(1738324800000, true);
    QList<model::PromptCategory> categories;
    for (int i = 0; i < categoryCount; ++i) {
        const QString id = prefix + QStringLiteral("-c%1").arg(i, 2, 10, QLatin1Char('0'));
        categories << model::PromptCategory{id, id, QStringLiteral("Category %1").arg(i), 0x2196F3, 983627,
                                            std::nullopt};
    }
    const bool compact = form == LibraryFileForm::compact;
    const QString body = compact ? QStringLiteral("Body ")
                                 : QStringLiteral("Write about [Topic] in a [>Tone|cycler:plain|warm] voice. ").repeated(6);
    QList<model::PromptEntry> prompts;
    prompts.reserve(promptCount);
    for (int i = 0; i < promptCount; ++i) {
        const QString id = prefix + QStringLiteral("-p%1").arg(i, 6, 10, QLatin1Char('0'));
        prompts << model::PromptEntry{id,
                                      id,
                                      QStringLiteral("Prompt %1").arg(i),
                                      body + QString::number(i),
                                      categories.at(i % categoryCount).id,
                                      t,
                                      std::nullopt};
    }
    const QByteArray file = buildExportJson(categories, prompts, t);
    return compact ? QJsonDocument::fromJson(file).toJson(QJsonDocument::Compact) : file;
}
