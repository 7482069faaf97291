/*
 * Answers the account endpoints over HTTP: registration, token grants, mailed links, a test
 * provider page, logout and the signed-in user's own record. Handlers check the shape of the
 * request, borrow a pooled connection, and group related writes between BEGIN and COMMIT. Secrets
 * reach the tables as SHA-256 hashes and are traded along a chain: verify turns a mailed token
 * into a session or a one-time code, pkceGrant turns a code into a session, and refreshGrant turns
 * a refresh token into its successor. New sessions come from issueSession, and signedIn checks the
 * session row behind an access token.
 */
#include "authapi.h"

#include "cryptoutil.h"
#include "httpreply.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The two weak_password messages spell out the 6, so they have to change together with this value.
constexpr int kMinPasswordLength = 6;
constexpr int kRefreshTokenBytes = 24;
constexpr int kCodeBytes = 24;
// Both lifetimes are PostgreSQL interval text, bound as $2::interval in the queries, so they must
// stay in a form the database can parse.
constexpr const char *kCodeLifetime = "10 minutes";
// Applies to sign-up confirmations as well as recovery links, because verify uses it for both
// token types.
constexpr const char *kRecoveryLifetime = "1 hour";
// Metadata and the address are copied into every access token, and a token must fit the request
// header limit (8 KiB a line here and in common proxies) with room to spare. Compact JSON bytes.
constexpr int kMaxUserMetadataBytes = 4096;
constexpr size_t kMaxEmailLength = 254;
// Matched exactly and case-sensitively, so "Google" is refused. The same strings are stored as the
// provider in the identities table.
const QStringList kProviders{"google", "apple"};

std::string normalizedEmail(const QJsonValue &value)
{
    return value.toString().trimmed().toLower().toStdString();
}

// A shape check only; it does not prove that the address exists. It wants one '@' with something
// on both sides: "a@b" passes (at = 1, size 3), "@b" fails on at > 0, "a@" fails because at + 1
// equals the size, and "a@b@c" fails on the second search.
bool validEmail(const std::string &email)
{
    const auto at = email.find('@');
    return email.size() <= kMaxEmailLength && at != std::string::npos && at > 0 && at + 1 < email.size()
        && email.find(' ') == std::string::npos
        && email.find('@', at + 1) == std::string::npos;
}

