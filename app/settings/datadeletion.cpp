/*
 * Deletes a user's data in two separate ways. deleteOnlineData stops sync, has the server delete
 * the data or the whole account, then removes the user's rows from the database and reconnects if
 * the sync flag is set. deleteLocalData removes the rows owned by the device id, together with the
 * staging snapshot and the collapsed prompt ids. Failures are thrown to the caller, and server
 * answers pass through masked() on their way to the log.
 */
#include "datadeletion.h"

#include "account/authclient.h"
#include "account/backend.h"
#include "account/httpcall.h"
#include "account/localstaging.h"
#include "account/powersyncservice.h"
#include "account/sessionservice.h"
#include "account/syncedcache.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "core/privacy.h"
#include "data/appdatabase.h"
#include "data/promptpreferences.h"
#include "sync/syncdatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

namespace {

// The log lines of this code appear under two names, this one for the deletion as a whole and
// "SupabaseService" for the server calls.
const logging::Logger &serviceLog()
{
    return logging::logger(QStringLiteral("PowerSyncService"));
}
const logging::Logger &backendLog()
{
    return logging::logger(QStringLiteral("SupabaseService"));
}

constexpr int kUnauthorized = 401;

// Ids and addresses in a server answer are the user's: the log gets them masked.
QJsonValue masked(const QJsonValue &value, const QString &key = {})
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), masked(it.value(), it.key()));
        return out;
    }
    if (value.isArray()) {
        // Elements take the key of their array, so the strings in {"user_id": ["a", "b"]} are
        // masked as ids too.
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(masked(v, key));
        return out;
    }
    if (value.isString() && (key == QLatin1String("id") || key.endsWith(QLatin1String("_id"))))
        return maskId(value.toString());
    if (value.isString() && key.contains(QLatin1String("email")))
        return maskEmail(value.toString());
    return value;
}

QString text(const QJsonValue &raw)
{
    // Strings are logged without quotes. QJsonDocument holds just an object or an array, so
    // numbers, booleans and null go through formatLogValue instead.
    const QJsonValue value = masked(raw);
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return formatLogValue(value.toVariant());
}

// Blank is judged on the trimmed text, but the text comes back untrimmed.
std::optional<QString> nonBlankText(const QJsonValue &value)
{
    if (value.isString() && !value.toString().trimmed().isEmpty())
        return value.toString();
    return std::nullopt;
}

