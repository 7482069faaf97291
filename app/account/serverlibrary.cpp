/*
 * Asks the backend for a single undeleted prompt id of the user, once the session is known to be
 * valid, and answers by whether a row came back.
 */
#include "account/serverlibrary.h"

#include "account/authclient.h"
#include "account/backend.h"
#include "account/sessionservice.h"

QCoro::Task<bool> serverHasActivePrompts(QString userId)
{
    if (userId.isEmpty())
        co_return false;
    auto ensuring = ensureAuthenticatedSession();
    co_await std::move(ensuring);
    RestClient *rest = backendRest();
    if (!rest)
        throw AuthException(QStringLiteral("Session not found. Please sign in again."));
    // One row settles the question, so the limit of 1 avoids fetching a whole library.
    auto selecting = rest->select(QStringLiteral("prompt_entries"), QStringLiteral("id"),
                                  {RestFilter::eq(QStringLiteral("user_id"), userId),
                                   RestFilter::isNull(QStringLiteral("deleted_at"))},
                                  {}, 1);
    const QJsonArray rows = co_await std::move(selecting);
    co_return !rows.isEmpty();
}
