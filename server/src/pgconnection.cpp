/*
 * Wraps libpq calls so that results free themselves and failures can surface as PgError. exec
 * hands back whatever came, failed or not; run and script check it and throw with the server's
 * state, message, detail and hint. A connection that failed to open still yields an object, so
 * callers ask isOpen first.
 */
#include "pgconnection.h"

namespace {
// A statement this large (text and parameters) grows libpq's message buffer past what an ordinary
// connection keeps.
constexpr size_t kLargeStatementBytes = 1024 * 1024;
} // namespace

bool PgResult::ok() const
{
    // libpq returns a null result when it could not send the command or ran out of memory, which
    // counts as failure.
    if (!m_result)
        return false;
    const auto status = PQresultStatus(m_result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PgResult::value(int row, int column) const
{
    // libpq gives an empty string for SQL NULL, so only isNull or optionalValue tells NULL from
    // empty text.
    const char *text = PQgetvalue(m_result.get(), row, column);
    return std::string(text, PQgetlength(m_result.get(), row, column));
}

std::optional<std::string> PgResult::optionalValue(int row, int column) const
{
    if (isNull(row, column))
        return std::nullopt;
    return value(row, column);
}

// NULL reads as 0; text that is not a number makes std::stoll throw a standard exception, not
// PgError.
long long PgResult::integer(int row, int column) const
{
    return isNull(row, column) ? 0 : std::stoll(value(row, column));
}

std::optional<std::string> PgResult::detail() const
{
    const char *text = m_result ? PQresultErrorField(m_result.get(), PG_DIAG_MESSAGE_DETAIL) : nullptr;
    return text ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<std::string> PgResult::hint() const
{
    const char *text = m_result ? PQresultErrorField(m_result.get(), PG_DIAG_MESSAGE_HINT) : nullptr;
    return text ? std::optional<std::string>(text) : std::nullopt;
}

std::string PgResult::field(int code) const
{
    const char *text = m_result ? PQresultErrorField(m_result.get(), code) : nullptr;
    return text ? std::string(text) : std::string();
}

PgConnection::PgConnection(const std::string &conninfo) : m_conn(PQconnectdb(conninfo.c_str())) {}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool PgConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

std::string PgConnection::errorMessage() const
{
    return m_conn ? PQerrorMessage(m_conn) : "no connection";
}

PgResult PgConnection::exec(const std::string &sql, const PgParams &params)
{
    // These pointers borrow the strings in `params`, which must stay unchanged until PQexecParams
    // returns. A nullptr entry is sent as SQL NULL.
    std::vector<const char *> values;
    values.reserve(params.size());
    size_t bytes = sql.size();
    for (const auto &p : params) {
        values.push_back(p ? p->c_str() : nullptr);
        bytes += p ? p->size() : 0;
    }
    // Once set it stays set. 600 KiB of SQL with 500 KiB of parameters makes 1100 KiB, which
    // reaches the 1024 KiB mark though neither does alone.
    m_sentLarge = m_sentLarge || bytes >= kLargeStatementBytes;
    // Without types the server infers them; the final 0 asks for results as text, which value()
    // and integer() rely on.
    return PgResult(PQexecParams(m_conn, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
}

PgResult PgConnection::run(const std::string &sql, const PgParams &params)
{
    PgResult result = exec(sql, params);
    if (!result.ok()) {
        std::string message = result.message();
        // With no result there is no message field either, so the text comes from the connection.
        if (message.empty())
            message = errorMessage();
        std::string state = result.sqlState();
        // A broken connection has no SQL state; PostgREST answers such failures as 08000-class errors.
        if (state.empty())
            state = "08006";
        throw PgError{state, message, result.detail(), result.hint()};
    }
    return result;
}

PgResult PgConnection::script(const std::string &sql)
{
    // PQexec accepts several statements in one string, which PQexecParams does not; it returns
    // only the last result.
    PgResult result(PQexec(m_conn, sql.c_str()));
    if (!result.ok())
        throw PgError{result.sqlState(), result.message().empty() ? errorMessage() : result.message(),
                      result.detail(), result.hint()};
    return result;
}
