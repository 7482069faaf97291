#pragma once
// How the screens present the account and its sync state: the account's
// label, title and subtitle, the sync status text and the icon role, and the
// notice that greets a sign-in. Pure functions of the signed-in user, the
// sync status and whether the screen's own sync spinner runs; the texts come
// from the current locale.

#include "account/authsession.h"

#include <QString>
#include <QUrl>

#include <optional>

struct SyncStatus;

// Which cloud the sync status shows; the screens map each to a glyph.
enum class SyncIconRole { off, upload, done, connecting, download };

struct SyncPresentationInput {
    bool configured = false;
    bool signedIn = false;
    bool spinning = false;
};

// The account's label: the display name (an Apple relay address gives the
// profile name or "Apple account"), else the account title.
QString identityText(const std::optional<AuthUser> &user);
QString accountTitle(const std::optional<AuthUser> &user);
QString accountSubtitle(const std::optional<AuthUser> &user);
// The user's picture: the first accepted address among the metadata's
// "avatar_url", "picture", "avatar", "profile_image", then each identity's
// data alike. Accepted: http or https, absolute, with a host. None when
// signed out or nothing is accepted.
std::optional<QUrl> accountAvatarUrl(const std::optional<AuthUser> &user);
// The label a sign-out question names: the display name, else the e-mail,
// else "@email".
QString signOutAccountLabel(const std::optional<AuthUser> &user);
// "Signed in as …" (with the hint to close the browser page after a Google
// sign-in on the desktop), or "Signed in" without a label.
QString signedInMessage(const std::optional<AuthUser> &user, bool desktop);

QString syncStatusText(const SyncPresentationInput &in, const SyncStatus &status);
SyncIconRole syncStatusIconRole(const SyncPresentationInput &in, const SyncStatus &status);
bool syncBusy(bool spinning, const SyncStatus &status);
