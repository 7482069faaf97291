/*
 * Puts the page's properties and actions on top of one EmailSignInController, which holds the
 * fields, the mode and the busy state. The controller's signals are passed on as changed and
 * finished or shown in the message bars. User actions are dropped while a request runs.
 */
#include "emailsigninpagemodel.h"

#include "core/coro.h"
#include "i18n/translationregistry.h"
#include "shell/messagebars.h"

EmailSignInPageModel::EmailSignInPageModel(QObject *parent)
    : QObject(parent), m_controller(new EmailSignInController(this))
{
    connect(m_controller, &EmailSignInController::changed, this, &EmailSignInPageModel::changed);
    connect(m_controller, &EmailSignInController::notice, this,
            [](const QString &text) { MessageBars::instance()->showAppNotice(text); });
    connect(m_controller, &EmailSignInController::errorMessage, this,
            [](const QString &text) { MessageBars::instance()->showAppMessage(text); });
    connect(m_controller, &EmailSignInController::finished, this, [this](const QVariant &result) {
        // An invalid result is not passed on, so listeners of finished see only a real outcome,
        // true or false.
        if (result.isValid())
            emit finished(result);
    });
}

// The controller is a child object and is deleted later, in QObject's destructor, so it is still
// alive for this call.
EmailSignInPageModel::~EmailSignInPageModel() { m_controller->pageClosed(); }

QString EmailSignInPageModel::title() const
{
    const auto &texts = currentTranslations().signIn();
    return isSignUp() ? texts.createAccount() : texts.signInAction();
}

QString EmailSignInPageModel::submitLabel() const { return title(); }

QString EmailSignInPageModel::modeToggleLabel() const
{
    const auto &texts = currentTranslations().signIn();
    return isSignUp() ? texts.haveAccountSignIn() : texts.noAccountCreateOne();
}

void EmailSignInPageModel::submitEmailSignIn()
{
    // While a request runs the page takes no second one.
    if (!isBusy())
        detachTask(QStringLiteral("submitEmailSignIn"), m_controller->submitAsync());
}

void EmailSignInPageModel::sendPasswordReset()
{
    if (!isBusy())
        detachTask(QStringLiteral("sendPasswordReset"), m_controller->forgotPasswordAsync());
}

void EmailSignInPageModel::toggleMode()
{
    // The mode stays fixed during a request, so title and labels keep matching what was submitted.
    if (!isBusy())
        setSignUp(!isSignUp());
}

void EmailSignInPageModel::togglePasswordVisible()
{
    if (!isBusy())
        m_controller->setPasswordHidden(!m_controller->passwordHidden());
}

// The destructor makes the same call, so the controller can be told twice about one closing.
void EmailSignInPageModel::pageClosed() { m_controller->pageClosed(); }
