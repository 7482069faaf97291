#pragma once
// The PostgREST query subset the app sends: `select` (with or without blanks), filters `eq.` and
// `in.(...)` (double-quoted values with backslash escapes), `order`, `limit`, `offset`,
// `on_conflict` and `columns`. Parsing checks every name against the table's columns and turns
// every value into a bound parameter.

#include "pgconnection.h"
#include "tables.h"

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

class RestQuery {
public:
    struct Filter {
        std::string column;
        bool isIn = false;
        // "is.null": no values.
        bool isNull = false;
        std::vector<std::string> values;
    };

    struct Error {
        std::string code;
        std::string message;
        std::optional<std::string> details;
    };

    // Nothing, with `error` set, when a parameter is malformed or names an unknown column.
    static std::optional<RestQuery> parse(const TableInfo &table, const httplib::Params &params, Error *error);
    // The values of one `in.(...)` list, or nothing when the list is malformed.
    static std::optional<std::vector<std::string>> parseInList(const std::string &text);

    // " WHERE t.col = $n AND ..." (or empty), appending the values to `params`.
    std::string whereClause(PgParams &params) const;
    // " ORDER BY ... LIMIT $n OFFSET $m" as far as asked for.
    std::string orderAndPaging(PgParams &params) const;
    // The quoted column list for `select`, every column when none was named.
    std::string selectList() const;

    const std::vector<std::string> &columnsParam() const { return m_columns; }
    const std::vector<std::string> &onConflict() const { return m_onConflict; }
    const TableInfo &table() const { return *m_table; }

private:
    const TableInfo *m_table = nullptr;
    std::vector<std::string> m_select;
    std::vector<Filter> m_filters;
    std::vector<std::string> m_order;
    std::optional<std::string> m_limit;
    std::optional<std::string> m_offset;
    std::vector<std::string> m_onConflict;
    std::vector<std::string> m_columns;
};

std::string quoteIdentifier(const std::string &name);
