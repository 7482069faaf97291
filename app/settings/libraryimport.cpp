/*
 * Turns the bytes of an export into a checked library and writes it over the user's rows.
 * parseLibraryFile decodes the JSON, reads the records through RecordReader and gathers them in
 * RecordsById; a bad record throws before the database is touched. ImportWrite takes the result
 * and writes it step by step, keeping its place in counters between calls. Categories come before
 * prompts in both halves: parsing needs their ids to leave out stray prompts, and writing needs
 * their new ids to point prompts at. checkLibraryFile and replaceLibraryWithImport are the halves
 * taken separately; importLibraryFile runs both in turn.
 */
#include "libraryimport.h"

#include "data/appdatabase.h"
#include "data/batch.h"
#include "data/categorylooks.h"
#include "data/promptpreferences.h"
#include "data/storescope.h"
#include "data/tablewrites.h"
#include "data/writeprimitives.h"
#include "samples/samplecatalogue.h"
#include "settings/workerjob.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// A sample item's texts come from the catalogue; the row holds an empty
// (not a null) text.
const QString kNoText = QStringLiteral("");

// The largest integer a JSON number (a double) holds exactly.
constexpr double kMaxExactInteger = 9007199254740992.0;

// How often the check notes its progress, in prompts.
constexpr qsizetype kProgressEvery = 2000;

// Rows (or deleted ids) written per step of the import's transaction, and
// the time after which a step ends early: between steps the event loop
// draws and answers input.
constexpr qsizetype kRowsPerStep = 2000;
constexpr qint64 kStepBudgetMs = 25;

QString recordLabel(ImportRecordKind record, qsizetype index)
{
    return (record == ImportRecordKind::category ? QStringLiteral("Category at index ")
                                                 : QStringLiteral("Prompt at index "))
           + QString::number(index);
}

// Builds the log message from the refusal's fields. A colour of the wrong type in the fourth
// category, for instance, gives "Category at index 3 has an invalid color.", as the index counts
// from 0.
QString englishReason(const ImportRefusal &r)
{
    // The file-level cases below ignore this label: their record is file and their index -1, which
    // name no record.
    const QString record = recordLabel(r.record, r.index);
    switch (r.problem) {
    case ImportProblem::notJson:
        return QStringLiteral("Invalid JSON file.");
    case ImportProblem::notAnExport:
        return QStringLiteral("Invalid file format.");
    case ImportProblem::missingLists:
        return QStringLiteral("File must include categories and prompts lists.");
    case ImportProblem::nestedTooDeeply:
        return QStringLiteral("File is nested too deeply.");
    case ImportProblem::tooLarge:
        return QStringLiteral("File is too large.");
    case ImportProblem::folder:
        return QStringLiteral("A folder is in the file's place.");
    case ImportProblem::unreadable:
        return QStringLiteral("The file cannot be read: ") + r.detail;
    case ImportProblem::notAnObject:
        return (r.record == ImportRecordKind::category ? QStringLiteral("Invalid category at index ")
                                                       : QStringLiteral("Invalid prompt at index "))
               + QString::number(r.index) + u'.';
    case ImportProblem::missingOriginId:
        return record + QStringLiteral(" is missing originId.");
    case ImportProblem::emptyId:
        return record + QStringLiteral(" has an empty id.");
    case ImportProblem::invalidField:
        return record + QStringLiteral(" has an invalid ") + r.field + u'.';
    case ImportProblem::fieldTooLong:
        return record + QStringLiteral(": the ") + r.field + QStringLiteral(" is too long.");
    }
    return {};
}

// For problems of the file as a whole: the record kind and the index keep their defaults, file and
// -1.
[[noreturn]] void refuse(ImportProblem problem, QString detail = {})
{
    ImportRefusal r;
    r.problem = problem;
    r.detail = std::move(detail);
    throw ImportFormatError(std::move(r));
}

[[noreturn]] void refuseRecord(ImportProblem problem, ImportRecordKind record, qsizetype index, QString field = {})
{
    throw ImportFormatError({problem, record, index, std::move(field), {}});
}

