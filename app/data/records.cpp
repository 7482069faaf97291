/*
 * Derives the mapper operations of the two prompt records from one table per record, which pairs
 * each map key with a pointer to its member. An operation walks the table with forEachField and
 * leaves each value to an overload picked by the member's type. A field missing from its table
 * drops out of maps, JSON, hashes and printed text without a compile error, though the defaulted
 * equality still compares it.
 */
#include "records.h"

#include "data/mapreader.h"

#include <QHashFunctions>

#include <tuple>

using namespace mapfields;

namespace {

// One field of a record: its map key (also its printed name) and its member.
template <class R, class T>
struct Field {
    const char *key;
    T R::*member;
};
template <class R, class T>
constexpr Field<R, T> field(const char *key, T R::*member)
{
    return {key, member};
}

// The field tables, in mapper order: every operation of a mapper walks them.
constexpr auto kPromptEntryFields
    = std::tuple{field("id", &model::PromptEntry::id),
                 field("originId", &model::PromptEntry::originId),
                 field("title", &model::PromptEntry::title),
                 field("prompt", &model::PromptEntry::prompt),
                 field("categoryId", &model::PromptEntry::categoryId),
                 field("timestamp", &model::PromptEntry::timestamp),
                 field("whenDeleted", &model::PromptEntry::whenDeleted)};
// The order of the entries is the order in which keys are written and hashes are combined, so
// moving one changes the JSON text and the hash values.
constexpr auto kPromptCategoryFields
    = std::tuple{field("id", &model::PromptCategory::id),       field("originId", &model::PromptCategory::originId),
                 field("name", &model::PromptCategory::name),   field("color", &model::PromptCategory::color),
                 field("icon", &model::PromptCategory::icon),   field("whenDeleted", &model::PromptCategory::whenDeleted)};

// Has no general body, so a mapper operation used with a record that has no table fails to
// compile.
template <class R>
constexpr const auto &fieldsOf();
template <>
constexpr const auto &fieldsOf<model::PromptEntry>()
{
    return kPromptEntryFields;
}
template <>
constexpr const auto &fieldsOf<model::PromptCategory>()
{
    return kPromptCategoryFields;
}

// The comma fold runs left to right, which keeps table order. Each call passes a differently typed
// Field, so fn has to be a generic lambda.
template <class R, class Fn>
void forEachField(Fn &&fn)
{
    std::apply([&fn](const auto &...f) { (fn(f), ...); }, fieldsOf<R>());
}

QVariant encode(const QString &v) { return v; }
QVariant encode(const CompactText &v) { return v.toWrittenString(); }
QVariant encode(qint64 v) { return v; }
// Converted to UTC first: 14:00 at two hours ahead of UTC is written as 12:00 UTC.
QVariant encode(const DateTime &t) { return t.toUtc().toIsoUtc(); }
QVariant encode(const std::optional<DateTime> &t) { return t ? encode(*t) : QVariant(); }

// The same values as encode() gives, written as its JSON writer writes them.
void writeField(JsonWriter &w, const QString &v) { w.value(v); }
// A change to an encode() overload needs the same change here, or writeJson() and toMap() drift
// apart.
void writeField(JsonWriter &w, const CompactText &v) { w.value(v.toWrittenString()); }
void writeField(JsonWriter &w, qint64 v) { w.value(v); }
void writeField(JsonWriter &w, const DateTime &t) { w.value(t.toUtc().toIsoUtc()); }
void writeField(JsonWriter &w, const std::optional<DateTime> &t)
{
    // The key is already written at this point, so an absent time still needs a value after it.
    if (t)
        writeField(w, *t);
    else
        w.null();
}

// The type of the out parameter selects the overload, which a return type could not do.
void decode(const MapReader &d, const char *key, QString &out) { out = d.text(key); }
void decode(const MapReader &d, const char *key, CompactText &out) { out = d.text(key); }
void decode(const MapReader &d, const char *key, qint64 &out) { out = d.integer(key); }
void decode(const MapReader &d, const char *key, DateTime &out) { out = d.time(key); }
void decode(const MapReader &d, const char *key, std::optional<DateTime> &out) { out = d.optTime(key); }

QString print(const QString &v) { return v; }
QString print(qint64 v) { return QString::number(v); }
QString print(const DateTime &t) { return t.toDisplayString(); }
QString print(const std::optional<DateTime> &t) { return t ? print(*t) : QStringLiteral("null"); }

// Two absent times hash alike, as equal records must. This overload is chosen over the template
// below for optional times.
size_t hashOf(const std::optional<DateTime> &t) { return t ? qHash(*t) : 0; }
template <class T>
size_t hashOf(const T &v)
{
    return qHash(v);
}

} // namespace

template <class R>
OrderedMap Mapper<R>::toMap(const R &r) const
{
    OrderedMap out;
    forEachField<R>([&](const auto &f) { out.insert(QLatin1String(f.key), encode(r.*f.member)); });
    return out;
}

template <class R>
void Mapper<R>::writeJson(JsonWriter &w, const R &r) const
{
    w.beginObject();
    forEachField<R>([&](const auto &f) {
        w.key(QLatin1StringView(f.key));
        writeField(w, r.*f.member);
    });
    w.endObject();
}

// Fields are decoded in table order, so of several bad values the exception names the first. The
// record is local, so a throw leaves nothing half filled for the caller.
template <class R>
R Mapper<R>::fromMap(const QVariantMap &map) const
{
    const MapReader d{map};
    R r;
    forEachField<R>([&](const auto &f) { decode(d, f.key, r.*f.member); });
    return r;
}

// Only the fields named in changes are decoded: the others keep their value
// as it is (a date-time keeps its UTC flag, which the map form drops).
template <class R>
R Mapper<R>::copyWith(const R &record, const QVariantMap &changes) const
{
    // With changes holding only "title", the other six prompt fields are copied untouched. A key
    // that no field has is ignored.
    const MapReader d{changes};
    R r = record;
    forEachField<R>([&](const auto &f) {
        if (changes.contains(QLatin1String(f.key)))
            decode(d, f.key, r.*f.member);
    });
    return r;
}

template <class R>
size_t Mapper<R>::hash(const R &r) const
{
    // QtPrivate is not public Qt API, so check this combiner when Qt is updated.
    QtPrivate::QHashCombine combine;
    size_t seed = 0;
    forEachField<R>([&](const auto &f) { seed = combine(seed, hashOf(r.*f.member)); });
    return seed;
}

template <class R>
QString Mapper<R>::toString(const R &r) const
{
    QStringList parts;
    forEachField<R>([&](const auto &f) { parts << QLatin1String(f.key) + QStringLiteral(": ") + print(r.*f.member); });
    return recordText(typeName(), parts);
}

template <>
QString Mapper<model::PromptEntry>::typeName() const
{
    return QStringLiteral("PromptEntry");
}

template <>
QString Mapper<model::PromptCategory>::typeName() const
{
    return QStringLiteral("PromptCategory");
}

// The member templates are defined only in this file and the header declares them extern, so other
// files link against these instantiations. Another record handled this way needs a table, a
// fieldsOf(), a typeName() and a line here.
template class Mapper<model::PromptEntry>;
template class Mapper<model::PromptCategory>;

const Mapper<model::PromptEntry> &ensurePromptEntryMapper()
{
    // Made on the first call, with thread-safe initialisation, and kept until the program ends, so
    // callers may hold the reference.
    static const Mapper<model::PromptEntry> m;
    return m;
}
const Mapper<model::PromptCategory> &ensurePromptCategoryMapper()
{
    static const Mapper<model::PromptCategory> m;
    return m;
}
