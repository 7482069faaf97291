/*
 * Turns the signed-in user and the sync state into what the screens show. The account functions
 * try sources in a fixed order and fall through to the next when one is missing or empty, ending
 * in a text that fits any user. The sync functions are ladders of early returns, so the order of
 * their tests decides which state wins when several hold at once. No state is kept here; the
 * translations are fetched on each call, so a changed locale shows at the next one.
 */
#include "accountpresentation.h"

#include "account/useridentity.h"
#include "i18n/translationregistry.h"
#include "sync/syncstatus.h"

namespace {
const QString kNoAccountLabel = QStringLiteral("@email");

// Connecting counts as transferring, so the status text says syncing before the first row moves.
bool transferring(const SyncStatus &s) { return s.connecting || s.downloading || s.uploading; }
bool hasError(const SyncStatus &s) { return s.downloadError || s.uploadError; }

// A value that is not text, is blank or fails the address test only passes the turn to the next
// key. For example, an "avatar_url" of "/me.png" is relative and is skipped, and "picture" is
// tried next.
std::optional<QUrl> avatarFrom(const QVariantMap &data)
{
    for (const char *key : {"avatar_url", "picture", "avatar", "profile_image"}) {
        const QVariant value = data.value(QLatin1String(key));
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            continue;
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.isRelative() && !url.host().isEmpty()
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            return url;
    }
    return std::nullopt;
}

// Passes the translated Apple text as the fallback.
std::optional<QString> displayName(const std::optional<AuthUser> &user)
{
    return userDisplayName(user, currentTranslations().account().appleAccount());
}
} // namespace

QString identityText(const std::optional<AuthUser> &user)
{
    if (const auto name = displayName(user); name && !name->isEmpty())
        return *name;
    return accountTitle(user);
}

QString accountTitle(const std::optional<AuthUser> &user)
{
    const auto &texts = currentTranslations().account();
    if (!user)
        return texts.localUser();
    if (const auto name = identityDisplayName(user))
        return *name;
    const auto provider = userSignInProvider(user);
    // The match is exact; another provider, or none, ends at the e-mail text.
    if (provider == QLatin1String("apple"))
        return texts.appleAccount();
    if (provider == QLatin1String("google"))
        return texts.googleAccount();
    return texts.emailSignIn();
}

QString accountSubtitle(const std::optional<AuthUser> &user)
{
    const auto &texts = currentTranslations().account();
    if (!user)
        return texts.thisDeviceOnly();
    if (!user->email || user->email->isEmpty())
        return texts.emailUnavailable();
    if (isAppleHiddenEmail(user))
        return texts.emailHiddenByApple();
    // The tests above guarantee that an e-mail is present here, so the dereference holds.
    return *user->email;
}

std::optional<QUrl> accountAvatarUrl(const std::optional<AuthUser> &user)
{
    if (!user)
        return std::nullopt;
    if (auto url = avatarFrom(user->userMetadata))
        return url;
    // A missing identity list counts as an empty one.
    for (const AuthIdentity &identity : user->identities.value_or(QList<AuthIdentity>()))
        if (auto url = avatarFrom(identity.identityData))
            return url;
    return std::nullopt;
}

QString signOutAccountLabel(const std::optional<AuthUser> &user)
{
    if (const auto name = displayName(user); name && !name->isEmpty())
        return *name;
    if (user && user->email && !user->email->isEmpty())
        return *user->email;
    return kNoAccountLabel;
}

QString signedInMessage(const std::optional<AuthUser> &user, bool desktop)
{
    const auto &texts = currentTranslations().account();
    // No name and an empty name both become an empty label and take the wording without a name.
    const QString label = displayName(user).value_or(QString());
    // The browser page of a desktop Google sign-in stays open behind the app.
    const bool googleOnDesktop = desktop && userSignInProvider(user) == QLatin1String("google");
    if (label.isEmpty())
        return googleOnDesktop ? texts.signedInWeb() : texts.signedInLabel();
    return googleOnDesktop ? texts.signedInAsWeb(label) : texts.signedInAs(label);
}

QString syncStatusText(const SyncPresentationInput &in, const SyncStatus &status)
{
    const auto &texts = currentTranslations().sync();
    if (!in.configured)
        return texts.syncStatusNotConfigured();
    if (!in.signedIn)
        return texts.syncStatusDisabled();
    // Errors come before activity: with uploadError and downloading both set, the text is the
    // error.
    if (hasError(status))
        return texts.syncStatusError();
    if (!in.spinning && !transferring(status))
        return texts.syncStatusReady();
    return texts.syncStatusSyncing();
}

SyncIconRole syncStatusIconRole(const SyncPresentationInput &in, const SyncStatus &status)
{
    if (!in.configured || !in.signedIn || hasError(status))
        return SyncIconRole::off;
    // Upload wins over download when both run. A bare connecting gets its own icon only while the
    // spinner is still; with spinning set it shows download.
    if (status.uploading)
        return SyncIconRole::upload;
    if (!status.downloading && !in.spinning)
        return status.connecting ? SyncIconRole::connecting : SyncIconRole::done;
    return SyncIconRole::download;
}

// Ignores errors, so it can be true while syncStatusText reports one.
bool syncBusy(bool spinning, const SyncStatus &status) { return spinning || transferring(status); }
