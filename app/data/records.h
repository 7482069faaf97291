#pragma once
// The records that screens, lists and store commands work with, and their
// mappers: map form (the export file's form too), decoding from a map,
// copy with changes, equality, hash and printing. The settings record has a
// mapper of the same kind in app/settings.

#include "core/compacttext.h"
#include "core/datetime.h"
#include "core/errors.h"
#include "core/orderedmap.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

// The colour and icon (the folder, a "Material Design Icons" 7 code point) of
// a category the app makes by itself: the default of the category editor,
// and the place for prompts that have lost theirs.
inline constexpr qint64 kDefaultCategoryColor = 0xF44336;
inline constexpr qint64 kDefaultCategoryIcon = 983627;

namespace model {

struct PromptEntry {
    QString id;
    QString originId;
    QString title;
    CompactText prompt;
    QString categoryId;
    DateTime timestamp;
    std::optional<DateTime> whenDeleted;
    friend bool operator==(const PromptEntry &, const PromptEntry &) = default;
};

struct PromptCategory {
    QString id;
    QString originId;
    QString name;
    qint64 color = 0;
    qint64 icon = 0;
    std::optional<DateTime> whenDeleted;
    friend bool operator==(const PromptCategory &, const PromptCategory &) = default;
};

} // namespace model

class MapperException : public AppException {
public:
    explicit MapperException(QString message) : AppException(std::move(message), QStringLiteral("MapperException")) {}
};

template <class R>
class Mapper {
public:
    QString typeName() const;
    OrderedMap toMap(const R &record) const;
    // Writes the JSON text of toMap(record) without making the map (the two prompt records only).
    void writeJson(JsonWriter &writer, const R &record) const;
    // Throws MapperException naming the key of a missing or bad value.
    R fromMap(const QVariantMap &map) const;
    // Each key present in changes takes its value (null included).
    R copyWith(const R &record, const QVariantMap &changes) const;
    bool equals(const R &a, const R &b) const { return a == b; }
    size_t hash(const R &record) const;
    QString toString(const R &record) const;
};

const Mapper<model::PromptEntry> &ensurePromptEntryMapper();
const Mapper<model::PromptCategory> &ensurePromptCategoryMapper();

// A record type whose mapper is written out by hand beside the type.
#define BW_DECLARE_MAPPER(R)                                                                                         \
    template <> QString Mapper<R>::typeName() const;                                                                 \
    template <> OrderedMap Mapper<R>::toMap(const R &) const;                                                        \
    template <> R Mapper<R>::fromMap(const QVariantMap &) const;                                                     \
    template <> R Mapper<R>::copyWith(const R &, const QVariantMap &) const;                                         \
    template <> size_t Mapper<R>::hash(const R &) const;                                                             \
    template <> QString Mapper<R>::toString(const R &) const;

// The two model records' mappers share one implementation over their field
// tables (records.cpp).
template <>
QString Mapper<model::PromptEntry>::typeName() const;
template <>
QString Mapper<model::PromptCategory>::typeName() const;
extern template class Mapper<model::PromptEntry>;
extern template class Mapper<model::PromptCategory>;

