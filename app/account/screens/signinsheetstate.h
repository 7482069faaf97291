#pragma once
// The sign-in sheet's state (`SignInSheetState`): the ways to sign in
// (Google, Apple where the platform has it, e-mail once revealed), going on
// without an account where the opener allows it, and the sheet's end once
// the backend reports the sign-in. The e-mail page always opens in sign-in
// mode. Without a configured backend no way to sign in can work: the sheet
// offers none and says why.

#include "account/titletaps.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

enum class AuthEvent;

class SignInSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowGuest READ allowGuest WRITE setAllowGuest NOTIFY changed)
    Q_PROPERTY(qreal messageOffset READ messageOffset WRITE setMessageOffset NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool emailOptionShown READ emailOptionShown NOTIFY changed)
    Q_PROPERTY(bool emailPageOpen READ emailPageOpen NOTIFY changed)
    Q_PROPERTY(bool completed READ completed NOTIFY changed)
    Q_PROPERTY(bool signUpMode READ signUpMode CONSTANT)
    Q_PROPERTY(bool appleOffered READ appleOffered CONSTANT)
    Q_PROPERTY(bool appleFirst READ appleFirst CONSTANT)
    Q_PROPERTY(bool configured READ configured CONSTANT)

public:
    static constexpr int kWindowForwardDelayMs = 1000;
    static constexpr qreal kDefaultMessageOffset = 8;

    explicit SignInSheetState(QObject *parent = nullptr);

    bool allowGuest() const { return m_allowGuest; }
    void setAllowGuest(bool v);
    qreal messageOffset() const { return m_messageOffset; }
    void setMessageOffset(qreal v);
    bool busy() const { return m_busy; }
    bool emailOptionShown() const { return m_emailOptionShown; }
    bool emailPageOpen() const { return m_emailPageOpen; }
    bool completed() const { return m_completed; }
    bool signUpMode() const { return false; }
    bool appleOffered() const;
    bool appleFirst() const;
    // A backend is configured: signing in can work.
    bool configured() const { return m_configured; }
    bool isOpen() const { return m_open; }

    Q_INVOKABLE void tapTitle();
    // The same with the tap's time given, in microseconds.
    void tapTitleAt(qint64 nowMicros);
    Q_INVOKABLE void continueWithGoogle();
    Q_INVOKABLE void continueWithApple();
    Q_INVOKABLE void continueWithEmail();
    Q_INVOKABLE void continueAsGuest();
    // The sheet went away (dismissed or closed with its result).
    Q_INVOKABLE void sheetClosed();

    QCoro::Task<void> continueWithProviderAsync(QString provider);
    QCoro::Task<void> continueWithEmailAsync();
    // Ends the sheet with "signedIn" once; the notice only when asked.
    void completeSignIn(bool showMessage);

signals:
    void changed();
    // "signedIn" or "guest".
    void finished(const QVariant &result);

private:
    void onAuthEvent(AuthEvent event);
    void setBusy(bool v);

    const bool m_configured;
    bool m_allowGuest = false;
    qreal m_messageOffset = kDefaultMessageOffset;
    bool m_busy = false;
    bool m_emailOptionShown = false;
    bool m_emailPageOpen = false;
    bool m_completed = false;
    bool m_open = true;
    TitleTaps m_taps;
};