// The deepest nesting of arrays and objects, counted outside strings; stops
// counting once past the limit, so a hostile file costs one pass.
int nestingDepth(const QByteArray &text)
{
    // Working on bytes is enough because decodeJson has already checked the UTF-8: the bytes of a
    // multi-byte character are all 0x80 or above, so none of them can pass for a quote, a
    // backslash or a bracket.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char ch : text) {
        // Brackets inside a string are text. The escaped flag lasts for one character, so a quote
        // after a backslash does not end the string, while one after two backslashes does.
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
            // With the limit at 8, the ninth bracket open at once returns 9, which decodeJson
            // refuses.
            if (deepest > kMaxImportNesting)
                return deepest;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

bool isC0OrC1(char16_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
// The first range holds the embeddings and overrides with their closing mark, the second the
// isolates with theirs. The plain direction marks U+200E and U+200F fall outside both and stay in
// the text.
bool isBidiControl(char16_t ch) { return (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069); }

// A title or a name: one line, without control characters or the
// embeddings, overrides and isolates that would turn the text around it.
QString lineText(QString s)
{
    const auto unwanted = [](QChar c) { return isC0OrC1(c.unicode()) || isBidiControl(c.unicode()); };
    // Unwanted characters are dropped, not replaced by a space: two words parted by nothing but a
    // line break end up joined.
    if (std::any_of(s.cbegin(), s.cend(), unwanted))
        s.removeIf(unwanted);
    return s;
}

// A body keeps its tabs and line breaks (a carriage return becomes one) and
// loses every other control character.
QString bodyText(QString s)
{
    // A carriage return counts as unwanted here, so a text that holds one gets past the early
    // return and reaches the replacements.
    const auto unwanted = [](QChar c) { return isC0OrC1(c.unicode()) && c != u'\t' && c != u'\n'; };
    if (!std::any_of(s.cbegin(), s.cend(), unwanted))
        return s;
    // The pair goes first: replacing lone carriage returns before it would turn one CR LF line end
    // into two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.removeIf(unwanted);
    return s;
}

// Reads the fields of one record with the JSON types the export writes.
class RecordReader {
public:
    RecordReader(const QJsonObject &object, ImportRecordKind record, qsizetype index)
        : m_object(object), m_record(record), m_index(index)
    {}

    [[noreturn]] void invalid(const char *key) const
    {
        refuseRecord(ImportProblem::invalidField, m_record, m_index, QLatin1String(key));
    }

    // A missing member reads as undefined, which is not a string, so it is refused like one of the
    // wrong type. The length is counted in UTF-16 units before lineText or bodyText removes
    // anything, so characters that will be dropped still count.
    QString text(const char *key, qsizetype maxChars = kMaxImportTextChars) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isString())
            invalid(key);
        QString s = v.toString();
        if (s.isNull())
            s = kNoText;
        if (s.size() > maxChars)
            refuseRecord(ImportProblem::fieldTooLong, m_record, m_index, QLatin1String(key));
        return s;
    }

    // Accepts a number only when it is whole and within the exact range: 3.0 passes as 3, while
    // 3.5 and 1e300 are refused. The range test must come before the cast, because converting a
    // double that qint64 cannot hold is undefined behaviour.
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

    // A text over the id limit of 256 characters is refused without being parsed, and as
    // invalidField, not as fieldTooLong.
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

    // Absent and null both mean no time, but a member that is present with another type or an
    // unreadable time is still refused, by time().
    std::optional<DateTime> optTime(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return time(key);
    }

private:
    // A reference, so the reader must not outlive the object; parseLibraryFile makes both in the
    // same turn of its loop.
    const QJsonObject &m_object;
    ImportRecordKind m_record;
    qsizetype m_index;
};

// A number or a blank text counts as missing, so it is reported as missingOriginId and not as
// invalidField. Trimming serves the test alone; the stored value keeps its spaces.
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
    // Records with the ids a, b, a leave two in the list: the third one in first place, then b.
    // The index holds positions, so records may be replaced or appended here but not removed or
    // moved.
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
    // Moves the list out but leaves the index behind: contains still answers, but put must not be
    // called afterwards, since the positions it would find no longer exist.
    QList<R> take() { return std::move(m_records); }

private:
    QHash<QString, qsizetype> m_index;
    QList<R> m_records;
};

