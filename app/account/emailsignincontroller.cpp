/*
 * Runs the e-mail page's sign-in, sign-up and password reset and reports the outcome by signals.
 * submit() and forgotPassword() start coroutines that check the fields, set busy, await the auth
 * call and then emit a notice or an error. `m_open` and a QPointer to the controller guard
 * everything after an await, because the page may have closed or the controller may be gone by
 * then.
 */
#include "emailsignincontroller.h"

#include "account/authactions.h"
#include "account/authclient.h"
#include "core/coro.h"
#include "i18n/translationregistry.h"

EmailSignInController::EmailSignInController(QObject *parent) : QObject(parent) {}

void EmailSignInController::setEmail(const QString &v)
{
    // Each setter emits only on a real change. The properties share the one `changed` signal, so a
    // needless emission would make the page read them all again.
    if (v != m_email) {
        m_email = v;
        emit changed();
    }
}

void EmailSignInController::setPassword(const QString &v)
{
    if (v != m_password) {
        m_password = v;
        emit changed();
    }
}

void EmailSignInController::setCreateAccount(bool v)
{
    if (v != m_createAccount) {
        m_createAccount = v;
        emit changed();
    }
}

void EmailSignInController::setPasswordHidden(bool v)
{
    if (v != m_passwordHidden) {
        m_passwordHidden = v;
        emit changed();
    }
}

void EmailSignInController::setBusy(bool v)
{
    if (v != m_busy) {
        m_busy = v;
        emit changed();
    }
}

void EmailSignInController::pageClosed()
{
    // After close() the flag is already false, so the page going away does not report a second,
    // empty result over the first.
    if (!m_open)
        return;
    m_open = false;
    emit finished(QVariant());
}

void EmailSignInController::close(const QVariant &result)
{
    // Cleared before the signal, so that a slot calling pageClosed() in response finds nothing
    // left to do.
    m_open = false;
    emit finished(result);
}

void EmailSignInController::showError(const std::exception &e)
{
    // An auth error shows the server's own words; anything else its printed form.
    if (const auto *auth = dynamic_cast<const AuthException *>(&e))
        emit errorMessage(auth->message());
    else if (const auto *app = dynamic_cast<const AppException *>(&e))
        emit errorMessage(app->toString());
    else
        emit errorMessage(QString::fromUtf8(e.what()));
}

// The coroutine runs as far as its first real wait before this returns, so the messages for empty
// fields come out during the call itself.
void EmailSignInController::submit() { detachTask(QStringLiteral("EmailSignIn.submit"), submitAsync()); }
void EmailSignInController::forgotPassword()
{
    detachTask(QStringLiteral("EmailSignIn.forgotPassword"), forgotPasswordAsync());
}

QCoro::Task<void> EmailSignInController::submitAsync()
{
    // The members may only be reached through `self` once an await has passed; `this` can dangle
    // by then.
    QPointer<EmailSignInController> self(this);
    // Used only ahead of the await. The notices after it look the translations up again.
    const auto &texts = currentTranslations().signIn();
    const QString email = m_email.trimmed();
    if (email.isEmpty()) {
        emit errorMessage(texts.enterYourEmail());
        co_return;
    }
    const QString password = m_password; // exactly as typed
    if (password.isEmpty()) {
        emit errorMessage(texts.enterYourPassword());
        co_return;
    }
    // Copied like the e-mail and the password, so that edits made while the request runs do not
    // change what its answer means.
    const bool creating = m_createAccount;
    setBusy(true);
    try {
        bool signedIn = true;
        if (creating) {
            auto call = signUpWithPassword(email, password);
            const auto session = co_await std::move(call);
            // No session after a sign-up means the address must be confirmed first; the page then
            // closes with false rather than true.
            signedIn = session.has_value();
        } else {
            auto call = signInWithPassword(email, password);
            co_await std::move(call);
        }
        if (self && self->m_open) {
            if (signedIn) {
                emit self->notice(currentTranslations().account().signedInAs(email));
                self->close(true);
            } else {
                emit self->notice(currentTranslations().signIn().checkEmailToConfirm());
                self->close(false);
            }
        }
    } catch (const std::exception &e) {
        if (self && self->m_open)
            self->showError(e);
    }
    // Skipped after close(), which cleared `m_open`. It matters after an error, when the page
    // stays open and must take input again.
    if (self && self->m_open)
        self->setBusy(false);
}

QCoro::Task<void> EmailSignInController::forgotPasswordAsync()
{
    QPointer<EmailSignInController> self(this);
    const QString email = m_email.trimmed();
    if (email.isEmpty()) {
        emit errorMessage(currentTranslations().signIn().enterYourEmail());
        co_return;
    }
    setBusy(true);
    try {
        auto call = resetPasswordForEmail(email);
        co_await std::move(call);
        // The page stays open after a reset request, so only a notice goes out and busy is cleared
        // below.
        if (self && self->m_open)
            emit self->notice(currentTranslations().signIn().passwordResetSent());
    } catch (const std::exception &e) {
        if (self && self->m_open)
            self->showError(e);
    }
    if (self && self->m_open)
        self->setBusy(false);
}
