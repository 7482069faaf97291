#pragma once
// Fills the library through the store, as a user's own library: the English
// sample library (12 categories, 72 prompts), or a large generated one.

#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "samples/samplecatalogue.h"
#include "shell/shelloperations.h"

#include <QCoro/QCoroTask>

namespace seed {

inline QCoro::Task<void> insertSampleLibrary(CategoriesProvider *categories, PromptsProvider *prompts,
                                             bool expandByDefault)
{
    QList<model::PromptCategory> categoryRecords;
    QList<model::PromptEntry> promptRecords;
    const DateTime now = DateTime::nowUtc();
    for (const SampleCategory &sample : buildSampleLibrary()) {
        const QString categoryId = newUuid();
        categoryRecords.append({categoryId, sample.id, sample.name, sample.color, sample.icon, std::nullopt});
        for (const SampleItem &item : sample.items)
            promptRecords.append({newUuid(), item.id, item.title, item.prompt, categoryId, now, std::nullopt});
    }
    auto writingCategories = categories->upsertCategories(categoryRecords, false);
    co_await std::move(writingCategories);
    auto writingPrompts = prompts->upsertPrompts(promptRecords, false, expandByDefault);
    co_await std::move(writingPrompts);
}

// count prompts spread over 20 categories, with titles and bodies of a few hundred characters, each body
// begun with a capital.
inline QCoro::Task<void> insertLargeLibrary(CategoriesProvider *categories, PromptsProvider *prompts, int count)
{
    constexpr int kCategories = 20;
    QList<model::PromptCategory> categoryRecords;
    for (int c = 0; c < kCategories; ++c) {
        const QString id = newUuid();
        categoryRecords.append({id, id, QStringLiteral("Category %1").arg(c + 1), 0x3366CC + c * 0x0A0B0C,
                                983627, std::nullopt});
    }
    static const QStringList kWords = {QStringLiteral("summary"), QStringLiteral("draft"), QStringLiteral("review"),
                                       QStringLiteral("the"),     QStringLiteral("plan"),  QStringLiteral("email"),
                                       QStringLiteral("outline"), QStringLiteral("code"),  QStringLiteral("story"),
                                       QStringLiteral("translate"), QStringLiteral("brief"), QStringLiteral("notes")};
    QList<model::PromptEntry> promptRecords;
    const DateTime now = DateTime::nowUtc();
    for (int i = 0; i < count; ++i) {
        QString body;
        for (int w = 0; w < 60; ++w)
            body += kWords.at((i * 7 + w * 13) % kWords.size()) + QLatin1Char(' ');
        body += QString::number(i);
        // Begun as a sentence is, so that a search lowers a copy of it as it does of a user's prompt.
        body[0] = body.at(0).toUpper();
        const QString id = newUuid();
        promptRecords.append({id, id, QStringLiteral("Prompt %1 %2").arg(i).arg(kWords.at(i % kWords.size())), body,
                              categoryRecords.at(i % kCategories).id, now, std::nullopt});
    }
    auto writingCategories = categories->upsertCategories(categoryRecords, false);
    co_await std::move(writingCategories);
    auto writingPrompts = prompts->upsertPrompts(promptRecords, false, false);
    co_await std::move(writingPrompts);
}

} // namespace seed
