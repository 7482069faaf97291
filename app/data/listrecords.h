#pragma once
// Rows become the records the lists show. Items taken from the sample library
// are stored without texts of their own: their name, colour and icon, or
// title and body, come from the catalogue in the interface language, so the
// same rows give other records after the language changes.

#include "data/records.h"
#include "data/rows.h"
#include "samples/samplecatalogue.h"

#include <optional>
#include <utility>

// Sample look-ups for one conversion pass: the catalogue is built once, on
// the first origin id that begins "sample:", and kept for the pass.
class SampleLookup {
public:
    std::optional<SampleItem> prompt(const QString &originId);
    std::optional<SampleCategory> category(const QString &originId);

private:
    std::optional<QHash<QString, SampleItem>> m_prompts;
    std::optional<QHash<QString, SampleCategory>> m_categories;
};

template <class Tag>
model::PromptCategory recordFromRow(const db::CategoryRow<Tag> &row, SampleLookup &samples)
{
    model::PromptCategory r{row.id, row.originId, row.name, row.color, row.icon, row.deletedAt};
    if (const auto sample = samples.category(row.originId)) {
        r.name = sample->name;
        r.color = sample->color;
        r.icon = sample->icon;
    }
    return r;
}

template <class Tag>
model::PromptEntry recordFromRow(const db::EntryRow<Tag> &row, SampleLookup &samples)
{
    model::PromptEntry r{row.id, row.originId, row.title, row.prompt, row.categoryId, row.createdAt, row.deletedAt};
    if (const auto sample = samples.prompt(row.originId)) {
        r.title = sample->title;
        r.prompt = sample->prompt;
    }
    return r;
}

// The records of rows of either shape, in order, with one look-up for the pass.
template <class Row>
auto recordsFromRows(const QList<Row> &rows)
{
    SampleLookup samples;
    QList<decltype(recordFromRow(std::declval<const Row &>(), samples))> out;
    out.reserve(rows.size());
    for (const Row &row : rows)
        out.append(recordFromRow(row, samples));
    return out;
}

// The catalogue entry of a sample prompt id in the current language.
std::optional<SampleItem> samplePromptById(const QString &id);
// "" for a sample prompt's origin id (its texts come from the catalogue).
QString storedSamplePromptText(const QString &originId, const QString &text);
