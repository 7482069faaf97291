/*
 * Builds and checks three-part tokens whose last part is an HMAC-SHA256 over the first two,
 * exactly as they stand in the text. Verification goes from shape to algorithm to signature and
 * reads the claims only once those have passed. The first failure ends it with a reason.
 */
#include "jwt.h"

#include "cryptoutil.h"

#include <QJsonDocument>

std::string Jwt::sign(const QJsonObject &claims) const
{
    const std::string header = cryptoutil::base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    const std::string payload =
        cryptoutil::base64UrlEncode(QJsonDocument(claims).toJson(QJsonDocument::Compact).toStdString());
    const std::string input = header + "." + payload;
    return input + "." + cryptoutil::base64UrlEncode(cryptoutil::hmacSha256(m_secret, input));
}

// `error` must point to a string: every refusal writes through it, and success leaves it
// untouched.
std::optional<QJsonObject> Jwt::verify(const std::string &token, long long nowSeconds, std::string *error) const
{
    const auto firstDot = token.find('.');
    const auto secondDot = firstDot == std::string::npos ? std::string::npos : token.find('.', firstDot + 1);
    if (secondDot == std::string::npos || token.find('.', secondDot + 1) != std::string::npos) {
        *error = "invalid JWT: token is malformed";
        return std::nullopt;
    }
    bool ok = false;
    const std::string header = cryptoutil::base64UrlDecode(token.substr(0, firstDot), &ok);
    const auto headerJson = QJsonDocument::fromJson(QByteArray::fromStdString(header)).object();
    // A header that is not a JSON object reads as an empty one, so it fails here too.
    if (!ok || headerJson.value("alg").toString() != "HS256") {
        *error = "invalid JWT: unsupported algorithm";
        return std::nullopt;
    }
    const std::string signature = cryptoutil::base64UrlDecode(token.substr(secondDot + 1), &ok);
    const std::string expected = cryptoutil::hmacSha256(m_secret, token.substr(0, secondDot));
    if (!ok || !cryptoutil::constantTimeEquals(signature, expected)) {
        *error = "invalid JWT: signature is invalid";
        return std::nullopt;
    }
    // For "aa.bb.cc" the dots are at 2 and 5, so this takes 2 characters from position 3: "bb".
    const std::string payload = cryptoutil::base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1), &ok);
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(payload));
    if (!ok || !doc.isObject()) {
        *error = "invalid JWT: claims are malformed";
        return std::nullopt;
    }
    const QJsonObject claims = doc.object();
    // A missing or non-numeric exp counts as expired. So does one equal to now: 1000.9 is cut to
    // 1000 and refused at 1000.
    if (!claims.value("exp").isDouble() || static_cast<long long>(claims.value("exp").toDouble()) <= nowSeconds) {
        *error = "JWT expired";
        return std::nullopt;
    }
    return claims;
}
