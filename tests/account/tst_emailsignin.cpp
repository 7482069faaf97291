// The e-mail sign-in page's actions against the local server.
#include "account/authactions.h"
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/emailsignincontroller.h"
#include "testbackend.h"
#include "testsupport.h"

#include <QSignalSpy>

// Drives the sign-in controller against a test server and judges each outcome by the signals it
// emits. One server process and its registered account serve the whole class, while the auth
// client is built afresh before each test and dropped after it. A test fills in the page, runs
// submitAsync to its end with runTask, and only then reads the signal spies.
class TestEmailSignIn final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<TestBackend>();
        // A failure here ends the run before any test starts; signUp below needs the server
        // already answering.
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        m_backend->signUp("known@example.com", "right-password");
    }
    void init()
    {
        BackendConfig c;
        c.projectUrl = QUrl(QString::fromStdString(m_backend->baseUrl()));
        c.publishableKey = QString::fromStdString(m_backend->publishableKey());
        initializeBackend(std::make_unique<AuthClient>(c, m_store));
    }
    void cleanup() { resetBackend(); }

    void missingInput_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Three spaces count as no address at all. The second row has a usable address, so that
        // the password check is the one reached.
        QTest::newRow("blank e-mail") << "   " << "pw" << "Enter your email";
        QTest::newRow("no password") << "a@b.c" << "" << "Enter your password";
    }
    void missingInput()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        EmailSignInController page;
        QSignalSpy errors(&page, &EmailSignInController::errorMessage);
        page.setEmail(email);
        page.setPassword(password);
        runTask(page.submitAsync());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), message);
        QVERIFY(!page.busy());
    }

    void signInClosesWithTrue()
    {
        EmailSignInController page;
        QSignalSpy notices(&page, &EmailSignInController::notice);
        QSignalSpy finished(&page, &EmailSignInController::finished);
        // The spaces around the address must not survive: the notice below names it without them.
        page.setEmail("  known@example.com ");
        page.setPassword("right-password");
        runTask(page.submitAsync());
        QCOMPARE(notices.first().first().toString(), QStringLiteral("Signed in as known@example.com"));
        QCOMPARE(finished.first().first(), QVariant(true));
    }

    void wrongPasswordShowsTheServersWords()
    {
        EmailSignInController page;
        QSignalSpy errors(&page, &EmailSignInController::errorMessage);
        page.setEmail("known@example.com");
        page.setPassword("wrong");
        runTask(page.submitAsync());
        QCOMPARE(errors.count(), 1);
        // Only checked for being non-empty, since the text is the server's own.
        QVERIFY(!errors.first().first().toString().isEmpty());
        QVERIFY(page.isOpen());
        QVERIFY(!page.busy());
    }

    void createAccountSignsInAtOnce()
    {
        EmailSignInController page;
        QSignalSpy finished(&page, &EmailSignInController::finished);
        page.setCreateAccount(true);
        // Must differ from the account registered in initTestCase, as both live on the same
        // server.
        page.setEmail("new@example.com");
        page.setPassword("new-password-1");
        runTask(page.submitAsync());
        QCOMPARE(finished.first().first(), QVariant(true));
    }

    void closingDuringTheRequestShowsNothing()
    {
        EmailSignInController page;
        QSignalSpy notices(&page, &EmailSignInController::notice);
        QSignalSpy errors(&page, &EmailSignInController::errorMessage);
        page.setEmail("known@example.com");
        page.setPassword("right-password");
        // The task is held while the page closes and only then run to its end. The credentials are
        // right, so a page still open would have shown the sign-in notice.
        auto running = page.submitAsync();
        page.pageClosed();
        runTask(std::move(running));
        QCOMPARE(notices.count(), 0);
        QCOMPARE(errors.count(), 0);
    }

    void withoutABackend()
    {
        // Undoes what init() set up for this test; cleanup() then resets a second time.
        resetBackend();
        // The provider sign-in throws this text to its caller, while the page below turns the same
        // text into an errorMessage signal.
        QCOMPARE(thrownMessage([] { runTask(signInWithProvider("google")); }), QStringLiteral("Supabase is not configured."));
        EmailSignInController page;
        QSignalSpy errors(&page, &EmailSignInController::errorMessage);
        // Both fields are filled so that the input checks pass and the absent backend is what gets
        // reported.
        page.setEmail("a@b.c");
        page.setPassword("x");
        runTask(page.submitAsync());
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Supabase is not configured."));
    }
};

QTEST_GUILESS_MAIN(TestEmailSignIn)
#include "tst_emailsignin.moc"
