#include "tables.h"

#include "data/storedtime.h"

#include <QRandomGenerator>

namespace db {
namespace {

const QString kNotNullable = QStringLiteral("not nullable");
const QString kRequired = QStringLiteral("required but not present");

struct ColumnSpec {
    const char *name;
    const char *type;
    bool nullable;
    bool required;
};

// Column order of the two table shapes.
constexpr ColumnSpec kCategoryColumns[] = {
    {"id", "TEXT", false, false},         {"user_id", "TEXT", false, true},
    {"origin_id", "TEXT", false, true},   {"name", "TEXT", false, true},
    {"color", "INTEGER", false, true},    {"icon", "INTEGER", false, true},
    {"created_at", "TEXT", false, true},  {"updated_at", "TEXT", false, true},
    {"deleted_at", "TEXT", true, false},  {"sort_order", "REAL", false, true},
    {"last_modified_by", "TEXT", true, false},
};
constexpr ColumnSpec kEntryColumns[] = {
    {"id", "TEXT", false, false},           {"user_id", "TEXT", false, true},
    {"origin_id", "TEXT", false, true},     {"category_id", "TEXT", false, true},
    {"title", "TEXT", false, true},         {"prompt", "TEXT", false, true},
    {"created_at", "TEXT", false, true},    {"updated_at", "TEXT", false, true},
    {"deleted_at", "TEXT", true, false},    {"sort_order", "REAL", false, true},
    {"last_modified_by", "TEXT", true, false},
};

template <size_t N>
QList<GeneratedColumn> makeColumns(const QString &table, const ColumnSpec (&specs)[N])
{
    QList<GeneratedColumn> out;
    for (const ColumnSpec &s : specs) {
        const QString name = QLatin1String(s.name);
        out.append(GeneratedColumn{name, table, QLatin1String(s.type), s.nullable, s.required,
                                   name.endsWith(QLatin1String("_at")), name == QLatin1String("id")});
    }
    return out;
}

QString key(const QString &prefix, const char *column)
{
    return prefix.isEmpty() ? QLatin1String(column) : prefix + QLatin1Char('.') + QLatin1String(column);
}

class Reader {
public:
    Reader(const SqlRow &row, const QString &table, QString prefix) : m_row(row), m_table(table), m_prefix(std::move(prefix)) {}

