/*
 * Runs the sign-in sheet from its buttons to one final result, "signedIn" or "guest". A provider
 * sign-in only opens the browser, and its success arrives later through onAuthEvent; the e-mail
 * page instead returns its result to continueWithEmailAsync. Both routes meet in completeSignIn.
 * The m_open flag is shared by all of them: once it is false, late errors and events change
 * nothing on the sheet.
 */
#include "signinsheetstate.h"

#include "core/busycounter.h"

#include "account/accountpresentation.h"
#include "account/authactions.h"
#include "account/backend.h"
#include "account/screens/accountflows.h"
#include "account/useridentity.h"
#include "core/coro.h"
#include "core/errors.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/platformchecks.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {
// An auth error shows the server's own words; anything else its printed form.
QString errorText(const std::exception &e)
{
    if (const auto *auth = dynamic_cast<const AuthException *>(&e))
        return auth->message();
    if (const auto *app = dynamic_cast<const AppException *>(&e))
        return app->toString();
    return QString::fromUtf8(e.what());
}

void bringWindowForward()
{
    // There is no focus window while another program, such as the browser, has the focus, so the
    // first top-level window is used then.
    QWindow *window = QGuiApplication::focusWindow();
    if (!window && !QGuiApplication::topLevelWindows().isEmpty())
        window = QGuiApplication::topLevelWindows().first();
    if (!window)
        return;
    window->show();
    window->raise();
    window->requestActivate();
}
} // namespace

SignInSheetState::SignInSheetState(QObject *parent) : QObject(parent), m_configured(isBackendInitialized())
{
    // Whether a backend exists is read once at construction; without one there is no auth client
    // to listen to.
    if (m_configured)
        connect(backendAuth(), &AuthClient::authStateChanged, this, &SignInSheetState::onAuthEvent);
}

void SignInSheetState::setAllowGuest(bool v)
{
    if (v != m_allowGuest) {
        m_allowGuest = v;
        emit changed();
    }
}

void SignInSheetState::setMessageOffset(qreal v)
{
    if (v != m_messageOffset) {
        m_messageOffset = v;
        emit changed();
    }
}

void SignInSheetState::setBusy(bool v)
{
    if (v != m_busy) {
        m_busy = v;
        emit changed();
    }
}

bool SignInSheetState::appleOffered() const
{
    return isPlatformIn({PlatformKind::iOS, PlatformKind::macOS, PlatformKind::android, PlatformKind::windows});
}

bool SignInSheetState::appleFirst() const
{
    return isPlatformIn({PlatformKind::iOS, PlatformKind::macOS});
}

// Milliseconds are turned into microseconds: 5 ms becomes 5000.
void SignInSheetState::tapTitle() { tapTitleAt(QDateTime::currentMSecsSinceEpoch() * 1000); }

void SignInSheetState::tapTitleAt(qint64 nowMicros)
{
    // Without a backend the tap is not even counted, because the first test ends the condition.
    // Completing the tap sequence again hides the e-mail option.
    if (!m_configured || !m_taps.tap(nowMicros))
        return;
    m_emailOptionShown = !m_emailOptionShown;
    emit changed();
}

void SignInSheetState::continueWithGoogle()
{
    detachTask(QStringLiteral("continueWithGoogle"), continueWithProviderAsync(QStringLiteral("google")));
}

void SignInSheetState::continueWithApple()
{
    detachTask(QStringLiteral("continueWithApple"), continueWithProviderAsync(QStringLiteral("apple")));
}

void SignInSheetState::continueWithEmail()
{
    detachTask(QStringLiteral("continueWithEmail"), continueWithEmailAsync());
}

void SignInSheetState::continueAsGuest()
{
    if (m_busy || !m_open)
        return;
    // Closed before the emit, so a sign-in event arriving afterwards cannot end the sheet a second
    // time.
    m_open = false;
    emit finished(QStringLiteral("guest"));
}

void SignInSheetState::sheetClosed() { m_open = false; }

QCoro::Task<void> SignInSheetState::continueWithProviderAsync(QString provider)
{
    QPointer<SignInSheetState> self(this);
    setBusy(true);
    try {
        // The browser takes the focus: the panel stays while its window opens.
        auto opening = runWithBusyCounter(signInWithProvider(provider));
        co_await std::move(opening);
    } catch (const std::exception &e) {
        // A failure is shown only while the sheet is still open; after it closed or was destroyed,
        // the error is dropped.
        if (self && self->m_open)
            MessageBars::instance()->showAppMessage(errorText(e));
    }
    // The sign-in itself ends when the browser hands the app its link.
    if (self && self->m_open)
        self->setBusy(false);
}

QCoro::Task<void> SignInSheetState::continueWithEmailAsync()
{
    QPointer<SignInSheetState> self(this);
    // Must be set before the page is pushed: a signedIn event during its stay would otherwise make
    // onAuthEvent finish the sheet underneath it and show a second notice.
    m_emailPageOpen = true;
    emit changed();
    auto page = Navigator::instance()->pushAndWait(kEmailSignInPage, {{QStringLiteral("signUp"), signUpMode()}},
                                                   PageTransition::slide());
    const QVariant result = co_await std::move(page);
    // The sheet may have been destroyed while the page was open, so no member is touched before
    // this test.
    if (!self)
        co_return;
    self->m_emailPageOpen = false;
    emit self->changed();
    // The page has shown its own notice already.
    if (result == QVariant(true) && self->m_open)
        self->completeSignIn(false);
}

void SignInSheetState::completeSignIn(bool showMessage)
{
    // Reached from the auth event and from the e-mail page; the first call wins and later ones
    // return here.
    if (m_completed || !m_open)
        return;
    // Both flags are set before any signal goes out, so a handler that calls back into the sheet
    // already finds it finished.
    m_completed = true;
    m_open = false;
    emit changed();
    if (showMessage)
        MessageBars::instance()->showAppNotice(signedInMessage(currentAuthUser(), isDesktopPlatform()), std::nullopt,
                                               m_messageOffset);
    emit finished(QStringLiteral("signedIn"));
    // The timer's context is the application, not this object, because the sheet may be gone when
    // the 1000 ms have passed.
    if constexpr (isDesktopPlatform())
        QTimer::singleShot(kWindowForwardDelayMs, qApp, bringWindowForward);
}

void SignInSheetState::onAuthEvent(AuthEvent event)
{
    // With the e-mail page on top, its own result ends the sheet.
    if (event == AuthEvent::signedIn && m_open && !m_emailPageOpen)
        completeSignIn(true);
}
