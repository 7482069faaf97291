// Sign-in against the local server over real HTTP: password, sign-up,
// refresh and its coalescing, sign-out, OAuth through the test provider
// page, REST filters, and that no token text reaches a log.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/sessionservice.h"
#include "core/log.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace {
// Formatted log lines, gathered across all tests in this program. A test that checks the log
// clears the list first, or it would match lines left by earlier steps.
QStringList g_lines;
int g_sub = 0;
} // namespace

class TestAuthClient final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore *m_store = nullptr;
    // The client works on this store by reference, so the store has to outlive it; start()
    // therefore calls resetBackend() before it replaces the store.
    std::unique_ptr<MemoryCredentialStore> m_ownedStore;

    BackendConfig config() const { return testBackendConfig(*m_backend); }
    AuthClient &auth() { return *backendAuth(); }
    // Each test calls this itself, since the token lifetime differs between tests. Every call
    // brings a new database and an empty store, so accounts never carry over.
    void start(int tokenSeconds = 3600)
    {
        resetBackend();
        m_backend = std::make_unique<TestBackend>(tokenSeconds);
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        m_ownedStore = std::make_unique<MemoryCredentialStore>();
        initializeBackend(std::make_unique<AuthClient>(config(), *m_ownedStore));
    }

private slots:
    void initTestCase()
    {
        // All levels are let through, so that the log checks also see the most detailed messages.
        logging::setRootLevel(logging::kAll);
        g_sub = logging::onRecord([](const logging::LogRecord &r) { g_lines += logging::formatLogRecord(r); });
    }
    void cleanup()
    {
        // The client is let go before the server it talks to.
        resetBackend();
        m_backend.reset();
    }

    void signUpSignInAndOut()
    {
        start();
        const auto created = runTask(auth().signUp("ann@example.com", "secret-pass-1"));
        QVERIFY(created.has_value());
        runTask(auth().signOut());
        QVERIFY(!hasAuthSession());
        // A wrong password must throw. An empty message would mean that the sign-in went through.
        const QString wrong = thrownMessage([&] { runTask(auth().signInWithPassword("ann@example.com", "nope")); });
        QVERIFY(!wrong.isEmpty());
        const AuthSession s = runTask(auth().signInWithPassword("ann@example.com", "secret-pass-1"));
        QCOMPARE(s.user.email, std::optional<QString>("ann@example.com"));
        QVERIFY(m_ownedStore->contents().value("session").contains(s.refreshToken.toUtf8()));

        // A fresh client restores the kept session.
        AuthClient again(config(), *m_ownedStore);
        runTask(again.restoreSession());
        // The same user id shows that the session came from the store, as this client never signed
        // in.
        QCOMPARE(again.currentSession()->user.id, s.user.id);
        runTask(auth().signOut());
        QVERIFY(m_ownedStore->contents().isEmpty());
    }

    // Two refreshes at once must make one exchange: the second use of a
    // rotated refresh token would fail and sign the user out.
    void concurrentRefreshesShareOneRequest()
    {
        start();
        runTask(auth().signUp("bob@example.com", "secret-pass-1"));
        const QString before = auth().currentSession()->accessToken;
        // Both calls are made before either is waited for, so the second one meets a refresh in
        // flight. Waiting for the first before making the second would not test the sharing.
        auto first = auth().refreshSession();
        auto second = auth().refreshSession();
        const auto a = runTask(std::move(first));
        const auto b = runTask(std::move(second));
        QCOMPARE(auth().refreshRequests(), 1);
        QVERIFY(a.has_value());
        QVERIFY(b.has_value());
        // Equal refresh tokens show that both callers got the result of the same exchange.
        QCOMPARE(a->refreshToken, b->refreshToken);
        QVERIFY(hasAuthSession());
        QVERIFY(auth().currentSession()->accessToken != before || auth().currentSession()->refreshToken != a->refreshToken);
    }

    // Tokens that live 20 s count as expired at once (30 s margin), and so
    // does every refreshed one: the refresh cannot help, the user is signed out.
    void aRefreshThatStaysExpiredSignsOut()
    {
        start(20);
        runTask(auth().signUp("cy@example.com", "secret-pass-1"));
        g_lines.clear();
        // The second flag decides what happens when the refresh does not help: true signs the user
        // out and returns nothing, while false throws and keeps the session, as the next test
        // expects.
        QVERIFY(!runTask(refreshSessionIfNeeded({false, true})).has_value());
        QVERIFY(!g_lines.filter("Session is expired. Attempting refresh before authenticated server call").isEmpty());
        // The level and logger name are part of the searched text, because the list holds
        // formatted lines and not bare messages.
        QVERIFY(!g_lines.filter("[WARNING] [SupabaseService] refreshSession returned expired session").isEmpty());
        QVERIFY(!g_lines.filter("Signed out after unrecoverable session refresh failure").isEmpty());
        QVERIFY(!hasAuthSession());
    }

    void withoutSignOutTheCallerGetsTheError()
    {
        start(20);
        runTask(auth().signUp("di@example.com", "secret-pass-1"));
        QCOMPARE(thrownMessage([&] { runTask(refreshSessionIfNeeded({false, false})); }),
                 QStringLiteral("Session expired. Please sign in again."));
        // The expired session is still held: what to do with it is left to the caller.
        QVERIFY(hasAuthSession());
    }

    void notSignedInGivesNothing()
    {
        start();
        g_lines.clear();
        QVERIFY(!runTask(refreshSessionIfNeeded({false, true})).has_value());
        // Having no session is an ordinary state, so not even a failed attempt may be logged.
        QVERIFY(g_lines.isEmpty());
    }

    void oauthThroughTheProviderPage()
    {
        start();
        // With PKCE the client keeps a secret whose hash travels in this URL. The same client must
        // therefore handle the redirect below, or the code could not be exchanged.
        const QUrl url = auth().oauthSignInUrl("google");
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("flow_type"), QStringLiteral("pkce"));
        QCOMPARE(q.queryItemValue("code_challenge_method"), QStringLiteral("s256"));
        QCOMPARE(q.queryItemValue("redirect_to", QUrl::FullyDecoded), AuthClient::kRedirectUrl);
        // The user picks an account on the provider's page.
        const auto page = m_backend->raw("GET", (url.path() + "?" + url.query(QUrl::FullyEncoded)).toStdString(), {}, {});
        QCOMPARE(page.status, 200);
        const std::string form = "email=dee%40example.com&" + url.query(QUrl::FullyEncoded).toStdString();
        const auto answer = m_backend->raw("POST", url.path().toStdString(), form,
                                           {{"Content-Type", "application/x-www-form-urlencoded"}});
        // The HTTP client does not follow redirects by default, which leaves the Location header
        // here for the test to hand on, as the system would hand it to the app.
        QCOMPARE(answer.status, 302);
        const QUrl callback(QString::fromStdString(answer.headers.find("Location")->second));
        QVERIFY(runTask(auth().handleRedirect(callback)));
        QCOMPARE(auth().currentUser()->email, std::optional<QString>("dee@example.com"));
        // A URL at another address is turned down even though it carries a code.
        QVERIFY(!runTask(auth().handleRedirect(QUrl("https://elsewhere.example/login-callback?code=x"))));
    }

    void filtersHitExactlyTheNamedRows_data()
    {
        QTest::addColumn<QString>("id");
        // Each id holds characters that mean something in a filter list or a query string.
        // Unquoted, "x,(y)" would read as two list entries, and "k=v&z" unencoded would end the
        // parameter at "&".
        QTest::newRow("quote") << "a\"b";
        QTest::newRow("comma and parentheses") << "x,(y)";
        QTest::newRow("backslash") << "back\\slash";
        QTest::newRow("ampersand and equals") << "k=v&z";
        QTest::newRow("blank") << "two words";
    }
    void filtersHitExactlyTheNamedRows()
    {
        QFETCH(QString, id);
        start();
        runTask(auth().signUp("eve@example.com", "secret-pass-1"));
        const QString user = auth().currentUser()->id;
        const auto row = [&](const QString &rowId) {
            return QJsonObject{{"id", rowId}, {"user_id", user}, {"origin_id", rowId}, {"name", "n"}, {"color", 1},
                               {"icon", 2}, {"created_at", "2025-01-01T00:00:00Z"}, {"updated_at", "2025-01-01T00:00:00Z"},
                               {"sort_order", 0}};
        };
        // The extra rows are bait: "a" and "b" are the pieces of a"b, and "y" is a piece of
        // "x,(y)". A filter that split the id could match one of them instead of the named row.
        runTask(backendRest()->upsert("prompt_categories", QJsonArray{row(id), row("a"), row("b"), row("y")}));
        const QJsonArray byIn = runTask(backendRest()->select("prompt_categories", "id", {RestFilter::in("id", {id})}));
        QCOMPARE(byIn.size(), 1);
        QCOMPARE(byIn.first().toObject().value("id").toString(), id);
        const QJsonArray byEq = runTask(backendRest()->select("prompt_categories", "id", {RestFilter::eq("id", id)}));
        QCOMPARE(byEq.size(), 1);
    }

    void noTokenInTheLog()
    {
        QStringList tokens;
        start();
        runTask(auth().signUp("fay@example.com", "secret-pass-1"));
        // Tokens are collected before and after the refresh, since it replaces them and neither
        // pair may appear.
        tokens << auth().currentSession()->accessToken << auth().currentSession()->refreshToken;
        g_lines.clear();
        // The first flag asks for a refresh although the one-hour token is still good.
        runTask(refreshSessionIfNeeded({true, true}));
        // These two checks also prove that the log was being recorded; with an empty log the
        // search for tokens would pass without testing anything.
        QVERIFY(!g_lines.filter("Refreshing session on demand").isEmpty());
        QVERIFY(!g_lines.filter("Session refresh succeeded").isEmpty());
        tokens << auth().currentSession()->accessToken << auth().currentSession()->refreshToken;
        runTask(auth().signOut());
        const QString all = g_lines.join('\n');
        for (const QString &t : tokens)
            QVERIFY(!all.contains(t));
    }
};

QTEST_GUILESS_MAIN(TestAuthClient)
#include "tst_authclient.moc"
