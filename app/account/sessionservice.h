#pragma once
// Making sure the session is valid before the app talks to its servers, and
// what a refresh that fails for good leads to (signing out).

#include "account/authsession.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

struct RefreshOptions {
    bool forceRefresh = false;
    bool signOutOnFailure = false;
};

// The valid session, or nothing (not signed in, or signed out because the
// refresh failed for good). Network errors reach the caller.
QCoro::Task<std::optional<AuthSession>> refreshSessionIfNeeded(RefreshOptions options = {});
bool hasAuthSession();
// For calls that need a signed-in user: refreshes the session when it has
// expired, and fails with the auth error "Session not found. Please sign in
// again." when there is none.
QCoro::Task<void> ensureAuthenticatedSession();
