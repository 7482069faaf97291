#pragma once
// The e-mail sign-in page's model (`EmailSignInPageModel`): the page's
// fields and modes over EmailSignInController, the texts that follow the
// mode, and the controller's messages shown in the app's message bars.

#include "account/emailsignincontroller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class EmailSignInPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool isSignUp READ isSignUp WRITE setSignUp NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool isPasswordVisible READ isPasswordVisible NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(QString modeToggleLabel READ modeToggleLabel NOTIFY changed)

public:
    explicit EmailSignInPageModel(QObject *parent = nullptr);
    ~EmailSignInPageModel() override;

    QString email() const { return m_controller->email(); }
    void setEmail(const QString &v) { m_controller->setEmail(v); }
    QString password() const { return m_controller->password(); }
    void setPassword(const QString &v) { m_controller->setPassword(v); }
    bool isSignUp() const { return m_controller->createAccount(); }
    void setSignUp(bool v) { m_controller->setCreateAccount(v); }
    bool isBusy() const { return m_controller->busy(); }
    bool isPasswordVisible() const { return !m_controller->passwordHidden(); }
    QString title() const;
    QString submitLabel() const;
    QString modeToggleLabel() const;
    EmailSignInController &controller() const { return *m_controller; }

    Q_INVOKABLE void submitEmailSignIn();
    Q_INVOKABLE void sendPasswordReset();
    Q_INVOKABLE void toggleMode();
    Q_INVOKABLE void togglePasswordVisible();
    // The page is going away: a request still running shows nothing more.
    Q_INVOKABLE void pageClosed();

signals:
    void changed();
    // true: signed in; false: the account awaits its confirmation mail.
    void finished(const QVariant &result);

private:
    EmailSignInController *m_controller;
};
