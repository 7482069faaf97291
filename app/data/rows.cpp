#include "rows.h"

#include "data/columns.h"
#include "data/storedtime.h"

#include <QHashFunctions>
#include <QJsonValue>

namespace db {
namespace {

QJsonValue jsonValue(const QString &v) { return v; }
QJsonValue jsonValue(const CompactText &v) { return v.toWrittenString(); }
QJsonValue jsonValue(qint64 v) { return double(v); }
QJsonValue jsonValue(double v) { return v; }
QJsonValue jsonValue(const DateTime &t) { return double(t.millisSinceEpoch()); }
template <class T>
QJsonValue jsonValue(const std::optional<T> &v)
{
    return v ? jsonValue(*v) : QJsonValue(QJsonValue::Null);
}

template <class T>
SqlValue sqlValue(const T &v)
{
    return SqlValue(v);
}
SqlValue sqlValue(const CompactText &v) { return SqlValue(v.toWrittenString()); }
SqlValue sqlValue(const DateTime &v) { return SqlValue(dateTimeToStoredText(v)); }
SqlValue sqlValue(const std::optional<DateTime> &v) { return SqlValue(dateTimeToStoredTextOrNull(v)); }

template <class T>
size_t hashValue(const T &v)
{
    using ::qHash; // the row hashes of this namespace hide Qt's
    return qHash(v);
}
template <class T>
size_t hashValue(const std::optional<T> &v)
{
    return v ? hashValue(*v) : 0;
}

QString joinFields(const QString &type, const QList<QPair<const char *, QString>> &fields)
{
    QStringList parts;
    for (const auto &[name, value] : fields)
        parts << QLatin1String(name) + QStringLiteral(": ") + value;
    return type + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <class Tag>
QString localSuffix()
{
    return Tag::localOnly ? QStringLiteral("Local") : QString();
}

} // namespace

QString printValue(const QString &v) { return v; }
QString printValue(qint64 v) { return QString::number(v); }
QString printValue(double v)
{
    QString s = QString::number(v, 'g', 17);
    for (int p = 1; p <= 17; ++p) {
        const QString c = QString::number(v, 'g', p);
        if (c.toDouble() == v) {
            s = c;
            break;
        }
    }
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
        s += QStringLiteral(".0");
    return s;
}
QString printValue(const DateTime &v) { return v.toDisplayString(); }

template <class Tag>
QString CategoryRow<Tag>::typeName()
{
    return QStringLiteral("PromptCategory") + localSuffix<Tag>();
}
template <class Tag>
QString EntryRow<Tag>::typeName()
{
    return QStringLiteral("PromptEntry") + localSuffix<Tag>();
}
template <class Tag>
QString CategoryCompanion<Tag>::typeName()
{
    return QStringLiteral("PromptCategories") + localSuffix<Tag>() + QStringLiteral("Companion");
}
template <class Tag>
QString EntryCompanion<Tag>::typeName()
{
    return QStringLiteral("PromptEntries") + localSuffix<Tag>() + QStringLiteral("Companion");
}

template <class Row>
QJsonObject RowForms<Row>::toJson() const
{
    const Row &row = static_cast<const Row &>(*this);
    QJsonObject out;
    forEachColumn<Row>([&](const auto &c) { out.insert(QLatin1String(c.field), jsonValue(row.*c.member)); });
    return out;
}

template <class Row>
QString RowForms<Row>::toString() const
{
    const Row &row = static_cast<const Row &>(*this);
    QList<QPair<const char *, QString>> fields;
    forEachColumn<Row>([&](const auto &c) { fields.append({c.field, printValue(row.*c.member)}); });
    return joinFields(Row::typeName(), fields);
}

template <class Row>
size_t RowForms<Row>::hash(size_t seed) const
{
    const Row &row = static_cast<const Row &>(*this);
    QtPrivate::QHashCombine combine;
    forEachColumn<Row>([&](const auto &c) { seed = combine(seed, hashValue(row.*c.member)); });
    return seed;
}

template <class Companion>
ColumnValues CompanionForms<Companion>::columnValues() const
{
    // The names are made once per table shape: every row written passes here.
    static const QStringList names = [] {
        QStringList n;
        forEachColumn<Companion>([&](const auto &c) { n.append(QLatin1String(c.name)); });
        return n;
    }();
    const Companion &companion = static_cast<const Companion &>(*this);
    ColumnValues out;
    out.reserve(names.size());
    qsizetype i = 0;
    forEachColumn<Companion>([&](const auto &c) {
        const auto &holder = companion.*c.holder;
        if (holder.present())
            out.append({names.at(i), sqlValue(holder.get())});
        ++i;
    });
    return out;
}

template <class Companion>
QString CompanionForms<Companion>::toString() const
{
    const Companion &companion = static_cast<const Companion &>(*this);
    QList<QPair<const char *, QString>> fields;
    forEachColumn<Companion>([&](const auto &c) { fields.append({c.field, printHolder(companion.*c.holder)}); });
    fields.append({"rowid", printHolder(companion.rowid)});
    return joinFields(Companion::typeName(), fields);
}

template struct RowForms<CategoryRow<SyncedTag>>;
template struct RowForms<CategoryRow<LocalTag>>;
template struct RowForms<EntryRow<SyncedTag>>;
template struct RowForms<EntryRow<LocalTag>>;
template struct CompanionForms<CategoryCompanion<SyncedTag>>;
template struct CompanionForms<CategoryCompanion<LocalTag>>;
template struct CompanionForms<EntryCompanion<SyncedTag>>;
template struct CompanionForms<EntryCompanion<LocalTag>>;
template struct CategoryRow<SyncedTag>;
template struct CategoryRow<LocalTag>;
template struct EntryRow<SyncedTag>;
template struct EntryRow<LocalTag>;
template struct CategoryCompanion<SyncedTag>;
template struct CategoryCompanion<LocalTag>;
template struct EntryCompanion<SyncedTag>;
template struct EntryCompanion<LocalTag>;

} // namespace db
