/*
 * Turns request headers into a Caller or a reason for refusal. Both schemes extract their
 * credential the same way and end in fromAccessToken, which verifies the token and then its role
 * and subject. They differ without a token: bearer can answer with a default Caller, while
 * syncToken refuses.
 */
#include "requestauth.h"

#include "cryptoutil.h"

#include <chrono>

namespace {
std::optional<std::string> credentialAfter(const httplib::Request &req, const std::string &scheme)
{
    const std::string header = req.get_header_value("Authorization");
    // The header needs the scheme, a blank and at least one more character: for "Bearer" that is
    // 8, so "Bearer x" yields "x" and "Bearer " yields nothing.
    if (header.size() <= scheme.size() + 1)
        return std::nullopt;
    // The scheme is case-insensitive on the wire.
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != std::tolower(static_cast<unsigned char>(scheme[i])))
            return std::nullopt;
    if (header[scheme.size()] != ' ')
        return std::nullopt;
    return header.substr(scheme.size() + 1);
}
} // namespace

long long RequestAuth::nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool RequestAuth::hasValidApiKey(const httplib::Request &req) const
{
    return cryptoutil::constantTimeEquals(req.get_header_value("apikey"), m_config.publishableKey);
}

std::optional<Caller> RequestAuth::bearer(const httplib::Request &req, std::string *error) const
{
    const auto token = credentialAfter(req, "Bearer");
    if (!token) {
        // No header at all means a default Caller; a header with another scheme or no credential
        // is an error.
        if (req.has_header("Authorization")) {
            *error = "invalid JWT: Authorization header is malformed";
            return std::nullopt;
        }
        return Caller{};
    }
    // Compared before any JWT parsing, since the publishable key is accepted here in place of a
    // token. syncToken has no such step.
    if (cryptoutil::constantTimeEquals(*token, m_config.publishableKey))
        return Caller{};
    return fromAccessToken(*token, error);
}

std::optional<Caller> RequestAuth::syncToken(const httplib::Request &req, std::string *error) const
{
    const auto token = credentialAfter(req, "Token");
    if (!token) {
        *error = "Authentication required";
        return std::nullopt;
    }
    return fromAccessToken(*token, error);
}

std::optional<Caller> RequestAuth::fromAccessToken(const std::string &token, std::string *error) const
{
    const auto claims = m_jwt.verify(token, nowSeconds(), error);
    if (!claims)
        return std::nullopt;
    Caller caller;
    caller.role = claims->value("role").toString();
    caller.userId = claims->value("sub").toString();
    caller.email = claims->value("email").toString();
    caller.sessionId = claims->value("session_id").toString();
    caller.claims = *claims;
    // verify has already made sure that exp is a number.
    caller.expiresAt = static_cast<long long>(claims->value("exp").toDouble());
    // A good signature is not enough. toString gives an empty string for a missing or non-string
    // value, so a numeric sub is refused as well.
    if (caller.role != QLatin1String("authenticated") || caller.userId.isEmpty()) {
        *error = "invalid JWT: role or subject is missing";
        return std::nullopt;
    }
    return caller;
}
