/*
 * Derives from the column tables of the row types what the database code needs: column
 * definitions, CREATE TABLE text, select lists, typed rows and integrity checks. forEachColumn
 * drives the work on columns, so they are not listed again here. A list read goes through
 * listColumns, which asks for a reference in place of a long text, and then through readColumns,
 * whose Reader stores that reference with a place packed by textPlace. tableAndIdOfPlace unpacks
 * such a place into the table and row id.
 */
#include "tables.h"

#include "data/categorylooks.h"
#include "data/columns.h"
#include "data/storedtime.h"

#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>

namespace db {
namespace {

const QString kNotNullable = QStringLiteral("not nullable");
const QString kRequired = QStringLiteral("required but not present");

template <class Row>
QList<GeneratedColumn> makeColumns(const QString &table)
{
    QList<GeneratedColumn> out;
    forEachColumn<Row>([&](const auto &c) {
        using T = typename std::decay_t<decltype(c)>::Type;
        const QString name = QLatin1String(c.name);
        // The fields are filled by position, in the order GeneratedColumn declares them. The last
        // four are all bools, so a swapped pair would still compile.
        out.append(GeneratedColumn{name, table, QLatin1String(sqlTypeOf<T>()), ColumnType<T>::nullable,
                                   c.requiredOnInsert, isTimeColumn<T>(), name == QLatin1String("id")});
    });
    return out;
}

// key("e", "id") gives "e.id"; with an empty prefix it gives "id".
QString key(const QString &prefix, const char *column)
{
    return prefix.isEmpty() ? QLatin1String(column) : prefix + QLatin1Char('.') + QLatin1String(column);
}

// Converts the cells of one result row to the types of a row record, with one read overload per
// member type. It keeps references to the row and the table name, so both must outlive it. Cells
// that cannot be converted raise RowReadError naming table and column, except in integer columns,
// which fall back to a default.
class Reader {
public:
    Reader(const SqlRow &row, const QString &table, QString prefix) : m_row(row), m_table(table), m_prefix(std::move(prefix)) {}