// The order of the checks matters: the UTF-8 is proven before the depth scan that relies on it,
// and the depth is bounded before the parser builds anything. Empty input passes both with a depth
// of 0 and is refused by the parser.
QJsonValue decodeJson(const QByteArray &raw)
{
    QByteArray text = raw;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    if (!QByteArrayView(text).isValidUtf8())
        refuse(ImportProblem::notJson);
    if (nestingDepth(text) > kMaxImportNesting)
        refuse(ImportProblem::nestedTooDeeply);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(ImportProblem::notJson);
    if (!doc.isObject())
        refuse(ImportProblem::notAnExport);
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
    // Say the user owns x. An imported x keeps its id in either kind of table. An imported y gets
    // a fresh id in a synced table, but in a local one it keeps y as long as no row there has it.
    bool keep = !taken.contains(id) && !id.trimmed().isEmpty();
    if (keep && !own.contains(id)) {
        // Never another user's row; and in the synced tables, only ids the
        // user already holds, since the server may know any other.
        keep = !synced
               && !conn.queryOne(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"id\" = ?").arg(table), {id}).has_value();
    }
    const QString out = keep ? id : db::newUuidDefault();
    // Remembers the id handed out, so a second row asking for it gets a fresh one and not a clash
    // within the table.
    taken.insert(out);
    return out;
}

// The import's writes in the order they run, a piece per step: the user's
// own ids are noted and the user's rows deleted, then the categories and
// the prompts are inserted. Every step runs inside the one transaction.
template <class Tag>
class ImportWrite {
public:
    using CategoryTable = db::CategoryTable<Tag>;
    using EntryTable = db::EntryTable<Tag>;

    ImportWrite(ImportedLibrary library, QString userId, QString deviceId, DateTime now)
        : m_library(std::move(library)), m_userId(std::move(userId)), m_deviceId(std::move(deviceId)),
          m_now(std::move(now))
    {}

    qsizetype promptsWritten() const { return m_prompt; }

    // One step of at most kRowsPerStep rows or kStepBudgetMs; false once
    // every row is written.
    bool step(SqliteConnection &conn)
    {
        QElapsedTimer clock;
        clock.start();
        // The first call only collects ids and writes nothing, so it reports more to do even when
        // the library is empty.
        if (!m_begun) {
            begin(conn);
            return true;
        }
        // The counters alone decide what runs: deletes until their list is used up, then
        // categories, then prompts, and one step may cross from one phase into the next. Both
        // limits are tested between pieces, so a piece once begun runs to its end.
        for (qsizetype rows = 0; rows < kRowsPerStep && clock.elapsed() < kStepBudgetMs;) {
            if (m_deleted < m_toDelete.size()) {
                rows += deleteSome(conn);
            } else if (m_category < m_library.categories.size()) {
                if (m_category == 0)
                    m_taken.clear();
                writeCategory(conn, m_category++);
                ++rows;
            } else if (m_prompt < m_library.prompts.size()) {
                // Ids have to differ within one table only, so those given to categories must not
                // keep a prompt from using the same one.
                if (m_prompt == 0)
                    m_taken.clear();
                writePrompt(conn, m_prompt++);
                ++rows;
            } else {
                return false;
            }
        }
        // The budget is used up. If the last row happened to be written just now, the next call
        // finds nothing left and returns false.
        return true;
    }

private:
    static constexpr bool kSynced = !Tag::localOnly;
    // Ids bound in one delete statement.
    static constexpr qsizetype kIdsPerDelete = 250;

    void begin(SqliteConnection &conn)
    {
        m_begun = true;
        // Both sets must be read before the first delete: safeId asks them later which ids were
        // the user's, when the rows themselves are gone.
        m_ownCategories = ownIds(conn, CategoryTable::tableName(), m_userId);
        m_ownPrompts = ownIds(conn, EntryTable::tableName(), m_userId);
        // Prompts before their categories, as the whole-table delete did.
        for (const QString &id : std::as_const(m_ownPrompts))
            m_toDelete.append({EntryTable::tableName(), id});
        for (const QString &id : std::as_const(m_ownCategories))
            m_toDelete.append({CategoryTable::tableName(), id});
    }

