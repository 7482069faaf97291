/*
 * Hands out a session that has not expired, refreshing it through the auth client when it has
 * expired or the caller forces it. ensureAuthenticatedSession builds on refreshSessionIfNeeded and
 * turns an empty result into an AuthException. Auth failures end in a sign-out if the options ask
 * for it; other exceptions reach the caller.
 */
#include "sessionservice.h"

#include "account/backend.h"
#include "core/log.h"

namespace {
const logging::Logger &log() { return logging::logger(QStringLiteral("SupabaseService")); }
} // namespace

bool hasAuthSession() { return isBackendInitialized() && backendAuth()->currentSession().has_value(); }

QCoro::Task<std::optional<AuthSession>> refreshSessionIfNeeded(RefreshOptions options)
{
    if (!hasAuthSession())
        co_return std::nullopt;
    AuthClient *auth = backendAuth();
    const AuthSession current = *auth->currentSession();
    if (!options.forceRefresh && !current.isExpired(currentEpochSeconds()))
        co_return current;
    log().info(options.forceRefresh ? QStringLiteral("Refreshing session on demand")
                                    : QStringLiteral("Session is expired. Attempting refresh before authenticated server call"));
    // C++ does not allow co_await inside a catch handler, so the branches below only note that a
    // sign-out is due, and it runs after the try block.
    bool signOut = false;
    QString signOutLine;
    try {
        auto refresh = auth->refreshSession();
        const std::optional<AuthSession> session = co_await std::move(refresh);
        if (session && !session->isExpired(currentEpochSeconds())) {
            log().info(QStringLiteral("Session refresh succeeded"));
            co_return session;
        }
        log().warning(QStringLiteral("refreshSession returned ") + (session ? QStringLiteral("expired") : QStringLiteral("null"))
                      + QStringLiteral(" session"));
        // The AuthException thrown here lands in the handler just below, which logs it and, as
        // signOutOnFailure is false, throws it on.
        if (!options.signOutOnFailure)
            throw AuthException(QStringLiteral("Session expired. Please sign in again."));
        signOut = true;
        signOutLine = QStringLiteral("Signed out after unrecoverable session refresh failure");
    } catch (const AuthException &e) {
        log().warning(QStringLiteral("Session refresh failed"), e.toString());
        if (!options.signOutOnFailure)
            throw;
        signOut = true;
        signOutLine = QStringLiteral("Signed out after auth refresh failure");
    } catch (const std::exception &e) {
        // Network trouble is no reason to sign anyone out.
        log().warning(QStringLiteral("Session refresh failed"), QString::fromUtf8(e.what()));
        throw;
    }
    if (signOut) {
        auto out = auth->signOut();
        co_await std::move(out);
        log().info(signOutLine);
    }
    co_return std::nullopt;
}

QCoro::Task<void> ensureAuthenticatedSession()
{
    // With the default options a failed refresh throws out of here, so an empty result means there
    // was no session to begin with.
    auto refresh = refreshSessionIfNeeded();
    const std::optional<AuthSession> session = co_await std::move(refresh);
    if (session)
        co_return;
    log().warning(QStringLiteral("No active session for authenticated server call"));
    throw AuthException(QStringLiteral("Session not found. Please sign in again."));
}
