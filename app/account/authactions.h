#pragma once
// The sign-in operations behind the sign-in sheet and the e-mail page. Each
// first checks that a backend is set up and otherwise fails with the auth
// error "Supabase is not configured.".

#include "account/authsession.h"

#include <QUrl>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <optional>

QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
// The session when the backend signs the user in at once.
QCoro::Task<std::optional<AuthSession>> signUpWithPassword(QString email, QString password);
QCoro::Task<void> resetPasswordForEmail(QString email);
// Opens the provider's ("google", "apple") sign-in page in the browser; true
// when it could be opened. The sign-in completes when the redirect link
// comes back (handleAuthRedirect).
QCoro::Task<bool> signInWithProvider(QString provider);
QCoro::Task<bool> handleAuthRedirect(QUrl url);

// How addresses are opened in the browser (true when one could be started);
// the app's start-up sets it.
using UrlOpener = std::function<QCoro::Task<bool>(QUrl)>;
void setUrlOpener(UrlOpener opener);