    // Deletes the user's next rows of one table by id; gives their number.
    qsizetype deleteSome(SqliteConnection &conn)
    {
        // One statement names one table, so a batch also ends where the table changes. With 300
        // prompts and 10 categories, successive calls delete 250, 50 and 10 rows.
        const QString table = m_toDelete.at(m_deleted).first;
        // The user id goes in first because its placeholder stands before those of the ids.
        SqlParams params{m_userId};
        QStringList marks;
        while (m_deleted < m_toDelete.size() && m_toDelete.at(m_deleted).first == table
               && marks.size() < kIdsPerDelete) {
            params << m_toDelete.at(m_deleted++).second;
            marks << QStringLiteral("?");
        }
        conn.execute(
            QStringLiteral("DELETE FROM \"%1\" WHERE \"user_id\" = ? AND \"id\" IN (%2)").arg(table, marks.join(u',')),
            params);
        return marks.size();
    }

    // The category at this place in the file's list, sorted by that place.
    void writeCategory(SqliteConnection &conn, qsizetype position)
    {
        const model::PromptCategory &c = m_library.categories.at(position);
        const QString id = safeId(conn, CategoryTable::tableName(), m_ownCategories, c.id, kSynced, m_taken);
        // Noted under the file's id, so that writePrompt can follow a category that was given a
        // new one.
        m_categoryIds.insert(c.id, id);
        // For a sample the colour and the icon are set to 0 along with the empty name, whatever
        // the file says; the origin id is what still marks the row as a sample.
        const bool sample = isSampleCategoryId(c.originId);
        db::CategoryCompanion<Tag> row;
        row.id = id;
        row.userId = m_userId;
        row.originId = c.originId;
        row.name = sample ? kNoText : c.name;
        row.color = sample ? qint64(0) : c.color;
        row.icon = sample ? qint64(0) : c.icon;
        // The parser reads no creation time for a category, so the moment of the import stands in.
        // A prompt keeps its own timestamp instead.
        row.createdAt = m_now;
        row.updatedAt = m_now;
        // A category deleted in the file is imported as deleted, with its time of deletion in UTC.
        if (c.whenDeleted)
            row.deletedAt = std::optional<DateTime>(c.whenDeleted->toUtc());
        row.sortOrder = double(position);
        row.lastModifiedBy = std::optional<QString>(m_deviceId);
        db::Batch batch;
        batch.insert<CategoryTable>(row);
        batch.runOn(conn);
    }

    void writePrompt(SqliteConnection &conn, qsizetype position)
    {
        const model::PromptEntry &p = m_library.prompts.at(position);
        const bool sample = isSamplePromptId(p.originId);
        db::EntryCompanion<Tag> row;
        row.id = safeId(conn, EntryTable::tableName(), m_ownPrompts, p.id, kSynced, m_taken);
        row.userId = m_userId;
        row.originId = p.originId;
        // The map is filled by writeCategory, so the categories must all be written before the
        // first prompt. An id missing from it would be kept as it is, but parsing has already left
        // out prompts whose category is not in the file.
        row.categoryId = m_categoryIds.value(p.categoryId, p.categoryId);
        row.title = sample ? kNoText : p.title;
        row.prompt = sample ? CompactText(kNoText) : p.prompt;
        row.createdAt = p.timestamp.toUtc();
        row.updatedAt = m_now;
        if (p.whenDeleted)
            row.deletedAt = std::optional<DateTime>(p.whenDeleted->toUtc());
        row.sortOrder = double(position);
        row.lastModifiedBy = std::optional<QString>(m_deviceId);
        db::Batch batch;
        batch.insert<EntryTable>(row);
        batch.runOn(conn);
    }

    ImportedLibrary m_library;
    QString m_userId;
    QString m_deviceId;
    DateTime m_now;
    bool m_begun = false;
    QSet<QString> m_ownCategories;
    QSet<QString> m_ownPrompts;
    // Pairs of table name and row id. The rows of one table stand together, and deleteSome relies
    // on that to fill its batches.
    QList<QPair<QString, QString>> m_toDelete;
    // The place reached in m_toDelete. Like m_category and m_prompt it only moves forward, so one
    // ImportWrite serves one run of the transaction.
    qsizetype m_deleted = 0;
    // From a category's id in the file to the id it was written under.
    QHash<QString, QString> m_categoryIds;
    // The ids already handed out in the table being written.
    QSet<QString> m_taken;
    qsizetype m_category = 0;
    qsizetype m_prompt = 0;
};

