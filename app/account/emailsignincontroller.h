#pragma once
// The e-mail sign-in page's state and actions: sign in or create an account,
// and ask for a password reset. Messages go out as signals for the page's
// message bars; the page closes with true (signed in), false (account made,
// waiting for the confirmation mail) or nothing (closed by the user).

#include <QObject>
#include <QPointer>
#include <QVariant>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class EmailSignInController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool createAccount READ createAccount WRITE setCreateAccount NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY changed)
public:
    explicit EmailSignInController(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    bool createAccount() const { return m_createAccount; }
    void setCreateAccount(bool v);
    bool busy() const { return m_busy; }
    bool passwordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool v);
    bool isOpen() const { return m_open; }

    Q_INVOKABLE void submit();
    Q_INVOKABLE void forgotPassword();
    // The page went away: a request still running shows nothing when it ends.
    Q_INVOKABLE void pageClosed();

    QCoro::Task<void> submitAsync();
    QCoro::Task<void> forgotPasswordAsync();

signals:
    void changed();
    void notice(const QString &text);
    void errorMessage(const QString &text);
    // true, false, or an invalid QVariant when the user closed the page.
    void finished(const QVariant &result);

private:
    void setBusy(bool v);
    void close(const QVariant &result);
    void showError(const std::exception &e);

    QString m_email;
    QString m_password;
    bool m_createAccount = false;
    bool m_busy = false;
    bool m_passwordHidden = true;
    bool m_open = true;
};
