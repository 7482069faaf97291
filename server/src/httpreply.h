#pragma once
// Answer shapes shared by the endpoints: JSON bodies, PostgREST errors {"code","message","details",
// "hint"} and the HTTP status PostgREST gives each SQL state.

#include "pgconnection.h"

#include <httplib.h>

#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <string>

namespace httpreply {

void json(httplib::Response &res, int status, const QJsonValue &body);
void rawJson(httplib::Response &res, int status, const std::string &body);
void postgrestError(httplib::Response &res, int status, const std::string &code, const std::string &message,
                    const std::optional<std::string> &details = std::nullopt,
                    const std::optional<std::string> &hint = std::nullopt);
int statusForSqlState(const std::string &state, bool authenticated);
void fromPgError(httplib::Response &res, const PgError &error, bool authenticated);
// GoTrue-shaped auth error {"code","error_code","msg"}.
void authError(httplib::Response &res, int status, const std::string &errorCode, const std::string &message);
// The answer to a request without the publishable key, the same on every endpoint that needs it.
void missingApiKey(httplib::Response &res, const httplib::Request &req);
// Sync-service-shaped error {"error": {"code","status","description","name"}}.
void syncError(httplib::Response &res, int status, const std::string &code, const std::string &description,
               const std::string &name);
QJsonObject parseObject(const std::string &body, bool *ok);

} // namespace httpreply
