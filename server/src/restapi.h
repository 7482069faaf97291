#pragma once
// REST over the two synced tables (/rest/v1/<table>), the remote procedures (/rest/v1/rpc/<name>)
// and the edge function `delete_account` (/functions/v1/delete_account). Every table statement and
// procedure runs as the caller, so row-level security alone decides which rows a caller reaches.

#include "pgpool.h"
#include "requestauth.h"

#include <httplib.h>

class RestApi {
public:
    RestApi(PgPool &pool, const RequestAuth &auth) : m_pool(pool), m_auth(auth) {}

    void select(const httplib::Request &req, httplib::Response &res);
    void insert(const httplib::Request &req, httplib::Response &res);
    void update(const httplib::Request &req, httplib::Response &res);
    void remove(const httplib::Request &req, httplib::Response &res);
    void rpc(const httplib::Request &req, httplib::Response &res);
    void function(const httplib::Request &req, httplib::Response &res);

private:
    // The caller of a REST request, or nothing after answering 401.
    std::optional<Caller> admit(const httplib::Request &req, httplib::Response &res) const;
    // Runs a table write as the caller; answers with the rows written when asked for them, else no content.
    void write(httplib::Response &res, const Caller &caller, const std::string &sql, const PgParams &params,
               int status, bool representation);

    PgPool &m_pool;
    const RequestAuth &m_auth;
};
