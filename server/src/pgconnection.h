#pragma once
// One libpq connection with bound-parameter execution. Every value reaches PostgreSQL as a
// parameter ($1, $2, ...); statements never carry outside text. Results keep the SQL state and
// the message parts PostgREST-shaped errors are made of.

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using PgParams = std::vector<std::optional<std::string>>;

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult *result) : m_result(result, &PQclear) {}

    bool ok() const;
    int rows() const { return m_result ? PQntuples(m_result.get()) : 0; }
    bool isNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) != 0; }
    std::string value(int row, int column) const;
    std::optional<std::string> optionalValue(int row, int column) const;
    long long integer(int row, int column) const;

    std::string sqlState() const { return field(PG_DIAG_SQLSTATE); }
    std::string message() const { return field(PG_DIAG_MESSAGE_PRIMARY); }
    std::optional<std::string> detail() const;
    std::optional<std::string> hint() const;

private:
    std::string field(int code) const;
    std::shared_ptr<PGresult> m_result;
};

// Thrown for failed statements so that a caller's transaction unwinds in one place.
struct PgError {
    std::string sqlState;
    std::string message;
    std::optional<std::string> detail;
    std::optional<std::string> hint;
};

class PgConnection {
public:
    explicit PgConnection(const std::string &conninfo);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    bool isOpen() const;
    std::string errorMessage() const;
    PGconn *handle() const { return m_conn; }

    PgResult exec(const std::string &sql, const PgParams &params = {});
    // libpq keeps its message buffer at the largest statement sent, for the connection's life: a
    // connection that sent a large one is closed rather than kept for reuse (PgPool).
    bool sentLargeStatement() const { return m_sentLarge; }
    // Like exec, but a failure throws PgError.
    PgResult run(const std::string &sql, const PgParams &params = {});
    // Runs a script of several statements (no parameters); used for the schema files only.
    PgResult script(const std::string &sql);

private:
    bool m_sentLarge = false;
    PGconn *m_conn = nullptr;
};
