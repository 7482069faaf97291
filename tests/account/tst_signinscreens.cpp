// The sign-in sheet, the e-mail page, the sign-out question and the manual
// sync, driven through their models in the app root, against the local
// server.
#include "account/authactions.h"
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "account/screens/accountflows.h"
#include "account/screens/accountstatusmodel.h"
#include "account/screens/emailsigninpagemodel.h"
#include "account/screens/signinsheetstate.h"
#include "account/sessionservice.h"
#include "appfixture.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "library/homescreenstate.h"
#include "library/homestartuptasks.h"
#include "root/appmain.h"
#include "root/authlistener.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/providers.h"
#include "sync/syncdatabase.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace {
// Emits the button's clicked signal by name, so no mouse position or focus matters. A failed
// QVERIFY here leaves only this helper; the calling test runs on and is still marked as failed.
void press(QObject *button) { QVERIFY(QMetaObject::invokeMethod(button, "clicked")); }
} // namespace

// One server, one window and one service are shared by all the tests. Those that expect "Local
// user" or "Disabled" need a signed-out start, so a test that signs in also signs out before it
// ends; manualSync, which runs last, is the exception. Open pages and sheets are closed by
// cleanup.
class TestSignInScreens final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    // Members are destroyed in reverse order, so the directory declared here outlives the database
    // whose file lies in it, and the database outlives the service that was built on a reference
    // to it.
    QTemporaryDir m_dir;
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_db;
    std::shared_ptr<PowerSyncService> m_service;
    AuthListener *m_listener = nullptr;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;

    // Searches from the root on every call, so a QTRY loop can poll it. Null means that nothing of
    // that name is there at the moment.
    QObject *find(const QString &name) { return testsupport::findNamed(m_view->rootObject(), name); }
    // Reads as empty while no bar is shown, so comparing with QString() checks that there is no
    // message.
    QString shownMessage() const { return MessageBars::instance()->shown() ? MessageBars::instance()->text() : QString(); }

    // Opens the sheet, reveals the e-mail choice and opens the e-mail page.
    EmailSignInPageModel *openEmailPage()
    {
        // Detached because the sheet's task ends only when the sheet does; waiting for it here
        // would block before the page could be opened.
        detachTask(QStringLiteral("openSignInSheet"), openSignInSheet());
        QObject *sheet = nullptr;
        // On failure QTRY_VERIFY does a plain return, which a function returning a pointer can't
        // contain. The lambda takes that return, and the null check below then ends the helper.
        [&] { QTRY_VERIFY((sheet = find(QStringLiteral("signInSheet")))); }();
        if (!sheet)
            return nullptr;
        auto *state = sheet->property("sheetState").value<SignInSheetState *>();
        // The stamps are passed in as 0, 100'000 and so on up to 400'000, so the five taps need no
        // real pauses.
        for (int tap = 0; tap < 5; ++tap)
            state->tapTitleAt(tap * 100'000);
        // Null hands the failure to the caller, which has to check the page before using it.
        if (!state->emailOptionShown())
            return nullptr;
        state->continueWithEmail();
        QObject *page = nullptr;
        [&] { QTRY_VERIFY((page = find(QStringLiteral("emailSignInPage")))); }();
        return page ? page->property("model").value<EmailSignInPageModel *>() : nullptr;
    }
    void signInKnownUser()
    {
        runTask(signInWithPassword(QStringLiteral("known@example.com"), QStringLiteral("right-password")));
        // The sign-in can finish before the sync gate has let the user through. Waiting for the
        // flag gives the caller a settled state.
        QTRY_VERIFY_WITH_TIMEOUT(m_service->syncFlagForUser(), 10000);
    }
    void signOutQuietly()
    {
        // The order matters: the listener can only become idle for good once the sign-out has been
        // sent, and the service drops its session as a result of that event.
        runTask(signOut());
        runTask(m_listener->idle());
        QTRY_VERIFY(!m_service->hasAuthSession());
    }
    // Back to the home screen with nothing open.
    void closeEverything()
    {
        // popPage returns true as long as it closed something. Pages go first because the e-mail
        // page lies on top of the sheet.
        while (Navigator::instance()->popPage())
            ;
        if (QObject *sheet = find(QStringLiteral("signInSheet")))
            QMetaObject::invokeMethod(sheet, "close");
        // Closing takes some turns of the event loop, so the disappearance is polled. The message
        // is hidden last, which lets the next test start with an empty shownMessage.
        QTRY_VERIFY(!find(QStringLiteral("signInSheet")) && !find(QStringLiteral("emailSignInPage")));
        MessageBars::instance()->hideCurrent();
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("BW_TEST_LOG")) {
            logging::setRootLevel(logging::kAll);
            logging::onRecord(logging::printLogRecord);
        }
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        m_backend->signUp("known@example.com", "right-password");
        // Has to come before the listener is made below, which is given backendAuth().
        connectToTestBackend(*m_backend, m_store);

        m_prefs = std::make_shared<PreferencesService>(m_dir.filePath("prefs.json"));
        m_db = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        runTask(m_db->waitForInit());
        m_service = std::make_shared<PowerSyncService>(*m_db, *m_prefs);
        m_service->setSyncOptions(SyncOptions{std::chrono::milliseconds(200)});
        m_listener = new AuthListener(*m_service, backendAuth(), m_service.get());
        runTask(m_listener->listenToAuth());

        testsupport::skipPlatformStartupTasks();
        m_container = std::make_unique<ServiceContainer>();
        // The overrides go in before showAppRoot, so that the screens work on the same service
        // object that the tests inspect.
        m_container->override(persistenceProvider, m_prefs);
        m_container->override(powerSyncServiceProvider, m_service);
        m_container->override(accentColorProvider, std::make_shared<QColor>(QColor(0, 0x97, 0xA7)));
        m_view = std::make_unique<QQuickView>();
        showAppRoot(*m_view, *m_container);
        startSyncGate(*m_container);
        m_view->resize(460, 800);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    // Taken down from the top: the view goes before the container its screens were given, then
    // sync is disconnected while the backend is still set up.
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
        // The pointer is still null if initTestCase gave up at one of its earlier checks.
        if (m_service)
            runTask(m_service->disconnectSync());
        resetBackend();
    }
    // Qt Test runs this after every test function and every data row, also when a QVERIFY ended
    // the test early, so a failed row leaves no page open for the next.
    void cleanup() { closeEverything(); }

    void emailPage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("signedIn");
        // The blanks around the address are deliberate: the notice must show it trimmed. In the
        // same way the three blanks of the last row count as no address.
        QTest::newRow("sign-up") << "signUp" << "  new.user@example.com " << "new-password-1"
                                 << "Signed in as new.user@example.com" << true;
        QTest::newRow("sign-in") << "signIn" << "known@example.com" << "right-password"
                                 << "Signed in as known@example.com" << true;
        QTest::newRow("wrong password") << "signIn" << "known@example.com" << "wrong-password"
                                        << "Invalid login credentials" << false;
        QTest::newRow("recovery") << "reset" << "known@example.com" << "" << "Password reset email sent" << false;
        QTest::newRow("no address") << "reset" << "   " << "" << "Enter your email" << false;
    }
    void emailPage()
    {
        QFETCH(QString, action);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, signedIn);
        EmailSignInPageModel *page = openEmailPage();
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Sign in"));
        if (action == QLatin1String("signUp")) {
            page->toggleMode();
            QCOMPARE(page->title(), QStringLiteral("Create account"));
            QCOMPARE(page->modeToggleLabel(), QStringLiteral("Already have an account? Sign in"));
        }
        page->setEmail(email);
        page->setPassword(password);
        if (action == QLatin1String("reset"))
            page->sendPasswordReset();
        else
            page->submitEmailSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(), message, 10000);
        // By row: sign-up and sign-in give false; the wrong password gives true, being neither
        // signed in nor a reset; recovery gives false; "no address" is a reset as well, but its
        // trimmed e-mail is empty, so it gives true.
        QCOMPARE(MessageBars::instance()->isError(), (!signedIn && action != QLatin1String("reset")) || email.trimmed().isEmpty());
        if (signedIn) {
            // The page closes with true and the sheet completes.
            QTRY_VERIFY(!find(QStringLiteral("emailSignInPage")));
            QTRY_VERIFY(!find(QStringLiteral("signInSheet")));
            QTRY_VERIFY_WITH_TIMEOUT(m_service->syncFlagForUser(), 10000);
            // The next row starts from the sign-in sheet again and needs the session gone.
            signOutQuietly();
        } else {
            // The message may appear before the request is fully wound up. The page stays open in
            // these rows, so its model can still be read.
            QTRY_VERIFY(!page->isBusy());
            QVERIFY(find(QStringLiteral("emailSignInPage")));
            QVERIFY(!m_service->hasAuthSession());
        }
    }

    // A backend that wants the address confirmed first: the page says to check the mail and
    // closes, the sheet stays open, and nobody is signed in until the link is followed.
    void signUpThatNeedsConfirmation()
    {
        // This switch belongs to the server, not to the request, and would hold for later tests
        // too; it is turned off again below once the sign-up has been answered. The account made
        // in between stays unconfirmed, which the second half relies on.
        QCOMPARE(m_backend->raw("PUT", "/_test/confirm-email", R"({"enabled":true})", {}).status, 204);
        EmailSignInPageModel *page = openEmailPage();
        QVERIFY(page);
        page->toggleMode();
        page->setEmail(QStringLiteral("waiting@example.com"));
        page->setPassword(QStringLiteral("new-password-1"));
        page->submitEmailSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(), QStringLiteral("Check your email to confirm your account"), 10000);
        QVERIFY(!MessageBars::instance()->isError());
        QTRY_VERIFY(!find(QStringLiteral("emailSignInPage")));
        // A sheet that wrongly followed the page would need a moment to go. Checking at once could
        // pass too early.
        QTest::qWait(300);
        QVERIFY(find(QStringLiteral("signInSheet")));
        QVERIFY(!m_service->hasAuthSession());
        QCOMPARE(m_backend->raw("PUT", "/_test/confirm-email", R"({"enabled":false})", {}).status, 204);

        // Before the link is followed, signing in from the sheet still open is refused with the server's reason.
        QObject *sheet = find(QStringLiteral("signInSheet"));
        // openEmailPage would open a second sheet. This one already had its e-mail choice
        // revealed, so no taps are needed.
        sheet->property("sheetState").value<SignInSheetState *>()->continueWithEmail();
        QObject *again = nullptr;
        QTRY_VERIFY((again = find(QStringLiteral("emailSignInPage"))));
        // The first page has closed, so its model must not be used any more; the pointer is moved
        // to the new page's model.
        page = again->property("model").value<EmailSignInPageModel *>();
        QVERIFY(page);
        page->setEmail(QStringLiteral("waiting@example.com"));
        page->setPassword(QStringLiteral("new-password-1"));
        page->submitEmailSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(), QStringLiteral("Email not confirmed"), 10000);
        QVERIFY(!m_service->hasAuthSession());
    }

    // The page closed while its request runs shows nothing when it ends.
    void closedPageStaysQuiet()
    {
        EmailSignInPageModel *page = openEmailPage();
        QVERIFY(page);
        page->setEmail(QStringLiteral("known@example.com"));
        page->setPassword(QStringLiteral("wrong-password"));
        page->submitEmailSignIn();
        // Proves that the request is under way when the page is popped; otherwise the silence
        // checked below would mean nothing. The page pointer isn't touched after the pop.
        QVERIFY(page->isBusy());
        QVERIFY(Navigator::instance()->popPage());
        QTRY_VERIFY(!find(QStringLiteral("emailSignInPage")));
        // That something does not appear can't be polled for, so the refused sign-in gets a fixed
        // time to come back.
        QTest::qWait(1500);
        QCOMPARE(shownMessage(), QString());
        QVERIFY(find(QStringLiteral("signInSheet")));
    }

    // A sign-in reported by the backend (as after the browser's link) ends
    // the sheet with its notice; with the e-mail page on top it waits for
    // the page's own result.
    void sheetFollowsSignInEvents_data()
    {
        QTest::addColumn<bool>("emailPageOnTop");
        QTest::newRow("sheet on top") << false;
        QTest::newRow("e-mail page on top") << true;
    }
    void sheetFollowsSignInEvents()
    {
        QFETCH(bool, emailPageOnTop);
        // The sheet opens from this call on, without being awaited. The task is kept so that its
        // result can be collected at the end.
        auto sheet = openSignInSheet();
        QObject *panel = nullptr;
        QTRY_VERIFY((panel = find(QStringLiteral("signInSheet"))));
        if (emailPageOnTop) {
            auto *state = panel->property("sheetState").value<SignInSheetState *>();
            for (int tap = 0; tap < 5; ++tap)
                state->tapTitleAt(tap * 100'000);
            state->continueWithEmail();
            QTRY_VERIFY(find(QStringLiteral("emailSignInPage")));
        }
        // Signs in past both the sheet and the page, so they learn of it only through the
        // backend's event.
        signInKnownUser();
        if (emailPageOnTop) {
            // Leaves time for the event to arrive. The sheet must still be there, and as it is
            // then closed by hand, its result is nullopt rather than signedIn.
            QTest::qWait(200);
            QVERIFY(find(QStringLiteral("signInSheet")));
            closeEverything();
            QCOMPARE(runTask(std::move(sheet)), std::nullopt);
        } else {
            QCOMPARE(runTask(std::move(sheet)), std::optional(AuthSheetResult::signedIn));
            QCOMPARE(shownMessage(), QStringLiteral("Signed in as known@example.com"));
        }
        signOutQuietly();
    }

    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("cancelled") << "confirmDialogCancel" << false;
        QTest::newRow("confirmed") << "confirmDialogOk" << true;
    }
    void signOutAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, signedOut);
        signInKnownUser();
        AccountStatusModel account;
        QVERIFY(account.signedIn());
        QCOMPARE(account.signedInText(), QStringLiteral("Signed in as known@example.com"));
        // The task is suspended on the dialog's answer. Running it to its end before the button is
        // pressed would never return.
        auto asking = account.accountActionAsync();
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = find(QStringLiteral("confirmDialog"))));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Sign out?"));
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Account: known@example.com"));
        QObject *button = nullptr;
        QTRY_VERIFY((button = find(answer)));
        press(button);
        runTask(std::move(asking));
        runTask(m_listener->idle());
        // The expected value is the reverse of the row's flag: "cancelled" has signedOut false, so
        // the account must still be signed in.
        QTRY_COMPARE(account.signedIn(), !signedOut);
        QCOMPARE(shownMessage(), signedOut ? QStringLiteral("Signed out") : QString());
        QCOMPARE(account.accountTitle(), signedOut ? QStringLiteral("Local user") : QStringLiteral("Email sign-in"));
        // The cancelled row is still signed in here, and the tests after it expect a local user.
        if (!signedOut)
            signOutQuietly();
    }

    void syncWhileSignedOutOffersSignIn()
    {
        AccountStatusModel account;
        // Without a session the call ends by itself and leaves its offer in the message bar; the
        // sheet opens only once the bar's action is triggered.
        runTask(account.refreshAsync());
        QCOMPARE(shownMessage(), QStringLiteral("Sync is disabled"));
        QCOMPARE(MessageBars::instance()->actionLabel(), QStringLiteral("Sign in"));
        QCOMPARE(account.syncStatusText(), QStringLiteral("Disabled"));
        MessageBars::instance()->triggerAction();
        QTRY_VERIFY(find(QStringLiteral("signInSheet")));
    }

    // The settings screen loads the account section by name and binds nothing else.
    void settingsAccountSection()
    {
        QQmlComponent component(m_view->engine(), Navigator::pageUrl(QStringLiteral("SettingsAccountSection.qml")));
        // The caller owns the created object, hence the unique_ptr.
        std::unique_ptr<QObject> section(component.createWithInitialProperties(
            {{QStringLiteral("screenState"), QVariant::fromValue<QObject *>(nullptr)}}));
        QVERIFY2(section, qPrintable(component.errorString()));
        // This sets only the visual parent, which puts the section into the shown window.
        // Ownership stays with the unique_ptr, which removes the section at the end of the test.
        qobject_cast<QQuickItem *>(section.get())->setParentItem(m_view->rootObject());
        auto *account = section->property("account").value<AccountStatusModel *>();
        QVERIFY(account);
        QCOMPARE(account->accountTitle(), QStringLiteral("Local user"));
        QCOMPARE(account->accountSubtitle(), QStringLiteral("This device only"));
        QCOMPARE(account->syncStatusText(), QStringLiteral("Disabled"));
        // Sync now while signed out opens the sign-in sheet and starts no sync.
        press(section->findChild<QObject *>(QStringLiteral("syncNowButton")));
        QTRY_VERIFY(find(QStringLiteral("signInSheet")));
        QVERIFY(!account->spinning());
        closeEverything();

        signInKnownUser();
        // The same model object is read before and after the sign-in, so this also checks that it
        // follows the change without being made again.
        QTRY_COMPARE(account->accountTitle(), QStringLiteral("Email sign-in"));
        QCOMPARE(account->accountSubtitle(), QStringLiteral("known@example.com"));
        QTRY_COMPARE_WITH_TIMEOUT(account->syncStatusText(), QStringLiteral("Ready"), 10000);
        QCOMPARE(section->findChild<QObject *>(QStringLiteral("accountTileButton"))->property("text").toString(),
                 QStringLiteral("Sign out"));
        press(section->findChild<QObject *>(QStringLiteral("syncNowButton")));
        QTRY_VERIFY(account->spinning());
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(), QStringLiteral("Synced successfully"), 20000);
        // No polling here: by the time the success message shows, the spinner must already have
        // stopped.
        QVERIFY(!account->spinning());
        signOutQuietly();
    }

    // The same call is made twice, first without a session, where it throws, then with one, where
    // it has to finish without an exception.
    void serverCallsNeedASession()
    {
        QCOMPARE(thrownMessage([] { runTask(ensureAuthenticatedSession()); }),
                 QStringLiteral("Session not found. Please sign in again."));
        signInKnownUser();
        runTask(ensureAuthenticatedSession());
        signOutQuietly();
    }

    // Last: its final row stops the server.
    void manualSync_data()
    {
        QTest::addColumn<bool>("serverStopped");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        QTest::newRow("server up") << false << "Synced successfully" << "Ready";
        QTest::newRow("server stopped") << true << "Sync failed" << "Error";
    }
    void manualSync()
    {
        QFETCH(bool, serverStopped);
        QFETCH(QString, message);
        QFETCH(QString, status);
        // The first row leaves its session in place, so the second skips the sign-in. Its sync
        // then fails because of the stopped server and not for lack of a session.
        if (!m_service->hasAuthSession())
            signInKnownUser();
        AccountStatusModel account;
        if (serverStopped)
            m_backend.reset();
        auto syncing = account.refreshAsync();
        // Checked before the event loop runs again, so refreshAsync has to set the flag before it
        // first suspends.
        QVERIFY(account.spinning());
        runTask(std::move(syncing));
        QVERIFY(!account.spinning());
        QCOMPARE(shownMessage(), message);
        // The status may settle a little after the message, so it is polled while the message is
        // compared directly.
        QTRY_COMPARE(account.syncStatusText(), status);
    }
};

// Unlike a test without windows, this one shows a QQuickView and so needs the full GUI application
// that this macro creates.
QTEST_MAIN(TestSignInScreens)
#include "tst_signinscreens.moc"
