/*
 * Works out what the screens show for an account: its label, its sign-in provider and whether its
 * address is a relay one. Metadata comes as loosely typed maps, so a value counts only when it is
 * a string. userDisplayName() joins the parts: it asks isAppleHiddenEmail() first, which may ask
 * userSignInProvider(), and takes a name from identityDisplayName() when no address can be shown.
 */
#include "useridentity.h"

#include "account/backend.h"

namespace {

// Gives the trimmed text, or nothing for a blank value or another type, so that a value of "  "
// lets the next candidate have its turn.
std::optional<QString> usable(const QVariant &v)
{
    if (v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> firstUsable(const QVariantMap &map, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        if (auto t = usable(map.value(QLatin1String(k))))
            return t;
    }
    return std::nullopt;
}

std::optional<QString> nameFrom(const QVariantMap &map)
{
    // A whole name under one of these keys wins over its parts. Given "Ann" and family "Lee" make
    // "Ann Lee"; one part alone stands by itself.
    if (auto full = firstUsable(map, {"full_name", "name", "user_name"}))
        return full;
    const auto given = firstUsable(map, {"given_name", "first_name"});
    const auto family = firstUsable(map, {"family_name", "last_name"});
    if (given && family)
        return *given + QLatin1Char(' ') + *family;
    if (given)
        return given;
    return family;
}

bool isRelayAddress(const AuthUser &user)
{
    if (!user.email)
        return false;
    // The "@" belongs to the comparison: a domain that merely ends in the same letters does not
    // match.
    return user.email->trimmed().toLower().endsWith(QLatin1Char('@') + kApplePrivateRelayDomain);
}

bool isApple(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString && v.toString().trimmed().toLower() == QLatin1String("apple");
}

} // namespace

std::optional<AuthUser> currentAuthUser()
{
    // The session is asked only once the backend is set up; before that the answer is the same as
    // for nobody signed in.
    if (!isBackendInitialized())
        return std::nullopt;
    return backendAuth()->currentUser();
}

std::optional<QString> identityDisplayName(const std::optional<AuthUser> &user)
{
    if (!user)
        return std::nullopt;
    if (auto n = nameFrom(user->userMetadata))
        return n;
    if (user->identities) {
        for (const AuthIdentity &i : *user->identities) {
            if (auto n = nameFrom(i.identityData))
                return n;
        }
    }
    return std::nullopt;
}

std::optional<QString> userSignInProvider(const std::optional<AuthUser> &user)
{
    if (!user)
        return std::nullopt;
    // The single provider entry goes first, then the list, then the linked identities. The answer
    // is lower-cased, which the comparison with "apple" in isAppleHiddenEmail() relies on.
    if (auto p = usable(user->appMetadata.value(QStringLiteral("provider"))))
        return p->toLower();
    const QVariant providers = user->appMetadata.value(QStringLiteral("providers"));
    if (providers.metaType().id() == QMetaType::QVariantList || providers.metaType().id() == QMetaType::QStringList) {
        for (const QVariant &p : providers.toList()) {
            if (auto t = usable(p))
                return t->toLower();
        }
    }
    if (user->identities) {
        for (const AuthIdentity &i : *user->identities) {
            if (auto t = usable(i.provider))
                return t->toLower();
        }
    }
    return std::nullopt;
}

bool isAppleHiddenEmail(const std::optional<AuthUser> &user, const std::optional<QString> &provider)
{
    if (!user || !isRelayAddress(*user))
        return false;
    const auto p = provider ? provider : userSignInProvider(user);
    if (p && *p == QLatin1String("apple"))
        return true;
    // Another provider in p does not settle it: an account with an Apple identity beside its main
    // provider still counts.
    if (isApple(user->appMetadata.value(QStringLiteral("provider"))))
        return true;
    for (const QVariant &v : user->appMetadata.value(QStringLiteral("providers")).toList()) {
        if (isApple(v))
            return true;
    }
    if (user->identities) {
        for (const AuthIdentity &i : *user->identities) {
            if (isApple(i.provider))
                return true;
        }
    }
    return false;
}

std::optional<QString> userDisplayName(const std::optional<AuthUser> &user, const std::optional<QString> &fallback)
{
    if (!user)
        return std::nullopt;
    // Must come before the address is used below, or the relay address would become the label. The
    // fallback serves this case only.
    if (isAppleHiddenEmail(user)) {
        if (auto n = identityDisplayName(user))
            return n;
        return fallback;
    }
    if (user->email && !user->email->trimmed().isEmpty())
        return user->email->trimmed();
    return identityDisplayName(user);
}
