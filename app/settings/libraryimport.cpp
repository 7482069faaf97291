#include "libraryimport.h"

#include "data/appdatabase.h"
#include "data/batch.h"
#include "data/promptpreferences.h"
#include "data/storescope.h"
#include "data/tablewrites.h"
#include "data/writeprimitives.h"
#include "samples/samplecatalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A sample item's texts come from the catalogue; the row holds an empty
// (not a null) text.
const QString kNoText = QStringLiteral("");

// The largest integer a JSON number (a double) holds exactly.
constexpr double kMaxExactInteger = 9007199254740992.0;

[[noreturn]] void formatError(const QString &message) { throw ImportFormatError(message); }

// The deepest nesting of arrays and objects, counted outside strings; stops
// counting once past the limit, so a hostile file costs one pass.
int nestingDepth(const QByteArray &text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char ch : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxImportNesting)
                return deepest;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

// Reads the fields of one record with the JSON types the export writes.
class RecordReader {
public:
    RecordReader(const QJsonObject &object, QString label) : m_object(object), m_label(std::move(label)) {}

    [[noreturn]] void invalid(const char *key) const
    {
        formatError(m_label + QStringLiteral(" has an invalid ") + QLatin1String(key) + u'.');
    }

    QString text(const char *key, qsizetype maxChars = kMaxImportTextChars) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isString())
            invalid(key);
        QString s = v.toString();
        if (s.isNull())
            s = kNoText;
        if (s.size() > maxChars)
            formatError(m_label + QStringLiteral(": the ") + QLatin1String(key) + QStringLiteral(" is too long."));
        return s;
    }

    qint64 integer(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isDouble())
            invalid(key);
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d || std::abs(d) > kMaxExactInteger)
            invalid(key);
        return qint64(d);
    }

    DateTime time(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isString() || v.toString().size() > kMaxImportIdChars)
            invalid(key);
        const std::optional<DateTime> t = DateTime::parseIso(v.toString());
        if (!t)
            invalid(key);
        return *t;
    }

    std::optional<DateTime> optTime(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return time(key);
    }

private:
    const QJsonObject &m_object;
    QString m_label;
};

bool hasOriginId(const QJsonObject &object)
{
    const QJsonValue v = object.value(QLatin1String("originId"));
    return v.isString() && !v.toString().trimmed().isEmpty();
}

// Keyed by id in first-appearance order; a later record of an id replaces
// the earlier one in its place.
template <class R>
class RecordsById {
public:
    void put(const R &record)
    {
        const auto found = m_index.constFind(record.id);
        if (found != m_index.cend()) {
            m_records[*found] = record;
            return;
        }
        m_index.insert(record.id, m_records.size());
        m_records << record;
    }
    bool contains(const QString &id) const { return m_index.contains(id); }
    QList<R> take() { return std::move(m_records); }

private:
    QHash<QString, qsizetype> m_index;
    QList<R> m_records;
};

