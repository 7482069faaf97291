#pragma once
// A transaction run as the caller, the way PostgREST runs each request: the role switches to
// `anon` or `authenticated` and `request.jwt.claims` holds the token's claims, so that auth.uid()
// and row-level security see the caller. Rolls back unless committed.

#include "caller.h"
#include "pgconnection.h"

class CallerTransaction {
public:
    CallerTransaction(PgConnection &conn, const Caller &caller);
    ~CallerTransaction();
    CallerTransaction(const CallerTransaction &) = delete;
    CallerTransaction &operator=(const CallerTransaction &) = delete;

    void commit();

private:
    PgConnection &m_conn;
    bool m_open = false;
};
