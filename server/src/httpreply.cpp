/*
 * Builds the JSON answers of the endpoints and reads JSON request bodies. The error functions each
 * lay out one shape and pass it to json, which serializes it and hands the text to rawJson, where
 * status and content type are set. fromPgError first derives the HTTP status from the SQL state.
 * Nothing is kept between calls.
 */
#include "httpreply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace httpreply {

namespace {
constexpr const char *kJsonType = "application/json; charset=utf-8";

// Unset text becomes an explicit null, so the key still appears in the answer.
QJsonValue textOrNull(const std::optional<std::string> &text)
{
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue(QJsonValue::Null);
}
} // namespace

void json(httplib::Response &res, int status, const QJsonValue &body)
{
    // QJsonDocument holds only an object or an array, so any other value is wrapped in an array
    // and the brackets are cut off: true is written as [true] and leaves as true.
    QByteArray text;
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else
        text = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    rawJson(res, status, text.toStdString());
}

void rawJson(httplib::Response &res, int status, const std::string &body)
{
    res.status = status;
    res.set_content(body, kJsonType);
}

void postgrestError(httplib::Response &res, int status, const std::string &code, const std::string &message,
                    const std::optional<std::string> &details, const std::optional<std::string> &hint)
{
    json(res, status,
         QJsonObject{{"code", QString::fromStdString(code)},
                     {"message", QString::fromStdString(message)},
                     {"details", textOrNull(details)},
                     {"hint", textOrNull(hint)}});
}

// Full codes are tested first, then prefixes; rfind(prefix, 0) == 0 means "starts with". So 23505
// gives 409, while 23502 matches nothing and ends as 400, and 08006 gives 503 through its class
// 08.
int statusForSqlState(const std::string &state, bool authenticated)
{
    // Lack of privilege is 401 for an anonymous caller, who may still sign in, and 403 for one
    // already signed in.
    if (state == "42501")
        return authenticated ? 403 : 401;
    if (state == "23505" || state == "23503")
        return 409;
    if (state == "42883" || state == "42P01")
        return 404;
    if (state.rfind("PGRST3", 0) == 0)
        return 401;
    if (state.rfind("08", 0) == 0 || state.rfind("53", 0) == 0)
        return 503;
    if (state.rfind("25", 0) == 0 || state.rfind("40", 0) == 0 || state.rfind("57", 0) == 0
        || state.rfind("58", 0) == 0 || state.rfind("XX", 0) == 0)
        return 500;
    return 400;
}

void fromPgError(httplib::Response &res, const PgError &error, bool authenticated)
{
    // The SQL state also goes into the body unchanged, so clients can tell apart errors that share
    // a status.
    postgrestError(res, statusForSqlState(error.sqlState, authenticated), error.sqlState, error.message, error.detail,
                   error.hint);
}

void authError(httplib::Response &res, int status, const std::string &errorCode, const std::string &message)
{
    // Here code is the numeric HTTP status and the textual code goes in error_code, unlike
    // postgrestError, where code is the text.
    json(res, status,
         QJsonObject{{"code", status},
                     {"error_code", QString::fromStdString(errorCode)},
                     {"msg", QString::fromStdString(message)}});
}

void missingApiKey(httplib::Response &res, const httplib::Request &req)
{
    // Both cases answer 401; only the message depends on whether the header was sent.
    json(res, 401,
         QJsonObject{{"message", req.has_header("apikey") ? "Invalid API key" : "No API key found in request"},
                     {"hint", "Send the project's publishable key as the apikey header."}});
}

void syncError(httplib::Response &res, int status, const std::string &code, const std::string &description,
               const std::string &name)
{
    json(res, status,
         QJsonObject{{"error", QJsonObject{{"code", QString::fromStdString(code)},
                                           {"status", status},
                                           {"description", QString::fromStdString(description)},
                                           {"name", QString::fromStdString(name)}}}});
}

// Accepts only an object at the top level: for [1] or malformed text ok is false and the result is
// empty. The text {} also gives an empty object but sets ok to true, so callers must check ok.
QJsonObject parseObject(const std::string &body, bool *ok)
{
    QJsonParseError error{};
    // Read in place: a body may be megabytes, and a copy would hold it twice while it is parsed.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(body.data(), qsizetype(body.size())), &error);
    *ok = error.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

} // namespace httpreply
