#pragma once
// Who is signed in, as the screens show it: a label, the sign-in provider,
// and whether the address is Apple's private relay (which means nothing to
// the user and is not shown).

#include "account/authsession.h"

#include <optional>

std::optional<AuthUser> currentAuthUser();
std::optional<QString> userSignInProvider(const std::optional<AuthUser> &user);
bool isAppleHiddenEmail(const std::optional<AuthUser> &user, const std::optional<QString> &provider = std::nullopt);
std::optional<QString> identityDisplayName(const std::optional<AuthUser> &user);
std::optional<QString> userDisplayName(const std::optional<AuthUser> &user, const std::optional<QString> &fallback);

// Apple's relay mail domain; configuration, not the user's data.
inline const QString kApplePrivateRelayDomain = QStringLiteral("privaterelay.appleid.com");
