#pragma once
// Questions about the signed-in user's library that only the backend can
// answer, asked over its REST interface with a valid session.

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

// Returns when the session is valid (refreshed first when it has expired);
// throws AuthException "Session not found. Please sign in again." when there
// is none.
QCoro::Task<void> ensureAuthenticatedSession();

// Whether the backend holds at least one prompt of the user outside the
// trash. False for an empty id; throws on auth and network failures.
QCoro::Task<bool> serverHasActivePrompts(QString userId);