QJsonValue decodeJson(const QByteArray &raw)
{
    QByteArray text = raw;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    if (!QByteArrayView(text).isValidUtf8())
        formatError(QStringLiteral("Invalid JSON file."));
    if (nestingDepth(text) > kMaxImportNesting)
        formatError(QStringLiteral("File is nested too deeply."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        formatError(QStringLiteral("Invalid JSON file."));
    if (!doc.isObject())
        formatError(QStringLiteral("Invalid file format."));
    return doc.object();
}

// The ids of the rows the user owns in the table.
QSet<QString> ownIds(SqliteConnection &conn, const QString &table, const QString &userId)
{
    QSet<QString> ids;
    for (const SqlRow &row :
         conn.query(QStringLiteral("SELECT \"id\" FROM \"%1\" WHERE \"user_id\" = ?").arg(table), {userId}))
        ids.insert(row.at(0).toText());
    return ids;
}

// The id the imported row is written under: its own where that is safe.
QString safeId(SqliteConnection &conn, const QString &table, const QSet<QString> &own, const QString &id, bool synced,
               QSet<QString> &taken)
{
    bool keep = !taken.contains(id) && !id.trimmed().isEmpty();
    if (keep && !own.contains(id)) {
        // Never another user's row; and in the synced tables, only ids the
        // user already holds, since the server may know any other.
        keep = !synced
               && !conn.queryOne(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"id\" = ?").arg(table), {id}).has_value();
    }
    const QString out = keep ? id : db::newUuidDefault();
    taken.insert(out);
    return out;
}

template <class Tag>
void writeImport(SqliteConnection &conn, const ImportedLibrary &library, const QString &userId, const QString &deviceId,
                 const DateTime &now)
{
    using CategoryTable = db::CategoryTable<Tag>;
    using EntryTable = db::EntryTable<Tag>;
    const bool synced = !Tag::localOnly;
    const QString categoryTable = CategoryTable::tableName();
    const QString entryTable = EntryTable::tableName();

    const QSet<QString> ownCategories = ownIds(conn, categoryTable, userId);
    const QSet<QString> ownPrompts = ownIds(conn, entryTable, userId);
    conn.execute(QStringLiteral("DELETE FROM \"%1\" WHERE \"user_id\" = ?").arg(entryTable), {userId});
    conn.execute(QStringLiteral("DELETE FROM \"%1\" WHERE \"user_id\" = ?").arg(categoryTable), {userId});

    db::Batch batch;
    QHash<QString, QString> categoryIds;
    QSet<QString> taken;
    double position = 0;
    for (const model::PromptCategory &c : library.categories) {
        const QString id = safeId(conn, categoryTable, ownCategories, c.id, synced, taken);
        categoryIds.insert(c.id, id);
        const bool sample = isSampleCategoryId(c.originId);
        db::CategoryCompanion<Tag> row;
        row.id = id;
        row.userId = userId;
        row.originId = c.originId;
        row.name = sample ? kNoText : c.name;
        row.color = sample ? qint64(0) : c.color;
        row.icon = sample ? qint64(0) : c.icon;
        row.createdAt = now;
        row.updatedAt = now;
        if (c.whenDeleted)
            row.deletedAt = std::optional<DateTime>(c.whenDeleted->toUtc());
        row.sortOrder = position++;
        row.lastModifiedBy = std::optional<QString>(deviceId);
        batch.insert<CategoryTable>(row);
    }
    taken.clear();
    position = 0;
    for (const model::PromptEntry &p : library.prompts) {
        const bool sample = isSamplePromptId(p.originId);
        db::EntryCompanion<Tag> row;
        row.id = safeId(conn, entryTable, ownPrompts, p.id, synced, taken);
        row.userId = userId;
        row.originId = p.originId;
        row.categoryId = categoryIds.value(p.categoryId, p.categoryId);
        row.title = sample ? kNoText : p.title;
        row.prompt = sample ? kNoText : p.prompt;
        row.createdAt = p.timestamp.toUtc();
        row.updatedAt = now;
        if (p.whenDeleted)
            row.deletedAt = std::optional<DateTime>(p.whenDeleted->toUtc());
        row.sortOrder = position++;
        row.lastModifiedBy = std::optional<QString>(deviceId);
        batch.insert<EntryTable>(row);
    }
    batch.runOn(conn);
}

} // namespace

