/*
 * Answers look-ups of sample origin ids from two indexes, each built on first need and kept in the
 * SampleLookup. Ids of other items return before anything is built.
 */
#include "listrecords.h"

std::optional<SampleItem> SampleLookup::prompt(const QString &originId)
{
    if (!isSampleId(originId))
        return std::nullopt;
    if (!m_prompts)
        m_prompts = buildSamplePromptIndex();
    const auto it = m_prompts->constFind(originId);
    return it == m_prompts->constEnd() ? std::nullopt : std::optional<SampleItem>(*it);
}

std::optional<SampleCategory> SampleLookup::category(const QString &originId)
{
    if (!isSampleId(originId))
        return std::nullopt;
    if (!m_categories) {
        // Set before the loop, so even an empty catalogue counts as built and isn't read again.
        m_categories.emplace();
        for (auto &[id, category] : buildSampleCategoryIndex())
            m_categories->insert(id, category);
    }
    const auto it = m_categories->constFind(originId);
    return it == m_categories->constEnd() ? std::nullopt : std::optional<SampleCategory>(*it);
}

// Each call builds a fresh index; for many ids, keep one SampleLookup.
std::optional<SampleItem> samplePromptById(const QString &id) { return SampleLookup().prompt(id); }

QString storedSamplePromptText(const QString &originId, const QString &text)
{
    // Empty but not null: the columns are NOT NULL.
    return isSamplePromptId(originId) ? QStringLiteral("") : text;
}
