/*
 * Forwards the sign-in operations to the backend's auth client and lets its exceptions reach the
 * caller.
 */
#include "authactions.h"

#include "account/backend.h"

namespace {
UrlOpener &urlOpener()
{
    // Created at first use, so setUrlOpener works whatever the order of static initialisation.
    static UrlOpener opener;
    return opener;
}

AuthClient &requireBackend()
{
    if (!isBackendInitialized())
        throw AuthException(QStringLiteral("Supabase is not configured."));
    return *backendAuth();
}
} // namespace

void setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

QCoro::Task<AuthSession> signInWithPassword(QString email, QString password)
{
    auto call = requireBackend().signInWithPassword(email, password);
    co_return co_await std::move(call);
}

QCoro::Task<std::optional<AuthSession>> signUpWithPassword(QString email, QString password)
{
    auto call = requireBackend().signUp(email, password);
    co_return co_await std::move(call);
}

QCoro::Task<void> resetPasswordForEmail(QString email)
{
    auto call = requireBackend().resetPasswordForEmail(email);
    co_await std::move(call);
}

QCoro::Task<bool> signInWithProvider(QString provider)
{
    const QUrl url = requireBackend().oauthSignInUrl(provider);
    // A copy keeps the callable alive during the await, even if setUrlOpener replaces it
    // meanwhile.
    const UrlOpener opener = urlOpener();
    if (!opener)
        co_return false;
    auto opening = opener(url);
    co_return co_await std::move(opening);
}

QCoro::Task<bool> handleAuthRedirect(QUrl url)
{
    // A redirect can arrive without a backend; it is reported as not handled, where the other
    // operations throw.
    if (!isBackendInitialized())
        co_return false;
    auto call = backendAuth()->handleRedirect(url);
    co_return co_await std::move(call);
}