// The total is read before the library is moved away. The shared pointer lets copies of the step
// function go on with the same counters. The sink is called after each completed step, inside the
// transaction: it hears 0 while old rows are being deleted, and later counts rows that are not yet
// committed.
template <class Tag>
QCoro::Task<void> writeImportInSteps(db::AppDatabase &database, ImportedLibrary library, QString userId,
                                     QString deviceId, DateTime now, ImportProgressSink progress)
{
    const qsizetype total = library.prompts.size();
    auto write =
        std::make_shared<ImportWrite<Tag>>(std::move(library), std::move(userId), std::move(deviceId), std::move(now));
    auto writing = database.transactionInSteps([write, progress, total](SqliteConnection &conn) {
        const bool more = write->step(conn);
        if (progress)
            progress(write->promptsWritten(), total);
        return more;
    });
    co_await std::move(writing);
}

} // namespace

// The base class is initialised before the member, so the message is built while the refusal still
// holds its texts; the move comes after.
ImportFormatError::ImportFormatError(ImportRefusal refusal)
    : AppException(englishReason(refusal), QStringLiteral("FormatException")), m_refusal(std::move(refusal))
{}

QByteArray readImportFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        refuse(ImportProblem::folder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(ImportProblem::unreadable, file.errorString());
    if (file.size() > kMaxImportFileBytes)
        refuse(ImportProblem::tooLarge);
    // Read one byte past the limit: a file that grows while read is caught too.
    QByteArray bytes = file.read(kMaxImportFileBytes + 1);
    if (bytes.size() > kMaxImportFileBytes)
        refuse(ImportProblem::tooLarge);
    // A read that fails midway can still return the bytes it got. Without this test a file cut
    // short that way would go on as if it were complete.
    if (file.error() != QFileDevice::NoError)
        refuse(ImportProblem::unreadable, file.errorString());
    return bytes;
}

ImportedLibrary parseLibraryFile(const QByteArray &text, const ImportProgressSink &progress)
{
    // Tested here as well, because importLibraryFile takes bytes that need not have come through
    // readImportFile.
    if (text.size() > kMaxImportFileBytes)
        refuse(ImportProblem::tooLarge);
    const QJsonObject root = decodeJson(text).toObject();
    const QJsonValue categories = root.value(QLatin1String("categories"));
    const QJsonValue prompts = root.value(QLatin1String("prompts"));
    // A missing key gives an undefined value, so this covers absence and a wrong type alike. Empty
    // lists pass, and importing them leaves the user with an empty library.
    if (!categories.isArray() || !prompts.isArray())
        refuse(ImportProblem::missingLists);

    RecordsById<model::PromptCategory> categoryRecords;
    const QJsonArray categoryList = categories.toArray();
    for (qsizetype i = 0; i < categoryList.size(); ++i) {
        constexpr ImportRecordKind kind = ImportRecordKind::category;
        if (!categoryList[i].isObject())
            refuseRecord(ImportProblem::notAnObject, kind, i);
        const QJsonObject object = categoryList[i].toObject();
        if (!hasOriginId(object))
            refuseRecord(ImportProblem::missingOriginId, kind, i);
        const RecordReader read(object, kind, i);
        model::PromptCategory c;
        c.id = read.text("id", kMaxImportIdChars);
        c.originId = read.text("originId", kMaxImportIdChars);
        c.name = lineText(read.text("name"));
        c.color = categoryColorInRange(read.integer("color"));
        c.icon = categoryIconInRange(read.integer("icon"));
        c.whenDeleted = read.optTime("whenDeleted");
        // A blank category id refuses the whole file, whereas a blank prompt id merely drops that
        // prompt.
        if (c.id.trimmed().isEmpty())
            refuseRecord(ImportProblem::emptyId, kind, i);
        categoryRecords.put(c);
    }

    RecordsById<model::PromptEntry> promptRecords;
    const QJsonArray promptList = prompts.toArray();
    const qsizetype total = promptList.size();
    for (qsizetype i = 0; i < total; ++i) {
        constexpr ImportRecordKind kind = ImportRecordKind::prompt;
        // For 4500 prompts the sink hears 0, 2000 and 4000 here and 4500 after the loop. Prompts
        // that are left out count too. An empty list still brings one call, 0 of 0, so a sink must
        // be ready for a total of zero.
        if (progress && i % kProgressEvery == 0)
            progress(i, total);
        if (!promptList[i].isObject())
            refuseRecord(ImportProblem::notAnObject, kind, i);
        const QJsonObject object = promptList[i].toObject();
        if (!hasOriginId(object))
            refuseRecord(ImportProblem::missingOriginId, kind, i);
        const RecordReader read(object, kind, i);
        model::PromptEntry p;
        p.id = read.text("id", kMaxImportIdChars);
        p.originId = read.text("originId", kMaxImportIdChars);
        p.title = lineText(read.text("title"));
        p.prompt = bodyText(read.text("prompt"));
        p.categoryId = read.text("categoryId", kMaxImportIdChars);
        p.timestamp = read.time("timestamp");
        p.whenDeleted = read.optTime("whenDeleted");
        // A prompt without a usable id or category has no place; it is left out.
        if (p.id.trimmed().isEmpty() || p.categoryId.trimmed().isEmpty() || !categoryRecords.contains(p.categoryId))
            continue;
        // Reached only by usable records, so a later record that was left out does not displace an
        // earlier good one with the same id.
        promptRecords.put(p);
    }
    if (progress)
        progress(total, total);
    return {categoryRecords.take(), promptRecords.take()};
}

