#pragma once
// Questions about the signed-in user's library that only the backend can
// answer, asked over its REST interface with a valid session.

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

// Whether the backend holds at least one prompt of the user outside the
// trash. False for an empty id; throws on auth and network failures.
QCoro::Task<bool> serverHasActivePrompts(QString userId);