    SqlValue raw(const char *column) const
    {
        const SqlValue *v = m_row.find(key(m_prefix, column));
        return v ? *v : SqlValue();
    }
    std::optional<QString> optText(const char *column) const
    {
        const SqlValue v = raw(column);
        if (v.isNull())
            return std::nullopt;
        return v.toText();
    }
    QString text(const char *column) const
    {
        auto t = optText(column);
        if (!t)
            nullInNotNull(column);
        return *t;
    }
    qint64 integer(const char *column) const
    {
        const SqlValue v = raw(column);
        if (v.isNull())
            nullInNotNull(column);
        const auto i = v.toInteger();
        if (!i)
            throw RowReadError(QStringLiteral("%1.%2 holds %3, not an integer").arg(m_table, QLatin1String(column), v.debugString()));
        return *i;
    }
    double real(const char *column) const
    {
        const SqlValue v = raw(column);
        if (v.isNull())
            nullInNotNull(column);
        const auto r = v.toReal();
        if (!r)
            throw RowReadError(QStringLiteral("%1.%2 holds %3, not a real").arg(m_table, QLatin1String(column), v.debugString()));
        return *r;
    }
    std::optional<DateTime> optTime(const char *column) const
    {
        const auto t = optText(column);
        if (!t)
            return std::nullopt;
        const auto parsed = dateTimeFromText(*t);
        if (!parsed)
            throw RowReadError(QStringLiteral("%1.%2 holds '%3', not a date-time").arg(m_table, QLatin1String(column), *t));
        return parsed;
    }
    DateTime time(const char *column) const
    {
        auto t = optTime(column);
        if (!t)
            nullInNotNull(column);
        return *t;
    }

private:
    [[noreturn]] void nullInNotNull(const char *column) const
    {
        throw RowReadError(QStringLiteral("%1.%2 is NULL but not nullable").arg(m_table, QLatin1String(column)));
    }
    const SqlRow &m_row;
    const QString &m_table;
    QString m_prefix;
};

// A present text holder carrying a null QString stands for NULL.
void checkTextNotNull(QList<IntegrityProblem> &out, const char *field, const Value<QString> &v)
{
    if (v.present() && v.get().isNull())
        out.append({QLatin1String(field), kNotNullable});
}
template <class T>
void checkRequired(QList<IntegrityProblem> &out, const char *field, const Value<T> &v, bool isInserting)
{
    if (isInserting && !v.present())
        out.append({QLatin1String(field), kRequired});
}

} // namespace

IntegrityError::IntegrityError(const QString &table, QList<IntegrityProblem> problems)
    : AppException(
          [&] {
              QStringList parts;
              for (const IntegrityProblem &p : problems)
                  parts << p.field + QStringLiteral(": ") + p.reason;
              return QStringLiteral("Invalid data for %1: ").arg(table) + parts.join(QStringLiteral("; "));
          }(),
          QStringLiteral("InvalidDataException")),
      m_problems(std::move(problems))
{
}

template <class Tag>
QString CategoryTable<Tag>::tableName()
{
    return Tag::localOnly ? QStringLiteral("prompt_categories_local") : QStringLiteral("prompt_categories");
}
template <class Tag>
QString EntryTable<Tag>::tableName()
{
    return Tag::localOnly ? QStringLiteral("prompt_entries_local") : QStringLiteral("prompt_entries");
}

template <class Tag>
const QList<GeneratedColumn> &CategoryTable<Tag>::columns()
{
    static const QList<GeneratedColumn> cols = makeColumns(tableName(), kCategoryColumns);
    return cols;
}
template <class Tag>
const QList<GeneratedColumn> &EntryTable<Tag>::columns()
{
    static const QList<GeneratedColumn> cols = makeColumns(tableName(), kEntryColumns);
    return cols;
}

template <class Tag>
typename CategoryTable<Tag>::Row CategoryTable<Tag>::readRow(const SqlRow &row, const QString &prefix)
{
    const QString table = tableName();
    const Reader r(row, table, prefix);
    Row out;
    out.id = r.text("id");
    out.userId = r.text("user_id");
    out.originId = r.text("origin_id");
    out.name = r.text("name");
    out.color = r.integer("color");
    out.icon = r.integer("icon");
    out.createdAt = r.time("created_at");
    out.updatedAt = r.time("updated_at");
    out.deletedAt = r.optTime("deleted_at");
    out.sortOrder = r.real("sort_order");
    out.lastModifiedBy = r.optText("last_modified_by");
    return out;
}

template <class Tag>
typename EntryTable<Tag>::Row EntryTable<Tag>::readRow(const SqlRow &row, const QString &prefix)
{
    const QString table = tableName();
    const Reader r(row, table, prefix);
    Row out;
    out.id = r.text("id");
    out.userId = r.text("user_id");
    out.originId = r.text("origin_id");
    out.categoryId = r.text("category_id");
    out.title = r.text("title");
    out.prompt = r.text("prompt");
    out.createdAt = r.time("created_at");
    out.updatedAt = r.time("updated_at");
    out.deletedAt = r.optTime("deleted_at");
    out.sortOrder = r.real("sort_order");
    out.lastModifiedBy = r.optText("last_modified_by");
    return out;
}

// Numbers cannot be null in their holders; texts can (a null QString).
template <class Tag>
QList<IntegrityProblem> CategoryTable<Tag>::checkIntegrity(const Companion &c, bool isInserting)
{
    QList<IntegrityProblem> out;
    for (const auto &[field, holder] : {std::pair{"id", &c.id}, {"userId", &c.userId}, {"originId", &c.originId}, {"name", &c.name}})
        checkTextNotNull(out, field, *holder);
    checkRequired(out, "userId", c.userId, isInserting);
    checkRequired(out, "originId", c.originId, isInserting);
    checkRequired(out, "name", c.name, isInserting);
    checkRequired(out, "color", c.color, isInserting);
    checkRequired(out, "icon", c.icon, isInserting);
    checkRequired(out, "sortOrder", c.sortOrder, isInserting);
    return out;
}

template <class Tag>
QList<IntegrityProblem> EntryTable<Tag>::checkIntegrity(const Companion &c, bool isInserting)
{
    QList<IntegrityProblem> out;
    for (const auto &[field, holder] : {std::pair{"id", &c.id}, {"userId", &c.userId}, {"originId", &c.originId},
                                        {"categoryId", &c.categoryId}, {"title", &c.title}, {"prompt", &c.prompt}})
        checkTextNotNull(out, field, *holder);
    checkRequired(out, "userId", c.userId, isInserting);
    checkRequired(out, "originId", c.originId, isInserting);
    checkRequired(out, "categoryId", c.categoryId, isInserting);
    checkRequired(out, "title", c.title, isInserting);
    checkRequired(out, "prompt", c.prompt, isInserting);
    checkRequired(out, "sortOrder", c.sortOrder, isInserting);
    return out;
}

const QStringList &allTableNames()
{
    static const QStringList names{PromptCategoriesTable::tableName(), PromptEntriesTable::tableName(),
                                   PromptCategoriesLocalTable::tableName(), PromptEntriesLocalTable::tableName()};
    return names;
}

QString createTableSql(const QString &tableName)
{
    const QList<GeneratedColumn> *cols = nullptr;
    if (tableName == PromptCategoriesTable::tableName())
        cols = &PromptCategoriesTable::columns();
    else if (tableName == PromptCategoriesLocalTable::tableName())
        cols = &PromptCategoriesLocalTable::columns();
    else if (tableName == PromptEntriesTable::tableName())
        cols = &PromptEntriesTable::columns();
    else if (tableName == PromptEntriesLocalTable::tableName())
        cols = &PromptEntriesLocalTable::columns();
    else
        throw AppException(QStringLiteral("Unknown table ") + tableName);
    QStringList defs;
    for (const GeneratedColumn &c : *cols)
        defs << QStringLiteral("\"%1\" %2 %3").arg(c.name, c.sqlType, c.nullable ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
    defs << QStringLiteral("PRIMARY KEY (\"id\")");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(tableName, defs.join(QStringLiteral(", ")));
}

QString newUuidDefault()
{
    quint8 b[16];
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(b), 4);
    b[6] = quint8((b[6] & 0x0F) | 0x40);
    b[8] = quint8((b[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(b), 16).toHex());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-')
           + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

template class CategoryTable<SyncedTag>;
template class CategoryTable<LocalTag>;
template class EntryTable<SyncedTag>;
template class EntryTable<LocalTag>;

} // namespace db