// Text that is not a JSON object gives an empty object rather than an error, so callers see
// missing keys.
QJsonObject parseJson(const std::string &text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Computes the challenge that belongs to a PKCE verifier, for comparison with the one stored when
// the flow began. Only the lower-case "plain" returns the verifier itself; any other method name
// is handled as SHA-256, which is why callers store the name through lowerMethod.
std::string challengeOf(const std::string &verifier, const std::string &method)
{
    if (method == "plain")
        return verifier;
    unsigned char digest[32];
    // The S256 challenge is the base64url form of the 32 raw digest bytes, not of their hex text,
    // so the 64 hex digits are turned back into bytes first. For i = 1 the digits at positions 2
    // and 3 are read, and "ff" there becomes 255.
    const std::string hex = cryptoutil::sha256Hex(verifier);
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<unsigned char>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
    return cryptoutil::base64UrlEncode(std::string(reinterpret_cast<const char *>(digest), 32));
}

std::string withQuery(const std::string &redirect, const std::string &key, const std::string &value)
{
    const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
    return redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + key + "=" + encoded;
}

// The quote characters are replaced too, because authorizePage puts request values inside
// double-quoted attributes, where a bare quote would end the value early.
std::string htmlEscape(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

void metadataTooLarge(httplib::Response &res)
{
    httpreply::authError(res, 422, "validation_failed",
                         "User metadata must not exceed " + std::to_string(kMaxUserMetadataBytes) + " bytes");
}

// The limit in signup is measured on this form, since it has no blanks to inflate the count.
std::string compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

void providerNotEnabled(httplib::Response &res)
{
    httpreply::authError(res, 400, "validation_failed", "Unsupported provider: provider is not enabled");
}

// Clients may send "S256" or "s256"; the comparisons in this code and the stored value use lower
// case.
std::string lowerMethod(const std::string &method)
{
    return QString::fromStdString(method).toLower().toStdString();
}
} // namespace

// On false the response is already filled in, so the caller must return without writing to it.
// jsonBody and signedIn follow the same contract with an empty optional.
bool AuthApi::checkApiKey(const httplib::Request &req, httplib::Response &res) const
{
    if (m_auth.hasValidApiKey(req))
        return true;
    httpreply::missingApiKey(res, req);
    return false;
}

// The key is checked before the body is parsed, so a request without a key gets the key error even
// when its JSON is broken too.
std::optional<QJsonObject> AuthApi::jsonBody(const httplib::Request &req, httplib::Response &res) const
{
    if (!checkApiKey(req, res))
        return std::nullopt;
    bool ok = false;
    QJsonObject body = httpreply::parseObject(req.body, &ok);
    if (!ok) {
        httpreply::authError(res, 400, "bad_json", "Could not parse request body as JSON");
        return std::nullopt;
    }
    return body;
}

// Resolves the bearer token to a caller whose session still exists. A missing or bad token answers
// 401, while a good token for a deleted session answers 403.
std::optional<Caller> AuthApi::signedIn(const httplib::Request &req, httplib::Response &res, PgConnection &conn) const
{
    std::string error;
    auto caller = m_auth.bearer(req, &error);
    if (!caller || !caller->isAuthenticated()) {
        httpreply::authError(res, 401, "bad_jwt", error.empty() ? "This endpoint requires a valid Bearer token" : error);
        return std::nullopt;
    }
    // An access token stays valid by signature until it expires, so this row is what makes a
    // logout take effect at once. The user id is matched as well, so a session id only counts
    // together with its owner.
    const PgResult session = conn.run("SELECT 1 FROM auth.sessions WHERE id = $1::uuid AND user_id = $2::uuid",
                                      {caller->sessionId.toStdString(), caller->userId.toStdString()});
    if (session.rows() == 0) {
        httpreply::authError(res, 403, "session_not_found", "Session from session_id claim in JWT does not exist");
        return std::nullopt;
    }
    return caller;
}

bool AuthApi::redirectAllowed(const std::string &redirect) const
{
    const std::string base = redirect.substr(0, redirect.find_first_of("?#"));
    return std::find(m_config.allowedRedirects.begin(), m_config.allowedRedirects.end(), base)
        != m_config.allowedRedirects.end();
}

// Builds the user object that clients receive, in a single query. An unknown id gives an empty
// object. Run on the connection of an open transaction, it also sees that transaction's
// uncommitted rows, which signup and issueSession depend on.
QJsonObject AuthApi::userJson(PgConnection &conn, const std::string &userId) const
{
    // json_agg over no rows yields NULL, so coalesce turns a user without identities into an empty
    // array. The cast to text lets parseJson read the result as one string.
    const PgResult result = conn.run(
        "SELECT json_build_object('id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email, "
        "'phone', '', 'email_confirmed_at', u.email_confirmed_at, 'confirmed_at', u.email_confirmed_at, "
        "'last_sign_in_at', u.last_sign_in_at, 'app_metadata', u.raw_app_meta_data, "
        "'user_metadata', u.raw_user_meta_data, 'identities', coalesce((SELECT json_agg(json_build_object("
        "'identity_id', i.id, 'id', i.provider_id, 'user_id', i.user_id, 'identity_data', i.identity_data, "
        "'provider', i.provider, 'email', i.identity_data ->> 'email', 'last_sign_in_at', i.created_at, "
        "'created_at', i.created_at, 'updated_at', i.created_at) ORDER BY i.created_at) "
        "FROM auth.identities i WHERE i.user_id = u.id), '[]'::json), 'created_at', u.created_at, "
        "'updated_at', u.updated_at, 'is_anonymous', false)::text FROM auth.users u WHERE u.id = $1::uuid",
        {userId});
    return result.rows() ? parseJson(result.value(0, 0)) : QJsonObject();
}

// Issues an access token and a refresh token. An empty sessionId opens a new session; a given one
// is continued, as refreshGrant does. It writes several rows without a transaction of its own, so
// callers open one first and commit before they answer; otherwise a failure halfway could leave a
// session without a refresh token.
QJsonObject AuthApi::issueSession(PgConnection &conn, const std::string &userId, const std::string &method,
                                  std::string sessionId) const
{
    // Only a new session counts as a sign-in; a refresh leaves last_sign_in_at alone.
    if (sessionId.empty()) {
        sessionId = cryptoutil::randomUuid();
        conn.run("INSERT INTO auth.sessions (id, user_id) VALUES ($1::uuid, $2::uuid)", {sessionId, userId});
        conn.run("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1::uuid", {userId});
    }
    // The plain token exists only in the reply. The table gets its hash, so later lookups must
    // hash what the client presents in the same way.
    const std::string refreshToken = cryptoutil::randomToken(kRefreshTokenBytes);
    conn.run("INSERT INTO auth.refresh_tokens (token_hash, session_id, user_id) VALUES ($1, $2::uuid, $3::uuid)",
             {cryptoutil::sha256Hex(refreshToken), sessionId, userId});
    // Read after the update above, so the user in the reply already shows the new last_sign_in_at.
    const QJsonObject user = userJson(conn, userId);
    const long long now = RequestAuth::nowSeconds();
    // The same value goes into the exp claim and the reply's expires_at, so the client's clock
    // arithmetic agrees with the token. With now = 1000 and a lifetime of 3600, both say 4600.
    const long long expiresAt = now + m_config.accessTokenSeconds;
    // The claims are a snapshot: a later metadata change reaches the client's token only when a
    // new one is issued, for example by a refresh.
    const QJsonObject claims{
        {"aud", "authenticated"},
        {"exp", static_cast<double>(expiresAt)},
        {"iat", static_cast<double>(now)},
        {"iss", "brindlewick-server/auth/v1"},
        {"sub", QString::fromStdString(userId)},
        {"email", user.value("email")},
        {"phone", ""},
        {"app_metadata", user.value("app_metadata")},
        {"user_metadata", user.value("user_metadata")},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", QJsonArray{QJsonObject{{"method", QString::fromStdString(method)}, {"timestamp", static_cast<double>(now)}}}},
        {"session_id", QString::fromStdString(sessionId)},
        {"is_anonymous", false},
    };
    return QJsonObject{{"access_token", QString::fromStdString(m_jwt.sign(claims))},
                       {"token_type", "bearer"},
                       {"expires_in", m_config.accessTokenSeconds},
                       {"expires_at", static_cast<double>(expiresAt)},
                       {"refresh_token", QString::fromStdString(refreshToken)},
                       {"user", user}};
}

// Registers an address with a password. With m_confirmEmail off the reply is a session; with it on
// the reply is the bare user object, and sign-in has to wait for the mailed link.
void AuthApi::signup(const httplib::Request &req, httplib::Response &res)
{
    if (!checkApiKey(req, res))
        return;
    bool ok = false;
    const QJsonObject body = httpreply::parseObject(req.body, &ok);
    const std::string email = normalizedEmail(body.value("email"));
    const std::string password = body.value("password").toString().toStdString();
    // A body that is not JSON and an address of the wrong shape share this answer, so ok is tested
    // only here.
    if (!ok || !validEmail(email)) {
        httpreply::authError(res, 400, "validation_failed", "Unable to validate email address: invalid format");
        return;
    }
    if (password.size() < static_cast<size_t>(kMinPasswordLength)) {
        httpreply::authError(res, 422, "weak_password", "Password should be at least 6 characters.");
        return;
    }
    // A missing or non-object data becomes "{}", 2 bytes, so the column receives an object in
    // either case. Exactly 4096 bytes still pass; 4097 are refused.
    const std::string metadata = compactJson(body.value("data").toObject());
    if (metadata.size() > static_cast<size_t>(kMaxUserMetadataBytes)) {
        metadataTooLarge(res);
        return;
    }
    // Hashed before a connection is borrowed, so the deliberate work of password hashing does not
    // hold one from the pool.
    const std::string hash = m_hasher.hash(password);
    try {
        auto conn = m_pool.acquire();
        conn->run("BEGIN");
        if (conn->run("SELECT 1 FROM auth.users WHERE email = $1 FOR UPDATE", {email}).rows() > 0) {
            conn->run("ROLLBACK");
            httpreply::authError(res, 422, "user_already_exists", "User already registered");
            return;
        }
        const std::string userId = cryptoutil::randomUuid();
        const bool confirm = m_confirmEmail;
        // A NULL email_confirmed_at marks the address as unconfirmed; passwordGrant refuses such
        // accounts until verify fills it in.
        conn->run("INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_app_meta_data, "
                  "raw_user_meta_data) VALUES ($1::uuid, $2, $3, CASE WHEN $5 THEN NULL ELSE now() END, "
                  "'{\"provider\":\"email\",\"providers\":[\"email\"]}', $4::jsonb)",
                  {userId, email, hash, metadata, confirm ? "true" : "false"});
        // An email identity uses the user's id as provider_id, unlike the test provider's
        // identities, which use the address. The user, this row and what follows are committed
        // together.
        conn->run("INSERT INTO auth.identities (id, user_id, provider, provider_id, identity_data) VALUES "
                  "($1::uuid, $2::uuid, 'email', $2, jsonb_build_object('sub', $2::text, 'email', $3::text, "
                  "'email_verified', false))",
                  {cryptoutil::randomUuid(), userId, email});
        if (confirm) {
            // No session: the user is answered as is, and the address confirms itself through the link.
            mailLink(*conn, userId, email, "signup", mailRedirect(req, body), body);
            QJsonObject user = userJson(*conn, userId);
            user.insert("confirmation_sent_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            conn->run("COMMIT");
            httpreply::json(res, 200, user);
            return;
        }
        const QJsonObject session = issueSession(*conn, userId, "password");
        conn->run("COMMIT");
        httpreply::json(res, 200, session);
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}

// The query parameter wins over the body field. A missing or disallowed target is not an error:
// the first configured redirect takes its place, so allowedRedirects must have at least one entry.
std::string AuthApi::mailRedirect(const httplib::Request &req, const QJsonObject &body) const
{
    std::string redirect = req.get_param_value("redirect_to");
    if (redirect.empty())
        redirect = body.value("redirect_to").toString().toStdString();
    if (redirect.empty() || !redirectAllowed(redirect))
        redirect = m_config.allowedRedirects.front();
    return redirect;
}

// Stores a one-time token and mails the link that redeems it. It runs on the caller's connection,
// so within signup the token row is committed or rolled back together with the new user.
void AuthApi::mailLink(PgConnection &conn, const std::string &userId, const std::string &email, const std::string &type,
                       const std::string &redirect, const QJsonObject &body)
{
    const std::string challenge = body.value("code_challenge").toString().toStdString();
    const std::string method = lowerMethod(body.value("code_challenge_method").toString("s256").toStdString());
    const std::string token = cryptoutil::randomToken(kCodeBytes);
    // Without a challenge the column is NULL, and verify reads that as a request for the session
    // itself instead of a code. The token is stored only as a hash; its plain form travels in the
    // mail.
    conn.run("INSERT INTO auth.one_time_tokens (token_hash, user_id, token_type, redirect_to, code_challenge, "
             "code_challenge_method) VALUES ($1, $2::uuid, $3, $4, $5, $6)",
             {cryptoutil::sha256Hex(token), userId, type, redirect,
              challenge.empty() ? std::nullopt : std::optional<std::string>(challenge), method});
    // From the configured address, never the request's Host header: whoever asks for the
    // mail could otherwise point its link at their own server and collect the token.
    std::string link = m_config.siteUrl + "/auth/v1/verify";
    // Gives "...verify?token=T&type=signup&redirect_to=..." with the redirect percent-encoded, so
    // its own '?' and '&' do not split the link.
    link = withQuery(withQuery(withQuery(link, "token", token), "type", type), "redirect_to", redirect);
    m_mail.send(QJsonObject{{"to", QString::fromStdString(email)},
                            {"type", QString::fromStdString(type)},
                            {"link", QString::fromStdString(link)}});
}

// Picks the grant by the grant_type parameter. The three grant methods let a PgError escape, and
// the catch here turns it into a 500 for all of them.
void AuthApi::token(const httplib::Request &req, httplib::Response &res)
{
    const std::optional<QJsonObject> admitted = jsonBody(req, res);
    if (!admitted)
        return;
    const QJsonObject &body = *admitted;
    const std::string grant = req.get_param_value("grant_type");
    try {
        if (grant == "password")
            passwordGrant(body, res);
        else if (grant == "refresh_token")
            refreshGrant(body, res);
        else if (grant == "pkce")
            pkceGrant(body, res);
        else
            httpreply::authError(res, 400, "unsupported_grant_type", "unsupported_grant_type");
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}

// Signs in with address and password. An unknown address, an account without a password and a
// wrong password get the same answer.
void AuthApi::passwordGrant(const QJsonObject &body, httplib::Response &res)
{
    const std::string email = normalizedEmail(body.value("email"));
    const std::string password = body.value("password").toString().toStdString();
    auto conn = m_pool.acquire();
    const PgResult found = conn->run(
        "SELECT id::text, encrypted_password, email_confirmed_at IS NOT NULL FROM auth.users WHERE email = $1",
        {email});
    // Accounts made by the test provider have a NULL password, so they are not known here until
    // updateUser sets one.
    const bool known = found.rows() == 1 && !found.isNull(0, 1);
    // The hash runs for unknown addresses too, so timing does not tell which addresses exist.
    static const std::string kDummy = PasswordHasher().hash("not-a-password");
    const bool matches = m_hasher.verify(password, known ? found.value(0, 1) : kDummy);
    if (!known || !matches) {
        httpreply::authError(res, 400, "invalid_credentials", "Invalid login credentials");
        return;
    }
    // Only a sign-up under the confirm-email setting leaves an address unconfirmed.
    if (found.value(0, 2) != "t") {
        httpreply::authError(res, 400, "email_not_confirmed", "Email not confirmed");
        return;
    }
    // The lookups above needed no transaction; this one covers only the rows that issueSession
    // writes.
    conn->run("BEGIN");
    const QJsonObject session = issueSession(*conn, found.value(0, 0), "password");
    conn->run("COMMIT");
    httpreply::json(res, 200, session);
}

// Trades a refresh token for a new pair within the same session. Each token works once: the old
// row is kept and marked revoked, which allows a reused token to be told apart from an unknown
// one.
void AuthApi::refreshGrant(const QJsonObject &body, httplib::Response &res)
{
    const std::string token = body.value("refresh_token").toString().toStdString();
    auto conn = m_pool.acquire();
    conn->run("BEGIN");
    // FOR UPDATE makes two requests with the same token take turns. The second waits for the first
    // to commit, then reads revoked as true and is refused; without the lock both could receive a
    // successor.
    const PgResult found = conn->run(
        "SELECT session_id::text, user_id::text, revoked FROM auth.refresh_tokens WHERE token_hash = $1 FOR UPDATE",
        {cryptoutil::sha256Hex(token)});
    if (token.empty() || found.rows() == 0) {
        conn->run("ROLLBACK");
        httpreply::authError(res, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
        return;
    }
    if (found.value(0, 2) == "t") {
        conn->run("ROLLBACK");
        httpreply::authError(res, 400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
        return;
    }
    // Revoking the old token and storing its successor share one transaction, so a failure in
    // between does not leave the client with neither.
    conn->run("UPDATE auth.refresh_tokens SET revoked = true WHERE token_hash = $1", {cryptoutil::sha256Hex(token)});
    const QJsonObject session = issueSession(*conn, found.value(0, 1), "token_refresh", found.value(0, 0));
    conn->run("COMMIT");
    httpreply::json(res, 200, session);
}

// Trades a one-time code, made by verify or authorizeConsent, for a session, provided the client
// can show the verifier behind the stored challenge.
void AuthApi::pkceGrant(const QJsonObject &body, httplib::Response &res)
{
    const std::string code = body.value("auth_code").toString().toStdString();
    const std::string verifier = body.value("code_verifier").toString().toStdString();
    auto conn = m_pool.acquire();
    conn->run("BEGIN");
    // Deleting with RETURNING finds and spends the code in one statement, so of two simultaneous
    // requests only one gets the row. A code older than 10 minutes does not match and is reported
    // as not found.
    const PgResult found = conn->run(
        "DELETE FROM auth.flow_state WHERE code_hash = $1 AND created_at > now() - $2::interval "
        "RETURNING user_id::text, code_challenge, code_challenge_method, authentication_method",
        {cryptoutil::sha256Hex(code), kCodeLifetime});
    if (code.empty() || found.rows() == 0) {
        conn->run("COMMIT");
        httpreply::authError(res, 404, "flow_state_not_found", "invalid flow state, no valid flow state found");
        return;
    }
    if (verifier.empty()
        || !cryptoutil::constantTimeEquals(challengeOf(verifier, found.value(0, 2)), found.value(0, 1))) {
        // The code is spent either way: a wrong verifier must not get a second guess.
        conn->run("COMMIT");
        httpreply::authError(res, 400, "bad_code_verifier",
                             "code challenge does not match previously saved code verifier");
        return;
    }
    // The last column says how the flow began: "recovery", "signup" or "oauth". It ends up as the
    // method in the token's amr claim.
    const QJsonObject session = issueSession(*conn, found.value(0, 0), found.value(0, 3));
    conn->run("COMMIT");
    httpreply::json(res, 200, session);
}

// Mails a recovery link if the address has an account. Only a malformed request or a database
// failure changes the answer.
void AuthApi::recover(const httplib::Request &req, httplib::Response &res)
{
    if (!checkApiKey(req, res))
        return;
    bool ok = false;
    const QJsonObject body = httpreply::parseObject(req.body, &ok);
    const std::string email = normalizedEmail(body.value("email"));
    if (!ok || !validEmail(email)) {
        httpreply::authError(res, 400, "validation_failed", "Unable to validate email address: invalid format");
        return;
    }
    const std::string redirect = mailRedirect(req, body);
    try {
        auto conn = m_pool.acquire();
        const PgResult found = conn->run("SELECT id::text FROM auth.users WHERE email = $1", {email});
        // The answer is the same for unknown addresses, so it does not reveal who has an account.
        if (found.rows() == 1)
            mailLink(*conn, found.value(0, 0), email, "recovery", redirect, body);
        httpreply::json(res, 200, QJsonObject());
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}

// Opened from a mailed link, which carries no API key, so none is checked: the token is the proof.
// It ends in a redirect to the app, carrying either a code or the session.
void AuthApi::verify(const httplib::Request &req, httplib::Response &res)
{
    const std::string token = req.get_param_value("token");
    // A recovery link, or the confirmation of a sign-up (the confirm-email setting).
    const std::string type = req.get_param_value("type");
    if ((type != "recovery" && type != "signup") || token.empty()) {
        httpreply::authError(res, 400, "validation_failed", "Verify requires a recovery token");
        return;
    }
    try {
        auto conn = m_pool.acquire();
        conn->run("BEGIN");
        // The delete makes the link work once. The type has to match the stored one, so a sign-up
        // token cannot be spent as a recovery token.
        const PgResult found =
            conn->run("DELETE FROM auth.one_time_tokens WHERE token_hash = $1 AND token_type = $3 "
                      "AND created_at > now() - $2::interval RETURNING user_id::text, redirect_to, code_challenge, "
                      "code_challenge_method",
                      {cryptoutil::sha256Hex(token), kRecoveryLifetime, type});
        if (found.rows() == 0) {
            conn->run("COMMIT");
            httpreply::authError(res, 403, "otp_expired", "Email link is invalid or has expired");
            return;
        }
        // coalesce keeps the first confirmation time if the address was already confirmed.
        if (type == "signup")
            conn->run("UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()) "
                      "WHERE id = $1::uuid",
                      {found.value(0, 0)});
        // The target stored with the token is used; the redirect_to in the link itself is not read
        // here.
        const std::string redirect = found.value(0, 1);
        // The client sent a challenge, so it gets a short-lived code that is useless without its
        // verifier. The challenge and method move on to flow_state, where pkceGrant checks them.
        if (!found.isNull(0, 2)) {
            const std::string code = cryptoutil::randomToken(kCodeBytes);
            conn->run("INSERT INTO auth.flow_state (code_hash, user_id, code_challenge, code_challenge_method, "
                      "authentication_method) VALUES ($1, $2::uuid, $3, $4, $5)",
                      {cryptoutil::sha256Hex(code), found.value(0, 0), found.value(0, 2), found.value(0, 3), type});
            conn->run("COMMIT");
            res.set_redirect(withQuery(redirect, "code", code), 303);
            return;
        }
        const QJsonObject session = issueSession(*conn, found.value(0, 0), type);
        conn->run("COMMIT");
        // Without a challenge the tokens go into the URL fragment, which browsers do not send to
        // the server of the target page.
        QUrlQuery fragment;
        fragment.addQueryItem("access_token", session.value("access_token").toString());
        // Format 'f' with no decimals writes the whole number, such as 1700000000; the default
        // format would shorten it to 1.7e+09.
        fragment.addQueryItem("expires_at", QString::number(session.value("expires_at").toDouble(), 'f', 0));
        fragment.addQueryItem("expires_in", QString::number(m_config.accessTokenSeconds));
        fragment.addQueryItem("refresh_token", session.value("refresh_token").toString());
        fragment.addQueryItem("token_type", "bearer");
        fragment.addQueryItem("type", QString::fromStdString(type));
        res.set_redirect(redirect + "#" + fragment.toString(QUrl::FullyEncoded).toStdString(), 303);
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}

// Shows the test provider's sign-in form. The checked request values travel on as hidden fields,
// so authorizeConsent receives them without any state on the server.
void AuthApi::authorizePage(const httplib::Request &req, httplib::Response &res)
{
    const std::string provider = req.get_param_value("provider");
    const std::string redirect = req.get_param_value("redirect_to");
    const std::string challenge = req.get_param_value("code_challenge");
    const std::string method = lowerMethod(req.get_param_value("code_challenge_method"));
    if (!m_config.testMode || !kProviders.contains(QString::fromStdString(provider))) {
        providerNotEnabled(res);
        return;
    }
    // Unlike mailLink, nothing is assumed for a missing challenge method: an empty one is refused.
    if (!redirectAllowed(redirect) || req.get_param_value("flow_type") != "pkce" || challenge.empty()
        || (method != "s256" && method != "plain")) {
        httpreply::authError(res, 400, "validation_failed",
                             "authorize needs flow_type=pkce, a code_challenge and an allowed redirect_to");
        return;
    }
    // The server stands in for the provider's sign-in page: the test enters an address and the
    // browser is sent back to the app with a one-time code.
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign in with " + htmlEscape(provider)
        + "</title></head><body><h1>Sign in with " + htmlEscape(provider)
        + " (local test provider)</h1><form method=\"post\" action=\"/auth/v1/authorize\">"
          "<input type=\"hidden\" name=\"provider\" value=\"" + htmlEscape(provider) + "\">"
          "<input type=\"hidden\" name=\"redirect_to\" value=\"" + htmlEscape(redirect) + "\">"
          "<input type=\"hidden\" name=\"code_challenge\" value=\"" + htmlEscape(challenge) + "\">"
          "<input type=\"hidden\" name=\"code_challenge_method\" value=\"" + htmlEscape(method) + "\">"
          "<label>Email <input type=\"email\" name=\"email\" required></label>"
          "<button type=\"submit\">Continue</button></form></body></html>";
    res.status = 200;
    res.set_content(page, "text/html; charset=utf-8");
}

// Takes the submitted form, finds or creates the user and returns to the app with a one-time code.
// The fields are checked again, because a post can arrive without the page having been shown.
void AuthApi::authorizeConsent(const httplib::Request &req, httplib::Response &res)
{
    const std::string provider = req.get_param_value("provider");
    const std::string redirect = req.get_param_value("redirect_to");
    const std::string challenge = req.get_param_value("code_challenge");
    const std::string method = lowerMethod(req.get_param_value("code_challenge_method"));
    const std::string email = QString::fromStdString(req.get_param_value("email")).trimmed().toLower().toStdString();
    // The page signs in whoever it is given: only tests may have it.
    if (!m_config.testMode) {
        providerNotEnabled(res);
        return;
    }
    if (!kProviders.contains(QString::fromStdString(provider)) || !redirectAllowed(redirect) || challenge.empty()
        || (method != "s256" && method != "plain") || !validEmail(email)) {
        httpreply::authError(res, 400, "validation_failed", "The sign-in form is incomplete");
        return;
    }
    try {
        auto conn = m_pool.acquire();
        conn->run("BEGIN");
        // The second column is true for an account with a password or with an email identity, so a
        // sign-up that is still unconfirmed counts as well. FOR UPDATE OF u locks the user row
        // until the commit, so its provider list cannot change in between.
        PgResult found = conn->run("SELECT u.id::text, u.encrypted_password IS NOT NULL OR EXISTS (SELECT 1 FROM "
                                   "auth.identities i WHERE i.user_id = u.id AND i.provider = 'email') "
                                   "FROM auth.users u WHERE u.email = $1 FOR UPDATE OF u",
                                   {email});
        // A password account is its owner's alone: the page must not hand it to whoever types the address.
        if (found.rows() == 1 && found.value(0, 1) == "t") {
            conn->run("ROLLBACK");
            httpreply::authError(res, 422, "email_exists",
                                 "This address signs in with a password; the test provider cannot sign it in");
            return;
        }
        std::string userId;
        // A new user has no password and is confirmed from the start, with this provider as the
        // only one in the list.
        if (found.rows() == 0) {
            userId = cryptoutil::randomUuid();
            conn->run("INSERT INTO auth.users (id, email, email_confirmed_at, raw_app_meta_data) VALUES "
                      "($1::uuid, $2, now(), jsonb_build_object('provider', $3::text, 'providers', jsonb_build_array($3::text)))",
                      {userId, email, provider});
        } else {
            userId = found.value(0, 0);
            // Adds the provider only if it is not listed: ["google"] becomes ["google","apple"] on
            // a first Apple sign-in and stays as it is on the next.
            conn->run("UPDATE auth.users SET raw_app_meta_data = jsonb_set(raw_app_meta_data, '{providers}', "
                      "coalesce(raw_app_meta_data -> 'providers', '[]'::jsonb) || jsonb_build_array($2::text)) "
                      "WHERE id = $1::uuid AND NOT coalesce(raw_app_meta_data -> 'providers', '[]'::jsonb) ? $2",
                      {userId, provider});
        }
        // On a repeated sign-in the identity exists already, and DO NOTHING keeps it instead of
        // failing the transaction.
        conn->run("INSERT INTO auth.identities (id, user_id, provider, provider_id, identity_data) VALUES "
                  "($1::uuid, $2::uuid, $3, $4, jsonb_build_object('sub', $4::text, 'email', $4::text, "
                  "'email_verified', true)) ON CONFLICT (provider, provider_id) DO NOTHING",
                  {cryptoutil::randomUuid(), userId, provider, email});
        // No session yet: pkceGrant creates it when the app redeems the code with its verifier.
        const std::string code = cryptoutil::randomToken(kCodeBytes);
        conn->run("INSERT INTO auth.flow_state (code_hash, user_id, code_challenge, code_challenge_method, "
                  "authentication_method) VALUES ($1, $2::uuid, $3, $4, 'oauth')",
                  {cryptoutil::sha256Hex(code), userId, challenge, method});
        conn->run("COMMIT");
        res.set_redirect(withQuery(redirect, "code", code), 302);
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}

// Ends sessions by deleting their rows, after which signedIn refuses their access tokens even
// before they expire.
void AuthApi::logout(const httplib::Request &req, httplib::Response &res)
{
    if (!checkApiKey(req, res))
        return;
    try {
        auto conn = m_pool.acquire();
        const auto caller = signedIn(req, res, *conn);
        if (!caller)
            return;
        // "local" ends this session and "others" ends all but this one. A missing scope, or any
        // other value, ends all of the user's sessions.
        const std::string scope = req.has_param("scope") ? req.get_param_value("scope") : "global";
        const std::string session = caller->sessionId.toStdString();
        const std::string user = caller->userId.toStdString();
        if (scope == "local")
            conn->run("DELETE FROM auth.sessions WHERE id = $1::uuid", {session});
        else if (scope == "others")
            conn->run("DELETE FROM auth.sessions WHERE user_id = $1::uuid AND id <> $2::uuid", {user, session});
        else
            conn->run("DELETE FROM auth.sessions WHERE user_id = $1::uuid", {user});
        res.status = 204;
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}

void AuthApi::user(const httplib::Request &req, httplib::Response &res)
{
    if (!checkApiKey(req, res))
        return;
    try {
        auto conn = m_pool.acquire();
        // No else branch is needed: when caller is empty, signedIn has already written the error.
        if (const auto caller = signedIn(req, res, *conn))
            httpreply::json(res, 200, userJson(*conn, caller->userId.toStdString()));
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}

// Changes the password, the metadata or both for the signed-in user. With neither in the body
// nothing is written and the current user is returned.
void AuthApi::updateUser(const httplib::Request &req, httplib::Response &res)
{
    const std::optional<QJsonObject> admitted = jsonBody(req, res);
    if (!admitted)
        return;
    const QJsonObject &body = *admitted;
    try {
        auto conn = m_pool.acquire();
        const auto caller = signedIn(req, res, *conn);
        if (!caller)
            return;
        const std::string user = caller->userId.toStdString();
        // Presence is tested apart from the value, so a password that is empty or not a string is
        // refused as too short instead of being ignored.
        const bool newPassword = body.contains("password");
        const std::string password = body.value("password").toString().toStdString();
        if (newPassword && password.size() < static_cast<size_t>(kMinPasswordLength)) {
            httpreply::authError(res, 422, "weak_password", "Password should be at least 6 characters.");
            return;
        }
        // Both changes or neither: a refused metadata change must not leave a new password behind.
        conn->run("BEGIN");
        if (newPassword)
            conn->run("UPDATE auth.users SET encrypted_password = $2, updated_at = now() WHERE id = $1::uuid",
                      {user, m_hasher.hash(password)});
        // The || operator merges top-level keys: {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}. A
        // nested object is replaced as a whole, and a null is stored as a value rather than
        // removing the key.
        if (body.value("data").isObject()) {
            // The merged result counts: updates adding keys one by one must not grow past the limit.
            // Its jsonb text has blanks after separators, so it is never smaller than the compact
            // JSON the token carries.
            const PgResult merged = conn->run(
                "UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = now() "
                "WHERE id = $1::uuid AND octet_length((raw_user_meta_data || $2::jsonb)::text) <= $3::int RETURNING 1",
                {user, compactJson(body.value("data").toObject()), std::to_string(kMaxUserMetadataBytes)});
            // The size test sits in the WHERE clause, so a result that is too large updates no
            // row, and the missing RETURNING row is the signal.
            if (merged.rows() == 0) {
                conn->run("ROLLBACK");
                metadataTooLarge(res);
                return;
            }
        }
        conn->run("COMMIT");
        httpreply::json(res, 200, userJson(*conn, user));
    } catch (const PgError &error) {
        httpreply::authError(res, 500, "unexpected_failure", error.message);
    }
}
