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

// A sample item's texts (and a category's looks) from the catalogue; nothing for the user's own items.
inline void takeSampleTexts(model::PromptCategory &r, SampleLookup &samples)
{
    if (const auto sample = samples.category(r.originId)) {
        r.name = sample->name;
        r.color = sample->color;
        r.icon = sample->icon;
    }
}
inline void takeSampleTexts(model::PromptEntry &r, SampleLookup &samples)
{
    if (const auto sample = samples.prompt(r.originId)) {
        r.title = sample->title;
        r.prompt = sample->prompt;
    }
}

// An item made here has its own id as its origin: the record holds the one text for both (at 100,000
// prompts, 10 MB less).
inline const QString &originIdOf(const QString &id, const QString &originId)
{
    return originId == id ? id : originId;
}

template <class Tag>
model::PromptCategory recordFromRow(const db::CategoryRow<Tag> &row, SampleLookup &samples)
{
    model::PromptCategory r{row.id, originIdOf(row.id, row.originId), row.name, row.color, row.icon, row.deletedAt};
    takeSampleTexts(r, samples);
    return r;
}

template <class Tag>
model::PromptEntry recordFromRow(const db::EntryRow<Tag> &row, SampleLookup &samples)
{
    model::PromptEntry r{row.id, originIdOf(row.id, row.originId), row.title, row.prompt, row.categoryId,
                         row.createdAt, row.deletedAt};
    takeSampleTexts(r, samples);
    return r;
}

// The sample items of records take their texts again (in the language now in force); a list without
// sample items is not copied.
template <class Record>
void followSampleTexts(QList<Record> &records)
{
    SampleLookup samples;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!isSampleId(records.at(i).originId))
            continue;
        Record r = records.at(i);
        takeSampleTexts(r, samples);
        if (!(r == records.at(i)))
            records[i] = std::move(r);
    }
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
