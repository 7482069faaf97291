/*
 * Opens a transaction, switches to the caller's role and publishes the claims as settings; queries
 * made on the connection until commit() or destruction run as that caller.
 */
#include "callertransaction.h"

#include <QJsonDocument>

CallerTransaction::CallerTransaction(PgConnection &conn, const Caller &caller) : m_conn(conn)
{
    m_conn.run("BEGIN");
    m_open = true;
    // Role names come from this fixed choice, never from the token's text.
    m_conn.run(caller.isAuthenticated() ? "SET LOCAL ROLE authenticated" : "SET LOCAL ROLE anon");
    const std::string claims = caller.isAuthenticated()
        ? QJsonDocument(caller.claims).toJson(QJsonDocument::Compact).toStdString()
        : std::string(R"({"role":"anon"})");
    // The `true` arguments limit the settings to this transaction, as SET LOCAL does for the role.
    m_conn.run("SELECT set_config('request.jwt.claims', $1, true), set_config('request.jwt.claim.sub', $2, true), "
               "set_config('request.jwt.claim.role', $3, true)",
               {claims, caller.userId.toStdString(), caller.role.toStdString()});
}

CallerTransaction::~CallerTransaction()
{
    if (m_open)
        m_conn.exec("ROLLBACK");
}

void CallerTransaction::commit()
{
    // m_open is cleared only after COMMIT, so if that throws the destructor still rolls back.
    m_conn.run("COMMIT");
    m_open = false;
}