QByteArray readImportFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        formatError(QStringLiteral("A folder is in the file's place."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        formatError(QStringLiteral("The file cannot be read: ") + file.errorString());
    if (file.size() > kMaxImportFileBytes)
        formatError(QStringLiteral("File is too large."));
    // Read one byte past the limit: a file that grows while read is caught too.
    QByteArray bytes = file.read(kMaxImportFileBytes + 1);
    if (bytes.size() > kMaxImportFileBytes)
        formatError(QStringLiteral("File is too large."));
    if (file.error() != QFileDevice::NoError)
        formatError(QStringLiteral("The file cannot be read: ") + file.errorString());
    return bytes;
}

ImportedLibrary parseLibraryFile(const QByteArray &text)
{
    if (text.size() > kMaxImportFileBytes)
        formatError(QStringLiteral("File is too large."));
    const QJsonObject root = decodeJson(text).toObject();
    const QJsonValue categories = root.value(QLatin1String("categories"));
    const QJsonValue prompts = root.value(QLatin1String("prompts"));
    if (!categories.isArray() || !prompts.isArray())
        formatError(QStringLiteral("File must include categories and prompts lists."));

    RecordsById<model::PromptCategory> categoryRecords;
    const QJsonArray categoryList = categories.toArray();
    for (qsizetype i = 0; i < categoryList.size(); ++i) {
        const QString index = QString::number(i);
        if (!categoryList[i].isObject())
            formatError(QStringLiteral("Invalid category at index ") + index + u'.');
        const QJsonObject object = categoryList[i].toObject();
        if (!hasOriginId(object))
            formatError(QStringLiteral("Category at index ") + index + QStringLiteral(" is missing originId."));
        const RecordReader read(object, QStringLiteral("Category at index ") + index);
        model::PromptCategory c;
        c.id = read.text("id", kMaxImportIdChars);
        c.originId = read.text("originId", kMaxImportIdChars);
        c.name = read.text("name");
        c.color = read.integer("color");
        c.icon = read.integer("icon");
        c.whenDeleted = read.optTime("whenDeleted");
        if (c.id.trimmed().isEmpty())
            formatError(QStringLiteral("Category at index ") + index + QStringLiteral(" has an empty id."));
        categoryRecords.put(c);
    }

    RecordsById<model::PromptEntry> promptRecords;
    const QJsonArray promptList = prompts.toArray();
    for (qsizetype i = 0; i < promptList.size(); ++i) {
        const QString index = QString::number(i);
        if (!promptList[i].isObject())
            formatError(QStringLiteral("Invalid prompt at index ") + index + u'.');
        const QJsonObject object = promptList[i].toObject();
        if (!hasOriginId(object))
            formatError(QStringLiteral("Prompt at index ") + index + QStringLiteral(" is missing originId."));
        const RecordReader read(object, QStringLiteral("Prompt at index ") + index);
        model::PromptEntry p;
        p.id = read.text("id", kMaxImportIdChars);
        p.originId = read.text("originId", kMaxImportIdChars);
        p.title = read.text("title");
        p.prompt = read.text("prompt");
        p.categoryId = read.text("categoryId", kMaxImportIdChars);
        p.timestamp = read.time("timestamp");
        p.whenDeleted = read.optTime("whenDeleted");
        // A prompt without a usable id or category has no place; it is left out.
        if (p.id.trimmed().isEmpty() || p.categoryId.trimmed().isEmpty() || !categoryRecords.contains(p.categoryId))
            continue;
        promptRecords.put(p);
    }
    return {categoryRecords.take(), promptRecords.take()};
}

QCoro::Task<void> replaceLibraryWithImport(ImportedLibrary library, db::AppDatabase &database, StoreScope &scope,
                                           PreferencesService &preferences)
{
    const bool syncOn = scope.syncFlagForUser();
    const QString deviceId = scope.deviceId();
    const QString userId = syncOn ? scope.activeUserId() : deviceId;
    if (userId.isEmpty())
        throw StateError(QStringLiteral("Could not resolve active user for import."));
    const DateTime now = db::nowUtc();
    auto open = database.ensureOpen();
    co_await std::move(open);
    auto write =
        database.transaction([library = std::move(library), userId, deviceId, now, syncOn](SqliteConnection &conn) {
            if (syncOn)
                writeImport<db::SyncedTag>(conn, library, userId, deviceId, now);
            else
                writeImport<db::LocalTag>(conn, library, userId, deviceId, now);
        });
    co_await std::move(write);
    resetCollapsedPromptIds(preferences);
}

QCoro::Task<ImportCounts> importLibraryFile(QByteArray text, db::AppDatabase &database, StoreScope &scope,
                                            PreferencesService &preferences)
{
    ImportedLibrary library = parseLibraryFile(text);
    const ImportCounts counts{int(library.prompts.size()), int(library.categories.size())};
    auto replace = replaceLibraryWithImport(std::move(library), database, scope, preferences);
    co_await std::move(replace);
    co_return counts;
}
