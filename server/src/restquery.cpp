/*
 * Parses a query string into a checked RestQuery and renders it back as SQL fragments. parse()
 * matches column names against the table and stores filter and paging values as plain text. The
 * clause builders later push those values into the caller's parameter vector and write each
 * placeholder from the vector's new size, so they can follow parameters already there. The
 * fragments call the table `t`, and the statement around them must use that alias.
 */
#include "restquery.h"

#include <algorithm>

namespace {
// Blank text returns early because the length computed below needs a real first and last position.
std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits at commas, trims, and strips one pair of double quotes: `id, "title"` gives id and title.
// Empty text gives one empty name and `a,` gives a and an empty name, so those also reach the
// caller's column check.
std::vector<std::string> splitNames(const std::string &text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        std::string name = trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        names.push_back(name);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// Rejects signs, blanks and empty text. The range is not checked here, so a number too large for
// bigint fails at the cast in the database.
bool isDigits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

RestQuery::Error unknownColumn(const TableInfo &table, const std::string &column)
{
    return {"42703", "column " + table.name + "." + column + " does not exist", std::nullopt};
}
} // namespace

std::string quoteIdentifier(const std::string &name)
{
    // Names reach this only after matching a fixed column or table list; quoting keeps them exact.
    return "\"" + name + "\"";
}

// `("a,b", c)` gives the two values a,b and c. An empty result means malformed text, which differs
// from the valid empty list that `()` gives.
std::optional<std::vector<std::string>> RestQuery::parseInList(const std::string &text)
{
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return std::nullopt;
    std::vector<std::string> values;
    const std::string body = text.substr(1, text.size() - 2);
    if (trim(body).empty())
        return values;
    size_t i = 0;
    while (true) {
        while (i < body.size() && body[i] == ' ')
            ++i;
        std::string value;
        // Inside quotes, commas and parentheses are ordinary characters and a backslash takes the
        // next character literally, so "a\"b" gives a"b.
        if (i < body.size() && body[i] == '"') {
            ++i;
            bool closed = false;
            while (i < body.size()) {
                const char c = body[i++];
                if (c == '\\' && i < body.size()) {
                    value.push_back(body[i++]);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value.push_back(c);
                }
            }
            if (!closed)
                return std::nullopt;
            // After the closing quote only blanks may come before the comma or the end; `"a"b` is
            // malformed.
            while (i < body.size() && body[i] == ' ')
                ++i;
            if (i < body.size() && body[i] != ',')
                return std::nullopt;
        } else {
            const auto comma = body.find(',', i);
            value = trim(body.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
            // Unquoted values cannot hold the list's own punctuation.
            if (value.find_first_of("\"()") != std::string::npos)
                return std::nullopt;
            i = comma == std::string::npos ? body.size() : comma;
        }
        values.push_back(value);
        // A comma at the very end still starts one more value: for `(a,)` the index moves to the
        // end of the text, where substr is valid and gives an empty string, so the values are a
        // and an empty one.
        if (i >= body.size())
            break;
        ++i; // the comma
    }
    return values;
}

// Parameters are a multimap, so one key may come several times: `id=eq.a&id=eq.b` adds two filters
// that are later joined with AND, while a repeated `limit` keeps the last one visited. A key that
// is not a reserved word is taken as a column to filter on.
std::optional<RestQuery> RestQuery::parse(const TableInfo &table, const httplib::Params &params, Error *error)
{
    RestQuery query;
    query.m_table = &table;
    for (const auto &[key, value] : params) {
        if (key == "select") {
            for (const auto &name : splitNames(value)) {
                // The star adds no name. An empty m_select is what makes selectList() return all
                // columns.
                if (name == "*")
                    continue;
                if (!table.hasColumn(name)) {
                    *error = unknownColumn(table, name);
                    return std::nullopt;
                }
                query.m_select.push_back(name);
            }
        } else if (key == "columns" || key == "on_conflict") {
            auto &target = key == "columns" ? query.m_columns : query.m_onConflict;
            for (const auto &name : splitNames(value)) {
                if (!table.hasColumn(name)) {
                    *error = unknownColumn(table, name);
                    return std::nullopt;
                }
                target.push_back(name);
            }
        } else if (key == "order") {
            for (const auto &term : splitNames(value)) {
                // Cuts at the first dot only: `title.desc.nullslast` gives the column title and
                // the rest desc.nullslast. Without a dot the whole term is the column and the rest
                // is empty, which matches the first entry below.
                const auto dot = term.find('.');
                const std::string column = term.substr(0, dot);
                const std::string rest = dot == std::string::npos ? std::string() : term.substr(dot + 1);
                if (!table.hasColumn(column)) {
                    *error = unknownColumn(table, column);
                    return std::nullopt;
                }
                static const std::vector<std::pair<std::string, std::string>> kDirections{
                    {"", ""}, {"asc", " ASC"}, {"desc", " DESC"}, {"asc.nullsfirst", " ASC NULLS FIRST"},
                    {"asc.nullslast", " ASC NULLS LAST"}, {"desc.nullsfirst", " DESC NULLS FIRST"},
                    {"desc.nullslast", " DESC NULLS LAST"}, {"nullsfirst", " NULLS FIRST"},
                    {"nullslast", " NULLS LAST"}};
                // The SQL for the direction comes from the table above and never from the request
                // text, so an unlisted suffix is refused instead of passed on.
                const auto direction = std::find_if(kDirections.begin(), kDirections.end(),
                                                    [&](const auto &d) { return d.first == rest; });
                if (direction == kDirections.end()) {
                    *error = {"PGRST100", "\"failed to parse order (" + value + ")\"", std::nullopt};
                    return std::nullopt;
                }
                query.m_order.push_back("t." + quoteIdentifier(column) + direction->second);
            }
        } else if (key == "limit" || key == "offset") {
            if (!isDigits(value)) {
                *error = {"PGRST100", "\"failed to parse " + key + " (" + value + ")\"", std::nullopt};
                return std::nullopt;
            }
            (key == "limit" ? query.m_limit : query.m_offset) = value;
        } else {
            if (!table.hasColumn(key)) {
                *error = unknownColumn(table, key);
                return std::nullopt;
            }
            Filter filter;
            filter.column = key;
            // Everything after the prefix is the value, so `eq.a.b` compares with a.b and `eq.`
            // with an empty string. whereClause() calls front() on such a filter and relies on the
            // one value stored here.
            if (value.rfind("eq.", 0) == 0) {
                filter.values.push_back(value.substr(3));
            } else if (value == "is.null") {
                filter.isNull = true;
            } else if (value.rfind("in.", 0) == 0) {
                auto list = parseInList(value.substr(3));
                if (!list) {
                    *error = {"PGRST100", "\"failed to parse filter (" + value + ")\"", std::nullopt};
                    return std::nullopt;
                }
                filter.isIn = true;
                filter.values = std::move(*list);
            } else {
                *error = {"PGRST100", "\"failed to parse filter (" + value + ")\"",
                          "only the eq, in and is.null operators are supported"};
                return std::nullopt;
            }
            query.m_filters.push_back(std::move(filter));
        }
    }
    return query;
}

// Filters on id and kind, with `eq.a` and `in.(x,y)`, give ` WHERE t."id" = $1 AND t."kind" IN
// ($2, $3)` for an empty vector; with one parameter already in it, numbering starts at $2.
std::string RestQuery::whereClause(PgParams &params) const
{
    std::vector<std::string> terms;
    for (const auto &filter : m_filters) {
        const std::string column = "t." + quoteIdentifier(filter.column);
        if (filter.isNull) {
            terms.push_back(column + " IS NULL");
            continue;
        }
        if (!filter.isIn) {
            params.push_back(filter.values.front());
            terms.push_back(column + " = $" + std::to_string(params.size()));
            continue;
        }
        // `IN ()` is not valid SQL, and leaving the term out would widen the statement to rows the
        // filter excludes. FALSE keeps the meaning that nothing matches.
        if (filter.values.empty()) {
            terms.push_back("FALSE");
            continue;
        }
        std::string list;
        for (const auto &value : filter.values) {
            params.push_back(value);
            list += (list.empty() ? "$" : ", $") + std::to_string(params.size());
        }
        terms.push_back(column + " IN (" + list + ")");
    }
    std::string clause;
    for (const auto &term : terms)
        clause += (clause.empty() ? " WHERE " : " AND ") + term;
    return clause;
}

// The limit and offset are bound as text, hence the cast to bigint. Each part appears only when
// asked for, so an offset can stand without a limit.
std::string RestQuery::orderAndPaging(PgParams &params) const
{
    std::string clause;
    for (const auto &term : m_order)
        clause += (clause.empty() ? " ORDER BY " : ", ") + term;
    if (m_limit) {
        params.push_back(*m_limit);
        clause += " LIMIT $" + std::to_string(params.size()) + "::bigint";
    }
    if (m_offset) {
        params.push_back(*m_offset);
        clause += " OFFSET $" + std::to_string(params.size()) + "::bigint";
    }
    return clause;
}

// Names come out in the order requested, each with the `t.` prefix, so the statement must use that
// alias.
std::string RestQuery::selectList() const
{
    const auto &columns = m_select.empty() ? m_table->columns : m_select;
    std::string list;
    for (const auto &column : columns)
        list += (list.empty() ? "t." : ", t.") + quoteIdentifier(column);
    return list;
}
