#pragma once
// Export files of real size for the import's tests and benchmarks: the
// given number of prompts spread round-robin over the categories. Ids are
// "<prefix>-c00" … and "<prefix>-p000000" …. As the export writes it, a
// prompt has a body of a few hundred characters; the compact form (one
// line, short bodies, as a file of 200,000 prompts in 16 MB is) lets a
// test reach a library of that size under the file-size limit.

#include "settings/libraryexport.h"

enum class LibraryFileForm { asExported, compact };

inline QByteArray largeLibraryFile(int promptCount, int categoryCount = 12,
                                   LibraryFileForm form = LibraryFileForm::asExported,
                                   const QString &prefix = QStringLiteral("file"))
{
    QStringList categoryIds;
    for (int i = 0; i < categoryCount; ++i)
        categoryIds << prefix + QStringLiteral("-c%1").arg(i, 2, 10, QLatin1Char('0'));
    const auto promptId = [&prefix](int i) { return prefix + QStringLiteral("-p%1").arg(i, 6, 10, QLatin1Char('0')); };

    if (form == LibraryFileForm::compact) {
        // Written out directly: a file of 200,000 prompts is built in a moment.
        const QByteArray time = "2025-01-31T12:00:00.000Z";
        QByteArray out = R"({"type":"brindle_wick_data","version":1,"exportedAt":")" + time + R"(","categories":[)";
        for (int i = 0; i < categoryCount; ++i) {
            const QByteArray id = categoryIds.at(i).toUtf8();
            out += (i ? "," : "") + QByteArray(R"({"id":")") + id + R"(","originId":")" + id + R"(","name":"Category )"
                   + QByteArray::number(i) + R"(","color":2201331,"icon":983627,"whenDeleted":null})";
        }
        out += R"(],"prompts":[)";
        for (int i = 0; i < promptCount; ++i) {
            const QByteArray id = promptId(i).toUtf8();
            out += (i ? "," : "") + QByteArray(R"({"id":")") + id + R"(","originId":")" + id + R"(","title":"Prompt )"
                   + QByteArray::number(i) + R"(","prompt":"Body )" + QByteArray::number(i) + R"(","categoryId":")"
                   + categoryIds.at(i % categoryCount).toUtf8() + R"(","timestamp":")" + time
                   + R"(","whenDeleted":null})";
        }
        return out + "]}";
    }

    const DateTime t = DateTime::fromMillis(1738324800000, true);
    QList<model::PromptCategory> categories;
    for (int i = 0; i < categoryCount; ++i)
        categories << model::PromptCategory{
            categoryIds.at(i), categoryIds.at(i), QStringLiteral("Category %1").arg(i), 0x2196F3, 983627, std::nullopt};
    const QString body = QStringLiteral("Write about [Topic] in a [>Tone|cycler:plain|warm] voice. ").repeated(6);
    QList<model::PromptEntry> prompts;
    prompts.reserve(promptCount);
    for (int i = 0; i < promptCount; ++i)
        prompts << model::PromptEntry{promptId(i),
                                      promptId(i),
                                      QStringLiteral("Prompt %1").arg(i),
                                      body + QString::number(i),
                                      categoryIds.at(i % categoryCount),
                                      t,
                                      std::nullopt};
    return buildExportJson(categories, prompts, t);
}
