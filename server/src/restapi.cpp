/*
 * Turns HTTP requests into SQL text with bound parameters and answers with JSON that the database
 * builds. The four table handlers share one path: admit the caller, look up the table, parse the
 * query string, build one statement. A step that fails has already written its error response, so
 * the handler only has to return. Table writes then go through one helper that opens a transaction
 * as the caller, runs the statement, commits and answers last. Names enter the SQL only after
 * matching a fixed list, while values travel as parameters.
 */
#include "restapi.h"

#include "callertransaction.h"
#include "httpreply.h"
#include "restquery.h"
#include "tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <set>

namespace {
// The procedures that take a single `rows` argument. rpc() puts a name into its SQL only after
// finding it here, so adding an entry is what makes a procedure callable.
const std::set<std::string> kGuardedProcedures{"upsert_prompt_categories_guarded", "upsert_prompt_entries_guarded",
                                               "patch_prompt_categories_guarded", "patch_prompt_entries_guarded"};
constexpr const char *kDeleteUserData = "delete_user_data";
constexpr const char *kDeleteAccount = "delete_account";

// The flags are independent, so a header can set both resolutions; insert() then lets merging win.
struct Prefer {
    bool mergeDuplicates = false;
    bool ignoreDuplicates = false;
    bool representation = false;
};

// Splits the header at commas and ORs each token into the flags, so unknown tokens are ignored and
// a missing header leaves every flag false. "resolution=merge-duplicates, return=representation"
// sets mergeDuplicates and representation.
Prefer parsePrefer(const httplib::Request &req)
{
    Prefer prefer;
    const std::string header = req.get_header_value("Prefer");
    size_t start = 0;
    while (start < header.size()) {
        auto comma = header.find(',', start);
        std::string token = header.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // For a token of blanks only, find_first_not_of gives npos and this erase empties the
        // token. The next line then gets npos + 1, which wraps to 0, a valid position even in an
        // empty string.
        token.erase(0, token.find_first_not_of(' '));
        token.erase(token.find_last_not_of(' ') + 1);
        prefer.mergeDuplicates |= token == "resolution=merge-duplicates";
        prefer.ignoreDuplicates |= token == "resolution=ignore-duplicates";
        prefer.representation |= token == "return=representation";
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return prefer;
}

// The name is the first capture group of the route. A null result means the 404 is already
// written, so callers must not touch the response again.
const TableInfo *tableOf(const httplib::Request &req, httplib::Response &res)
{
    const std::string name = req.matches[1];
    const TableInfo *table = findTable(name);
    if (!table)
        httpreply::postgrestError(res, 404, "PGRST205",
                                  "Could not find the table 'public." + name + "' in the schema cache");
    return table;
}

// An empty result means the 400 is already written. The query keeps a pointer to `table`, which
// therefore has to outlive it.
std::optional<RestQuery> queryOf(const TableInfo &table, const httplib::Request &req, httplib::Response &res)
{
    RestQuery::Error error;
    auto query = RestQuery::parse(table, req.params, &error);
    if (!query)
        httpreply::postgrestError(res, 400, error.code, error.message, error.details);
    return query;
}

// An empty list gives an empty string, which is not valid between the parentheses of an INSERT;
// insert() returns early in that case.
std::string columnList(const std::vector<std::string> &columns, const std::string &prefix = std::string())
{
    std::string list;
    for (const auto &column : columns)
        list += (list.empty() ? "" : ", ") + prefix + quoteIdentifier(column);
    return list;
}

// With representation the statement must have produced one JSON text in row 0, column 0. Without
// it, 200 becomes 204 because no body follows, while the 201 of an insert stays 201.
void answerRows(httplib::Response &res, int status, const PgResult &result, bool representation)
{
    if (representation)
        httpreply::rawJson(res, status, result.value(0, 0));
    else
        res.status = status == 200 ? 204 : status;
}

// Request bodies go to the database as they came, as PostgREST sends them: they are parsed here
// only to check them and to learn the columns or parameters they name, and the parsed copy is
// freed before the statement runs. Serialising the parsed body again would cost several times its
// size while large uploads are in flight.

// The body as the parser reads it, in place: a body may be megabytes.
QByteArray rawBytes(const std::string &body) { return QByteArray::fromRawData(body.data(), qsizetype(body.size())); }

// The write statement giving back the rows it wrote (the RETURNING list) as one JSON array.
std::string withWrittenRows(const std::string &sql, const std::string &returning)
{
    // An aggregate without GROUP BY gives exactly one row even when nothing was written, so there
    // is always a cell to read. json_agg over no rows is NULL, which coalesce turns into [].
    return "WITH written AS (" + sql + " RETURNING " + returning
        + ") SELECT coalesce(json_agg(written), '[]'::json)::text FROM written";
}
} // namespace

// Checks the API key first and the bearer token second, so a request failing both gets the API key
// answer. An admitted caller need not be signed in; handlers ask isAuthenticated() where that
// matters.
std::optional<Caller> RestApi::admit(const httplib::Request &req, httplib::Response &res) const
{
    if (!m_auth.hasValidApiKey(req)) {
        httpreply::missingApiKey(res, req);
        return std::nullopt;
    }
    std::string error;
    auto caller = m_auth.bearer(req, &error);
    if (!caller)
        httpreply::postgrestError(res, 401, "PGRST301", error);
    return caller;
}

// When `representation` is set, `sql` must already be wrapped by withWrittenRows(), since the
// answer is read from its single cell. The commit comes before the answer so that a PgError raised
// by it is reported instead of a success. `tx` is declared after `conn` and so is destroyed first,
// while the connection is still held.
void RestApi::write(httplib::Response &res, const Caller &caller, const std::string &sql, const PgParams &params,
                    int status, bool representation)
{
    try {
        auto conn = m_pool.acquire();
        CallerTransaction tx(*conn, caller);
        const PgResult result = conn->run(sql, params);
        tx.commit();
        answerRows(res, status, result, representation);
    } catch (const PgError &error) {
        httpreply::fromPgError(res, error, caller.isAuthenticated());
    }
}

void RestApi::select(const httplib::Request &req, httplib::Response &res)
{
    // Each step runs only if the one before it succeeded, so at most one error is written and the
    // single test of `query` covers all three.
    const auto caller = admit(req, res);
    const TableInfo *table = caller ? tableOf(req, res) : nullptr;
    const auto query = table ? queryOf(*table, req, res) : std::nullopt;
    if (!query)
        return;
    // Both builders append to this one vector and number their placeholders by its size. With
    // `id=eq.a&limit=5` the id becomes $1 and the limit $2.
    PgParams params;
    const std::string where = query->whereClause(params);
    const std::string paging = query->orderAndPaging(params);
    // Ordering and paging belong inside the subquery, where they apply to table rows. Outside,
    // LIMIT would count the one row that json_agg produces.
    const std::string sql = "SELECT coalesce(json_agg(r), '[]'::json)::text FROM (SELECT " + query->selectList()
        + " FROM public." + quoteIdentifier(table->name) + " AS t" + where + paging + ") r";
    try {
        auto conn = m_pool.acquire();
        CallerTransaction tx(*conn, *caller);
        const PgResult result = conn->run(sql, params);
        tx.commit();
        httpreply::rawJson(res, 200, result.value(0, 0));
    } catch (const PgError &error) {
        httpreply::fromPgError(res, error, caller->isAuthenticated());
    }
}

// Builds an INSERT ... SELECT over json_populate_recordset, so Postgres itself converts each JSON
// value to the type of its column. The column list comes from the request, the row data from the
// raw body bound as $1.
void RestApi::insert(const httplib::Request &req, httplib::Response &res)
{
    const auto caller = admit(req, res);
    const TableInfo *table = caller ? tableOf(req, res) : nullptr;
    const auto query = table ? queryOf(*table, req, res) : std::nullopt;
    if (!query)
        return;
    // A `columns` parameter fixes the list, and body keys it leaves out are not inserted.
    // Otherwise the list is the union of the keys of all rows: [{"id":1},{"title":"x"}] gives id
    // and title, and the key a row lacks is inserted as NULL, not as the column default.
    std::vector<std::string> columns = query->columnsParam();
    bool oneRow = false;
    bool noRows = false;
    {
        // Parsed only for the columns it names (see request bodies above).
        QJsonParseError parseError{};
        const QJsonDocument body = QJsonDocument::fromJson(rawBytes(req.body), &parseError);
        if (parseError.error != QJsonParseError::NoError || (!body.isArray() && !body.isObject())) {
            httpreply::postgrestError(res, 400, "PGRST102", "Empty or invalid json");
            return;
        }
        // A single object becomes an array of one, so the loop below handles both shapes.
        const QJsonArray rows = body.isArray() ? body.array() : QJsonArray{body.object()};
        if (columns.empty()) {
            for (const auto &row : rows)
                for (const auto &key : row.toObject().keys())
                    if (std::find(columns.begin(), columns.end(), key.toStdString()) == columns.end())
                        columns.push_back(key.toStdString());
        }
        oneRow = body.isObject();
        noRows = rows.isEmpty();
    }
    // Names taken from the body are client text that is about to become SQL identifiers.
    // quoteIdentifier() relies on this match having been made first.
    for (const auto &column : columns) {
        if (!table->hasColumn(column)) {
            httpreply::postgrestError(res, 400, "PGRST204",
                                      "Could not find the '" + column + "' column of '" + table->name
                                          + "' in the schema cache");
            return;
        }
    }
    const Prefer prefer = parsePrefer(req);
    // No statement runs when there is nothing to insert: `[]` and `[{}]` both get 201, the second
    // because it names no column.
    if (noRows || columns.empty()) {
        if (prefer.representation)
            httpreply::rawJson(res, 201, "[]");
        else
            res.status = 201;
        return;
    }
    // Without `on_conflict` the conflict target is `id`. Postgres needs a unique index on exactly
    // the target columns, otherwise the statement fails.
    std::vector<std::string> target = query->onConflict();
    if (target.empty() && (prefer.mergeDuplicates || prefer.ignoreDuplicates))
        target.push_back("id");
    std::string sql = "INSERT INTO public." + quoteIdentifier(table->name) + " AS t (" + columnList(columns)
        + ") SELECT " + columnList(columns) + " FROM json_populate_recordset(NULL::public."
        + quoteIdentifier(table->name) + ", $1::json)";
    if (prefer.mergeDuplicates || prefer.ignoreDuplicates) {
        // Target columns are left out of SET because they already equal the incoming values.
        // Columns id and title with target id give `ON CONFLICT ("id") DO UPDATE SET "title" =
        // EXCLUDED."title"`.
        std::string updates;
        for (const auto &column : columns)
            if (std::find(target.begin(), target.end(), column) == target.end())
                updates += (updates.empty() ? "" : ", ") + quoteIdentifier(column) + " = EXCLUDED." + quoteIdentifier(column);
        sql += " ON CONFLICT (" + columnList(target) + ")";
        // If only target columns were sent, SET would be empty and invalid, so merging falls back
        // to DO NOTHING. Rows skipped that way are not returned by RETURNING and are absent from
        // the representation.
        sql += prefer.mergeDuplicates && !updates.empty() ? " DO UPDATE SET " + updates : " DO NOTHING";
    }
    if (prefer.representation)
        sql = withWrittenRows(sql, "*");
    // json_populate_recordset needs an array, so the text of a single object gets brackets around
    // it instead of being serialised again.
    write(res, *caller, sql, {oneRow ? "[" + req.body + "]" : req.body}, 201, prefer.representation);
}

// Turns the body into a one-row record `p` and joins it to the filtered rows: {"title":"x"} gives
// `SET "title" = p."title"`. Only keys present in the body are set, so other columns keep their
// values.
void RestApi::update(const httplib::Request &req, httplib::Response &res)
{
    const auto caller = admit(req, res);
    const TableInfo *table = caller ? tableOf(req, res) : nullptr;
    const auto query = table ? queryOf(*table, req, res) : std::nullopt;
    if (!query)
        return;
    QStringList keys;
    {
        // Parsed only for the columns it names (see request bodies above).
        bool ok = false;
        keys = httpreply::parseObject(req.body, &ok).keys();
        if (!ok) {
            httpreply::postgrestError(res, 400, "PGRST102", "Empty or invalid json");
            return;
        }
    }
    std::string sets;
    for (const auto &key : keys) {
        const std::string column = key.toStdString();
        if (!table->hasColumn(column)) {
            httpreply::postgrestError(res, 400, "PGRST204",
                                      "Could not find the '" + column + "' column of '" + table->name
                                          + "' in the schema cache");
            return;
        }
        sets += (sets.empty() ? "" : ", ") + quoteIdentifier(column) + " = p." + quoteIdentifier(column);
    }
    const Prefer prefer = parsePrefer(req);
    // An object without keys has nothing to set, and an empty SET list is not valid SQL.
    if (sets.empty()) {
        res.status = 204;
        return;
    }
    // The body must go in first because the SQL names it $1; the filters that whereClause()
    // appends then start at $2.
    PgParams params{req.body};
    std::string sql = "UPDATE public." + quoteIdentifier(table->name) + " AS t SET " + sets
        + " FROM json_populate_record(NULL::public." + quoteIdentifier(table->name) + ", $1::json) AS p"
        + query->whereClause(params);
    // With the joined record in the statement, a plain * would return the columns of `p` as well,
    // so only those of `t` are asked for.
    if (prefer.representation)
        sql = withWrittenRows(sql, "t.*");
    write(res, *caller, sql, params, 200, prefer.representation);
}

void RestApi::remove(const httplib::Request &req, httplib::Response &res)
{
    const auto caller = admit(req, res);
    const TableInfo *table = caller ? tableOf(req, res) : nullptr;
    const auto query = table ? queryOf(*table, req, res) : std::nullopt;
    if (!query)
        return;
    const Prefer prefer = parsePrefer(req);
    PgParams params;
    // A filter `id=in.(a,b)` ends this statement with `WHERE t."id" IN ($1, $2)`.
    std::string sql = "DELETE FROM public." + quoteIdentifier(table->name) + " AS t" + query->whereClause(params);
    if (prefer.representation)
        sql = withWrittenRows(sql, "t.*");
    write(res, *caller, sql, params, 200, prefer.representation);
}

// Accepts two shapes: a guarded procedure with exactly the key `rows`, or delete_user_data without
// keys. A known name with other parameters gets the same 404 as an unknown name.
void RestApi::rpc(const httplib::Request &req, httplib::Response &res)
{
    const auto caller = admit(req, res);
    if (!caller)
        return;
    const std::string name = req.matches[1];
    QStringList keys;
    {
        // Parsed only for the parameters it names (see request bodies above).
        bool ok = true;
        // An empty body counts as no parameters and leaves `ok` true, so delete_user_data can be
        // called with no body or with {}.
        keys = req.body.empty() ? QStringList() : httpreply::parseObject(req.body, &ok).keys();
        if (!ok) {
            httpreply::postgrestError(res, 400, "PGRST102", "Empty or invalid json");
            return;
        }
    }
    const bool guarded = kGuardedProcedures.count(name) > 0;
    const bool matches = guarded ? keys == QStringList{"rows"} : (name == kDeleteUserData && keys.isEmpty());
    if (!matches) {
        httpreply::postgrestError(res, 404, "PGRST202",
                                  "Could not find the function public." + name
                                      + (keys.isEmpty() ? " without parameters"
                                                        : "(" + keys.join(", ").toStdString() + ")")
                                      + " in the schema cache");
        return;
    }
    try {
        auto conn = m_pool.acquire();
        CallerTransaction tx(*conn, *caller);
        if (guarded) {
            // The whole body is bound and Postgres picks `rows` out of it, so large uploads are
            // not rebuilt here. Inserting the name is possible because it was found in
            // kGuardedProcedures.
            const PgResult result = conn->run(
                "SELECT public." + quoteIdentifier(name) + "(rows => ($1::jsonb) -> 'rows')::text", {req.body});
            tx.commit();
            httpreply::rawJson(res, 200, result.value(0, 0));
        } else {
            conn->run("SELECT public.delete_user_data()");
            tx.commit();
            res.status = 204;
        }
    } catch (const PgError &error) {
        httpreply::fromPgError(res, error, caller->isAuthenticated());
    }
}

// The name is checked before the credentials, so an unknown function is a 404 for anyone. A bad
// API key, a bad token and a caller who is not signed in all get the same 401.
void RestApi::function(const httplib::Request &req, httplib::Response &res)
{
    const std::string name = req.matches[1];
    if (name != kDeleteAccount) {
        httpreply::json(res, 404, QJsonObject{{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}});
        return;
    }
    std::string error;
    const auto caller = m_auth.hasValidApiKey(req) ? m_auth.bearer(req, &error) : std::nullopt;
    if (!caller || !caller->isAuthenticated()) {
        httpreply::json(res, 401, QJsonObject{{"code", 401}, {"message", "Invalid JWT"}});
        return;
    }
    try {
        auto conn = m_pool.acquire();
        CallerTransaction tx(*conn, *caller);
        // The rows go as the caller, under row-level security; the account itself needs the server's own rights.
        conn->run("SELECT public.delete_user_data()");
        // Must come after the row deletion, which has to run with the caller's role, and before
        // the next statement. Both deletes share one transaction, so neither lasts without the
        // commit. From here on the caller's role no longer limits what is reached, so the id is
        // taken from the token and not from the request.
        conn->run("RESET ROLE");
        conn->run("DELETE FROM auth.users WHERE id = $1::uuid", {caller->userId.toStdString()});
        tx.commit();
        httpreply::json(res, 200, QJsonObject{{"message", "Account deleted"}, {"user_id", caller->userId}});
    } catch (const PgError &e) {
        httpreply::json(res, 500,
                        QJsonObject{{"error", "Could not delete the account"},
                                    {"hard_delete", QJsonObject{{"message", QString::fromStdString(e.message)}}}});
    }
}
