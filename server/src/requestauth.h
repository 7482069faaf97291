#pragma once
// Checks the credentials a request carries: the `apikey` header (the publishable key), and either
// `Authorization: Bearer <access token or publishable key>` (backend endpoints) or
// `Authorization: Token <access token>` (sync endpoints).

#include "caller.h"
#include "jwt.h"
#include "serverconfig.h"

#include <httplib.h>

#include <optional>
#include <string>

class RequestAuth {
public:
    RequestAuth(const ServerConfig &config, const Jwt &jwt) : m_config(config), m_jwt(jwt) {}

    bool hasValidApiKey(const httplib::Request &req) const;
    // Nothing with the reason in `error` when the bearer is missing, forged or expired.
    std::optional<Caller> bearer(const httplib::Request &req, std::string *error) const;
    std::optional<Caller> syncToken(const httplib::Request &req, std::string *error) const;
    std::optional<Caller> fromAccessToken(const std::string &token, std::string *error) const;

    static long long nowSeconds();

private:
    const ServerConfig &m_config;
    const Jwt &m_jwt;
};