    SqlValue raw(const char *column) const
    {
        // A column the result lacks gives a default-built value, not an error; the callers decide
        // what that means.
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
        // nullInNotNull does not return, so the dereference below is reached only with a text
        // present.
        if (!t)
            nullInNotNull(column);
        return *t;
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
        // Only NULL reads as no time. A text that does not parse throws even where the column is
        // nullable.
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

    void read(const char *column, QString &out) const { out = text(column); }
    // A long text comes as the text itself, or as its reference (the column <name>_ref of a list's read, see
    // listColumnsSql): then it is kept in the database, at its table and row.
    void read(const char *column, CompactText &out) const
    {
        // The presence of the column decides, not its value: a NULL under the plain name goes to
        // text(), which throws, and the reference is not tried.
        if (m_row.find(key(m_prefix, column))) {
            out = text(column);
            return;
        }
        // The temporary byte array lives until the end of this statement, long enough for raw() to
        // use its pointer.
        const SqlValue reference = raw((QByteArray(column) + "_ref").constData());
        if (!reference.isBlob())
            nullInNotNull(column);
        // The place needs the row's id, so a query that selects a reference must select the id as
        // well.
        out = CompactText::keptElsewhere(reference.blob(), textPlace(m_table, text("id")));
        if (out.isNull())
            throw RowReadError(QStringLiteral("%1.%2 has a reference of %3 bytes")
                                   .arg(m_table, QLatin1String(column))
                                   .arg(reference.blob().size()));
    }
    void read(const char *column, std::optional<QString> &out) const { out = optText(column); }
    // The only integer columns are a category's colour and icon. Another
    // device or the server may have left anything in them (a synced row is
    // JSON), and the category must still show: a value that is no integer,
    // NULL included, reads as the default look, which every screen draws.
    void read(const char *column, qint64 &out) const
    {
        const std::optional<qint64> v = raw(column).toInteger();
        // Any integer column not called "icon" gets the default colour, so a further integer
        // column would need a case of its own.
        out = v ? *v : (qstrcmp(column, "icon") == 0 ? kDefaultCategoryIcon : kDefaultCategoryColor);
    }
    void read(const char *column, double &out) const { out = real(column); }
    void read(const char *column, DateTime &out) const { out = time(column); }
    void read(const char *column, std::optional<DateTime> &out) const { out = optTime(column); }

private:
    [[noreturn]] void nullInNotNull(const char *column) const
    {
        throw RowReadError(QStringLiteral("%1.%2 is NULL but not nullable").arg(m_table, QLatin1String(column)));
    }
    const SqlRow &m_row;
    const QString &m_table;
    QString m_prefix;
};

// With alias e, a plain column x becomes e."x", and a long text body becomes text_ref(e."body") AS
// "body_ref". The "_ref" ending must stay the one that Reader looks for.
template <class Row>
QString listColumns(const QString &alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList out;
    forEachColumn<Row>([&](const auto &c) {
        using T = typename std::decay_t<decltype(c)>::Type;
        const QString quoted = prefix + QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"');
        if constexpr (std::is_same_v<T, CompactText>)
            out << QStringLiteral("text_ref(%1) AS \"%2_ref\"").arg(quoted, QLatin1String(c.name));
        else
            out << quoted;
    });
    return out.join(QStringLiteral(", "));
}

template <class Row>
Row readColumns(const SqlRow &row, const QString &table, const QString &prefix)
{
    const Reader r(row, table, prefix);
    Row out;
    // The type of the member picks the read overload at compile time, and the column's name finds
    // the cell.
    forEachColumn<Row>([&](const auto &c) { r.read(c.name, out.*c.member); });
    return out;
}

// Numbers cannot be null in their holders; texts can (a null QString
// carried by a present holder stands for NULL). Date-times are never
// checked: every upsert stamps them itself.
template <class Companion>
QList<IntegrityProblem> checkColumns(const Companion &companion, bool isInserting)
{
    // Null texts are reported first, missing fields after them. A field appears at most once,
    // since the first pass needs its holder present and the second needs it absent.
    QList<IntegrityProblem> out;
    forEachColumn<Companion>([&](const auto &c) {
        const auto &holder = companion.*c.holder;
        using T = typename std::decay_t<decltype(c)>::Type;
        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, CompactText>) {
            if (holder.present() && holder.get().isNull())
                out.append({QLatin1String(c.field), kNotNullable});
        }
    });
    // An update may leave out any field, so absence counts as a problem only on insert.
    if (!isInserting)
        return out;
    forEachColumn<Companion>([&](const auto &c) {
        if (!isTimeColumn<typename std::decay_t<decltype(c)>::Type>() && c.requiredOnInsert
            && !(companion.*c.holder).present())
            out.append({QLatin1String(c.field), kRequired});
    });
    return out;
}

} // namespace

// The message is built for the base class, which is initialised before the members, so the list is
// still whole when it is read and is moved only afterwards. One problem gives, for example,
// "Invalid data for prompt_entries: sortOrder: required but not present".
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

template <class Table, class Row, class Companion>
const QList<GeneratedColumn> &TableForms<Table, Row, Companion>::columns()
{
    // Each instantiation has its own list, built once; the twins differ in the table name their
    // definitions carry.
    static const QList<GeneratedColumn> cols = makeColumns<Row>(Table::tableName());
    return cols;
}

template <class Table, class Row, class Companion>
Row TableForms<Table, Row, Companion>::readRow(const SqlRow &row, const QString &prefix)
{
    return readColumns<Row>(row, Table::tableName(), prefix);
}

template <class Table, class Row, class Companion>
QString TableForms<Table, Row, Companion>::listColumnsSql(const QString &alias)
{
    return listColumns<Row>(alias);
}

template <class Table, class Row, class Companion>
QList<IntegrityProblem> TableForms<Table, Row, Companion>::checkIntegrity(const Companion &c, bool isInserting)
{
    return checkColumns(c, isInserting);
}

namespace {

// A place's first byte: the table's position in allTableNames(), with this bit when the id that follows is a
// lower-case UUID held as its 16 bytes (a library's ids are; 20 bytes less a body than its text).
constexpr char kUuidPlace = 0x40;

// The 16 bytes of an id written as a lower-case UUID (8-4-4-4-12 hexadecimal digits), which it reads back as.
std::optional<QByteArray> lowerCaseUuidBytes(QStringView id)
{
    constexpr qsizetype kUuidChars = 36;
    // Upper-case digits would read back lower-cased.
    if (id.size() != kUuidChars || std::any_of(id.begin(), id.end(), [](QChar c) { return c >= u'A' && c <= u'F'; }))
        return std::nullopt;
    // A text that is no UUID reads as the nil one.
    const QUuid uuid = QUuid::fromString(id);
    // The nil result is ambiguous: it stands for a failed parse or for the nil UUID itself.
    // Comparing with the nil text keeps the real nil id and turns the failures away.
    if (uuid.isNull() && id != QUuid().toString(QUuid::WithoutBraces))
        return std::nullopt;
    return uuid.toRfc4122();
}

} // namespace

QByteArray textPlace(const QString &table, const QString &id)
{
    const char tableByte = char(allTableNames().indexOf(table));
    // For a UUID id in prompt_entries, at position 1, the first byte is 0x40 | 1 = 0x41 and the
    // place takes 17 bytes, against 37 with the id as text. Another id keeps the first byte 1,
    // followed by its UTF-8 text.
    if (const std::optional<QByteArray> bytes = lowerCaseUuidBytes(id))
        return char(tableByte | kUuidPlace) + *bytes;
    return tableByte + id.toUtf8();
}

std::optional<std::pair<QString, QString>> tableAndIdOfPlace(QByteArrayView place)
{
    if (place.isEmpty())
        return std::nullopt;
    // Clearing the flag bit leaves the table's position: 0x41 gives 1.
    const char table = char(place.front() & ~kUuidPlace);
    // char may be signed, so a byte of 0x80 or more can come out negative; both ends are checked
    // before the value is used as an index.
    if (table < 0 || table >= allTableNames().size())
        return std::nullopt;
    const QByteArrayView id = place.sliced(1);
    if (place.front() & kUuidPlace) {
        // With the flag set, the rest must be exactly the 16 bytes of a UUID.
        if (id.size() != 16)
            return std::nullopt;
        return std::pair{allTableNames().at(table), QUuid::fromRfc4122(id).toString(QUuid::WithoutBraces)};
    }
    return std::pair{allTableNames().at(table), QString::fromUtf8(id)};
}

const QStringList &allTableNames()
{
    // The order carries meaning: textPlace stores a table's position here, so reordering the names
    // would make places packed earlier point to another table.
    static const QStringList names{PromptCategoriesTable::tableName(), PromptEntriesTable::tableName(),
                                   PromptCategoriesLocalTable::tableName(), PromptEntriesLocalTable::tableName()};
    return names;
}

QString createTableSql(const QString &tableName)
{
    // A pointer suffices because columns() returns a list that lives as long as the program.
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
    // Each column gives a definition such as "id" TEXT NOT NULL, and the primary key closes the
    // list.
    QStringList defs;
    for (const GeneratedColumn &c : *cols)
        defs << QStringLiteral("\"%1\" %2 %3").arg(c.name, c.sqlType, c.nullable ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
    defs << QStringLiteral("PRIMARY KEY (\"id\")");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(tableName, defs.join(QStringLiteral(", ")));
}

QString newUuidDefault()
{
    quint8 b[16];
    // Four 32-bit numbers from the system's generator fill all 16 bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(b), 4);
    // The upper half of this byte becomes the version, 4, and the lower half stays random: 0xA7
    // becomes 0x47.
    b[6] = quint8((b[6] & 0x0F) | 0x40);
    // The two top bits become binary 10, the variant: 0xFF becomes 0xBF. The fourth group
    // therefore starts with 8, 9, a or b.
    b[8] = quint8((b[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(b), 16).toHex());
    // The 32 digits are cut into groups of 8, 4, 4, 4 and 12. toHex writes lower case, so
    // textPlace can hold such an id as 16 bytes.
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-')
           + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

// The template members are defined only in this source file, and the header declares these
// instantiations extern. A further table or tag needs its lines in both places, or its users will
// not link.
template class TableForms<CategoryTable<SyncedTag>, CategoryRow<SyncedTag>, CategoryCompanion<SyncedTag>>;
template class TableForms<CategoryTable<LocalTag>, CategoryRow<LocalTag>, CategoryCompanion<LocalTag>>;
template class TableForms<EntryTable<SyncedTag>, EntryRow<SyncedTag>, EntryCompanion<SyncedTag>>;
template class TableForms<EntryTable<LocalTag>, EntryRow<LocalTag>, EntryCompanion<LocalTag>>;
template class CategoryTable<SyncedTag>;
template class CategoryTable<LocalTag>;
template class EntryTable<SyncedTag>;
template class EntryTable<LocalTag>;

} // namespace db
