#pragma once
// HS256 JSON Web Tokens: the access tokens the auth endpoints issue and every other endpoint checks.
// Only HS256 is accepted; a token whose header names any other algorithm is refused.

#include <QJsonObject>

#include <optional>
#include <string>

class Jwt {
public:
    explicit Jwt(std::string secret) : m_secret(std::move(secret)) {}

    std::string sign(const QJsonObject &claims) const;
    // The claims of a well-signed, unexpired token; otherwise nothing, with the reason in `error`.
    std::optional<QJsonObject> verify(const std::string &token, long long nowSeconds, std::string *error) const;

private:
    std::string m_secret;
};