// The bearer token comes from the session passed in, not from the client's current one, so a retry
// sends a new token only if it is given the refreshed session.
QNetworkRequest functionRequest(const AuthClient &auth, const AuthSession &session)
{
    QNetworkRequest request(auth.config().functionsUrl(QStringLiteral("delete_account")));
    request.setRawHeader("Authorization", "Bearer " + session.accessToken.toUtf8());
    request.setRawHeader("apikey", auth.config().publishableKey.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return request;
}

struct FunctionAnswer {
    int status = 0;
    QJsonValue data;
};

// One POST of the function; a status outside 2xx throws with its details.
QCoro::Task<FunctionAnswer> postDeleteAccount(AuthClient *auth, AuthSession session)
{
    // The session is a by-value parameter and so lives in the coroutine's own frame across the
    // wait.
    auto call = httpCall(auth->network(), "POST", functionRequest(*auth, session));
    const HttpResult result = co_await std::move(call);
    // Status 0 means no HTTP answer came. This is no FunctionException, so callDeleteAccount does
    // not refresh and retry after it.
    if (result.status == 0)
        throw AppException(QStringLiteral("Network error: ") + result.networkError, QStringLiteral("NetworkException"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(result.body, &error);
    // Stays null for an empty body. A JSON object or array is kept as such, and a body that does
    // not parse, such as plain text from a proxy, is kept as a string.
    QJsonValue details;
    if (error.error == QJsonParseError::NoError)
        details = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    else if (!result.body.isEmpty())
        details = QString::fromUtf8(result.body);
    if (!result.ok()) {
        // Without this header a 500 gets the reason "HTTP 500", so the exception's reason is not
        // left empty.
        const QString reason = QString::fromUtf8(result.header("x-reason-phrase"));
        throw FunctionException(result.status, reason.isEmpty() ? QStringLiteral("HTTP %1").arg(result.status) : reason,
                                details);
    }
    co_return FunctionAnswer{result.status, details};
}

} // namespace

QString deleteDataActionText(DeleteDataAction action)
{
    return action == DeleteDataAction::account ? QStringLiteral("DeleteDataAction.account")
                                               : QStringLiteral("DeleteDataAction.dataOnly");
}

// The base class is initialised before the members, so the message is composed while reasonPhrase
// still has its text; m_reason takes it over afterwards.
FunctionException::FunctionException(int status, QString reasonPhrase, QJsonValue details)
    : AppException(QStringLiteral("status: %1, reason: %2").arg(status).arg(reasonPhrase),
                   QStringLiteral("FunctionException")),
      m_status(status), m_reason(std::move(reasonPhrase)), m_details(std::move(details))
{
}

// Picks the first non-blank text: the details themselves if they are a string, else "message",
// "error" and the "message" inside "hard_delete". {"message": " ", "error": "busy"} gives "busy".
// Arrays, null and objects without such a text give nullopt.
std::optional<QString> functionErrorMessage(const QJsonValue &details)
{
    if (details.isString())
        return nonBlankText(details);
    if (!details.isObject())
        return std::nullopt;
    const QJsonObject o = details.toObject();
    if (auto m = nonBlankText(o.value(QLatin1String("message"))))
        return m;
    if (auto m = nonBlankText(o.value(QLatin1String("error"))))
        return m;
    // A missing or non-object "hard_delete" turns into an empty object, so the look-up ends in
    // nullopt.
    return nonBlankText(o.value(QLatin1String("hard_delete")).toObject().value(QLatin1String("message")));
}

QCoro::Task<void> callDeleteUserData()
{
    // Runs outside the try, so an error of the session check is not logged as a failed RPC.
    auto check = ensureAuthenticatedSession();
    co_await std::move(check);
    try {
        auto rpc = backendRest()->rpc(QStringLiteral("delete_user_data"), {});
        co_await std::move(rpc);
        backendLog().info(QStringLiteral("delete_user_data RPC succeeded"));
    } catch (...) {
        backendLog().warning(QStringLiteral("delete_user_data RPC failed"), describeCurrentException());
        throw;
    }
}

// Posts the request at most twice: a 401 on the first attempt leads to a forced session refresh
// and one retry, while any other status is thrown on at once. A second 401 reaches the caller as a
// FunctionException.
QCoro::Task<void> callDeleteAccount()
{
    auto check = ensureAuthenticatedSession();
    co_await std::move(check);
    AuthClient *auth = backendAuth();
    if (!auth || !auth->currentSession())
        throw AuthException(kSessionNotFound);
    // A copy, because the client's current session may change while the calls below are awaited.
    const AuthSession session = *auth->currentSession();
    try {
        try {
            auto call = postDeleteAccount(auth, session);
            const FunctionAnswer answer = co_await std::move(call);
            backendLog().info(QStringLiteral("delete_account function succeeded. status=%1 data=%2")
                                  .arg(answer.status)
                                  .arg(text(answer.data)));
            co_return;
        } catch (const FunctionException &e) {
            backendLog().warning(QStringLiteral("delete_account function failed. status=%1 reason=%2 details=%3")
                                     .arg(e.status())
                                     .arg(e.reasonPhrase(), text(e.details())),
                                 e.toString());
            // A 401 leaves the handler normally and goes on below it: co_await is not allowed
            // inside a catch block, so the refresh cannot be awaited here.
            if (e.status() != kUnauthorized)
                throw;
        }
        backendLog().info(QStringLiteral("Refreshing session and retrying delete_account after 401"));
        auto refresh = refreshSessionIfNeeded({.forceRefresh = true});
        const std::optional<AuthSession> fresh = co_await std::move(refresh);
        if (!fresh) {
            backendLog().warning(QStringLiteral("No active session for forced refresh"));
            throw AuthException(kSessionNotFound);
        }
        auto retry = postDeleteAccount(auth, *fresh);
        const FunctionAnswer answer = co_await std::move(retry);
        backendLog().info(QStringLiteral("delete_account function retry succeeded. status=%1 data=%2")
                              .arg(answer.status)
                              .arg(text(answer.data)));
    } catch (const FunctionException &) {
        // Function and auth errors pass unchanged, which leaves the "unexpected error" line below
        // to the rest, such as the network error of postDeleteAccount.
        throw;
    } catch (const AuthException &) {
        throw;
    } catch (...) {
        backendLog().warning(QStringLiteral("delete_account function failed with unexpected error"),
                             describeCurrentException());
        throw;
    }
}

QCoro::Task<void> deleteUserRows(PowerSyncService &service, QString userId)
{
    // Both deletes share one write transaction. The lambda holds its own copy of the id.
    auto write = service.database().pool().writeTransaction([userId](SqliteConnection &c) {
        c.execute(QStringLiteral("DELETE FROM prompt_entries WHERE user_id = ?"), {userId});
        c.execute(QStringLiteral("DELETE FROM prompt_categories WHERE user_id = ?"), {userId});
    });
    co_await std::move(write);
}

QCoro::Task<void> deleteOnlineData(PowerSyncService &service, bool deleteAccount)
{
    // backendAuth() is dereferenced only after both session tests have passed. The id is taken now
    // because the rows are deleted by it after the server call, when the account may be gone.
    const QString userId = service.hasAuthSession() && hasAuthSession() && backendAuth()->currentUser()
                               ? backendAuth()->currentUser()->id
                               : QString();
    if (userId.isEmpty()) {
        // Nothing was deleted: say so rather than report a success.
        serviceLog().warning(QStringLiteral("deleteOnlineData refused: no signed-in user"));
        throw AuthException(kSessionNotFound);
    }
    const OrderedMap details{{QStringLiteral("userId"), maskId(userId)},
                             {QStringLiteral("deleteAccount"), deleteAccount}};
    serviceLog().info(QStringLiteral("deleteOnlineData started: ") + formatLogDetails(details));
    // Comes after the check for a user, so a refused call leaves sync as it was.
    auto stop = service.disconnectSync();
    co_await std::move(stop);
    service.dropConnector();
    // The error is parked here instead of thrown at once, because the reconnect below has to run
    // after success and failure alike and cannot be awaited in a handler.
    std::exception_ptr failure;
    try {
        // The server goes first: if its call throws, the rows in the database and the collapsed
        // ids are left alone.
        auto call = deleteAccount ? callDeleteAccount() : callDeleteUserData();
        co_await std::move(call);
        auto rows = deleteUserRows(service, userId);
        co_await std::move(rows);
        resetCollapsedPromptIds(service.preferences());
        // Signing out belongs to account deletion alone; deleting just the data keeps the session.
        // An error here is still reported as a failure, although the account and the rows are
        // already deleted.
        if (deleteAccount) {
            auto out = backendAuth()->signOut();
            co_await std::move(out);
        }
        serviceLog().info(QStringLiteral("deleteOnlineData completed: ") + formatLogDetails(details));
    } catch (...) {
        serviceLog().warning(QStringLiteral("deleteOnlineData failed for userId=%1 deleteAccount=%2")
                                 .arg(maskId(userId), deleteAccount ? QStringLiteral("true") : QStringLiteral("false")),
                             describeCurrentException());
        failure = std::current_exception();
    }
    // Asked after the possible sign-out, so the answer reflects the state the deletion left
    // behind.
    if (service.syncFlagForUser()) {
        try {
            auto connect = service.connectSyncIfAllowed(QStringLiteral("delete online data"));
            co_await std::move(connect);
        } catch (...) {
            // Logged and not thrown: a failed reconnect must neither turn a finished deletion into
            // an error nor hide the one kept in failure.
            serviceLog().warning(QStringLiteral("Reconnecting after deleteOnlineData failed"),
                                 describeCurrentException());
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> deleteLocalData(PowerSyncService &service, db::AppDatabase &database)
{
    PreferencesService &prefs = service.preferences();
    // The rows in the local tables are matched by device id, so this works without a signed-in
    // user; rows under another id stay.
    const QString owner = getOrCreateDeviceId(prefs);
    auto open = database.ensureOpen();
    co_await std::move(open);
    auto remove = database.transaction([owner](SqliteConnection &c) {
        c.execute(QStringLiteral("DELETE FROM prompt_entries_local WHERE user_id = ?"), {owner});
        c.execute(QStringLiteral("DELETE FROM prompt_categories_local WHERE user_id = ?"), {owner});
    });
    co_await std::move(remove);
    // Reached only once the transaction has succeeded; if it throws, the snapshot and the
    // collapsed ids are kept along with the rows.
    staging::clearLocalStagingSnapshot(prefs);
    resetCollapsedPromptIds(prefs);
    auto clear = clearSyncedCacheUnlessSyncing(service, QStringLiteral("delete local data"));
    co_await std::move(clear);
}