QCoro::Task<ImportedLibrary> checkLibraryFile(QString path, ImportProgressSink progress)
{
    // Shared with the worker, which may outlive this task when its caller goes.
    auto library = std::make_shared<std::optional<ImportedLibrary>>();
    auto checking = runWorkerJob(
        [path, library](const WorkerProgress &report) { *library = parseLibraryFile(readImportFile(path), report); },
        std::move(progress));
    // The result may be taken only after this wait: until the job has parsed the whole file, the
    // shared optional is empty.
    co_await std::move(checking);
    co_return std::move(**library);
}

QCoro::Task<void> replaceLibraryWithImport(ImportedLibrary library, db::AppDatabase &database, StoreScope &scope,
                                           PreferencesService &preferences, ImportProgressSink progress)
{
    // Read once, and then it settles both the owner and the tables: the active user with the
    // synced tables, or the device id with the local ones. Asking again after a wait could pair
    // the owner of one with the tables of the other.
    const bool syncOn = scope.syncFlagForUser();
    const QString deviceId = scope.deviceId();
    const QString userId = syncOn ? scope.activeUserId() : deviceId;
    // Stops before the database is opened, since this id both selects the rows to delete and is
    // written into the new ones.
    if (userId.isEmpty())
        throw StateError(QStringLiteral("Could not resolve active user for import."));
    const DateTime now = db::nowUtc();
    auto open = database.ensureOpen();
    co_await std::move(open);
    if (syncOn) {
        auto write = writeImportInSteps<db::SyncedTag>(database, std::move(library), userId, deviceId, now, progress);
        co_await std::move(write);
    } else {
        auto write = writeImportInSteps<db::LocalTag>(database, std::move(library), userId, deviceId, now, progress);
        co_await std::move(write);
    }
    // Reached only when the write has ended without throwing, so a failed import leaves this
    // preference as it was.
    resetCollapsedPromptIds(preferences);
}

QCoro::Task<ImportCounts> importLibraryFile(QByteArray text, db::AppDatabase &database, StoreScope &scope,
                                            PreferencesService &preferences)
{
    ImportedLibrary library = parseLibraryFile(text);
    // Counted before the library is moved away, but after repeated ids are merged and stray
    // prompts left out, so the numbers can be lower than those of the file.
    const ImportCounts counts{int(library.prompts.size()), int(library.categories.size())};
    auto replace = replaceLibraryWithImport(std::move(library), database, scope, preferences);
    co_await std::move(replace);
    co_return counts;
}
