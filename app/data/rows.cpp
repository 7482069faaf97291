#include "rows.h"

#include "data/storedtime.h"

#include <QJsonValue>

namespace db {
namespace {

QJsonValue jsonMillis(const DateTime &t) { return double(t.millisSinceEpoch()); }
QJsonValue jsonMillis(const std::optional<DateTime> &t) { return t ? jsonMillis(*t) : QJsonValue(QJsonValue::Null); }
QJsonValue jsonText(const std::optional<QString> &t) { return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null); }

template <class T>
void addPresent(ColumnValues &out, const char *column, const Value<T> &v)
{
    if (v.present())
        out.append({QLatin1String(column), SqlValue(v.get())});
}
void addTime(ColumnValues &out, const char *column, const Value<DateTime> &v)
{
    if (v.present())
        out.append({QLatin1String(column), SqlValue(dateTimeToStoredText(v.get()))});
}
void addTime(ColumnValues &out, const char *column, const Value<std::optional<DateTime>> &v)
{
    if (v.present())
        out.append({QLatin1String(column), SqlValue(dateTimeToStoredTextOrNull(v.get()))});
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

template <class Tag>
QJsonObject CategoryRow<Tag>::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("userId"), userId},
                       {QStringLiteral("originId"), originId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("color"), double(color)},
                       {QStringLiteral("icon"), double(icon)},
                       {QStringLiteral("createdAt"), jsonMillis(createdAt)},
                       {QStringLiteral("updatedAt"), jsonMillis(updatedAt)},
                       {QStringLiteral("deletedAt"), jsonMillis(deletedAt)},
                       {QStringLiteral("sortOrder"), sortOrder},
                       {QStringLiteral("lastModifiedBy"), jsonText(lastModifiedBy)}};
}

template <class Tag>
QJsonObject EntryRow<Tag>::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("userId"), userId},
                       {QStringLiteral("originId"), originId},
                       {QStringLiteral("categoryId"), categoryId},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("prompt"), prompt},
                       {QStringLiteral("createdAt"), jsonMillis(createdAt)},
                       {QStringLiteral("updatedAt"), jsonMillis(updatedAt)},
                       {QStringLiteral("deletedAt"), jsonMillis(deletedAt)},
                       {QStringLiteral("sortOrder"), sortOrder},
                       {QStringLiteral("lastModifiedBy"), jsonText(lastModifiedBy)}};
}

template <class Tag>
QString CategoryRow<Tag>::toString() const
{
    return joinFields(typeName(), {{"id", id},
                                   {"userId", userId},
                                   {"originId", originId},
                                   {"name", name},
                                   {"color", printValue(color)},
                                   {"icon", printValue(icon)},
                                   {"createdAt", printValue(createdAt)},
                                   {"updatedAt", printValue(updatedAt)},
                                   {"deletedAt", printValue(deletedAt)},
                                   {"sortOrder", printValue(sortOrder)},
                                   {"lastModifiedBy", printValue(lastModifiedBy)}});
}

template <class Tag>
QString EntryRow<Tag>::toString() const
{
    return joinFields(typeName(), {{"id", id},
                                   {"userId", userId},
                                   {"originId", originId},
                                   {"categoryId", categoryId},
                                   {"title", title},
                                   {"prompt", prompt},
                                   {"createdAt", printValue(createdAt)},
                                   {"updatedAt", printValue(updatedAt)},
                                   {"deletedAt", printValue(deletedAt)},
                                   {"sortOrder", printValue(sortOrder)},
                                   {"lastModifiedBy", printValue(lastModifiedBy)}});
}

template <class Tag>
ColumnValues CategoryCompanion<Tag>::columnValues() const
{
    ColumnValues out;
    addPresent(out, "id", id);
    addPresent(out, "user_id", userId);
    addPresent(out, "origin_id", originId);
    addPresent(out, "name", name);
    addPresent(out, "color", color);
    addPresent(out, "icon", icon);
    addTime(out, "created_at", createdAt);
    addTime(out, "updated_at", updatedAt);
    addTime(out, "deleted_at", deletedAt);
    addPresent(out, "sort_order", sortOrder);
    addPresent(out, "last_modified_by", lastModifiedBy);
    return out;
}

template <class Tag>
ColumnValues EntryCompanion<Tag>::columnValues() const
{
    ColumnValues out;
    addPresent(out, "id", id);
    addPresent(out, "user_id", userId);
    addPresent(out, "origin_id", originId);
    addPresent(out, "category_id", categoryId);
    addPresent(out, "title", title);
    addPresent(out, "prompt", prompt);
    addTime(out, "created_at", createdAt);
    addTime(out, "updated_at", updatedAt);
    addTime(out, "deleted_at", deletedAt);
    addPresent(out, "sort_order", sortOrder);
    addPresent(out, "last_modified_by", lastModifiedBy);
    return out;
}

template <class Tag>
QString CategoryCompanion<Tag>::toString() const
{
    return joinFields(typeName(), {{"id", printHolder(id)},
                                   {"userId", printHolder(userId)},
                                   {"originId", printHolder(originId)},
                                   {"name", printHolder(name)},
                                   {"color", printHolder(color)},
                                   {"icon", printHolder(icon)},
                                   {"createdAt", printHolder(createdAt)},
                                   {"updatedAt", printHolder(updatedAt)},
                                   {"deletedAt", printHolder(deletedAt)},
                                   {"sortOrder", printHolder(sortOrder)},
                                   {"lastModifiedBy", printHolder(lastModifiedBy)},
                                   {"rowid", printHolder(rowid)}});
}

template <class Tag>
QString EntryCompanion<Tag>::toString() const
{
    return joinFields(typeName(), {{"id", printHolder(id)},
                                   {"userId", printHolder(userId)},
                                   {"originId", printHolder(originId)},
                                   {"categoryId", printHolder(categoryId)},
                                   {"title", printHolder(title)},
                                   {"prompt", printHolder(prompt)},
                                   {"createdAt", printHolder(createdAt)},
                                   {"updatedAt", printHolder(updatedAt)},
                                   {"deletedAt", printHolder(deletedAt)},
                                   {"sortOrder", printHolder(sortOrder)},
                                   {"lastModifiedBy", printHolder(lastModifiedBy)},
                                   {"rowid", printHolder(rowid)}});
}

template struct CategoryRow<SyncedTag>;
template struct CategoryRow<LocalTag>;
template struct EntryRow<SyncedTag>;
template struct EntryRow<LocalTag>;
template struct CategoryCompanion<SyncedTag>;
template struct CategoryCompanion<LocalTag>;
template struct EntryCompanion<SyncedTag>;
template struct EntryCompanion<LocalTag>;

} // namespace db
