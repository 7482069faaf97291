// Sign-up, sign-in, refresh rotation, token checks, PKCE sign-in through the provider page,
// recovery and logout, over HTTP against a running server.
#include "cryptoutil.h"
#include "jwt.h"
#include "requestauth.h"
#include "testbackend.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

namespace {
// Gives an empty string for a missing or non-string value, so a failed sign-in shows up as an
// empty token and not as an exception.
std::string text(const QJsonValue &value)
{
    return value.toString().toStdString();
}

// Builds the S256 challenge of PKCE: base64url over the raw SHA-256 digest. sha256Hex returns 64
// hex digits, which must first be turned back into 32 bytes; encoding the hex text itself would
// give a challenge that the server's check does not match.
std::string challengeFor(const std::string &verifier)
{
    const QByteArray digest = QByteArray::fromHex(QByteArray::fromStdString(cryptoutil::sha256Hex(verifier)));
    return cryptoutil::base64UrlEncode(digest.toStdString());
}

// Takes the one-time code out of a redirect address. It is fully decoded because it goes on into a
// JSON body, where percent escapes would be taken literally. Without a "code" parameter the result
// is empty.
std::string codeFrom(const std::string &location)
{
    return QUrlQuery(QUrl(QString::fromStdString(location))).queryItemValue("code", QUrl::FullyDecoded).toStdString();
}
} // namespace

// Qt Test runs the private slots in the order declared here, not in the order of the definitions
// below. The servers live as long as the test object, so accounts and mails of one test are still
// there for the next. Tests therefore use addresses of their own, and recoveryLinkSignsIn, which
// expects exactly one mail, must come before other tests that make m_backend send mail.
class TestServerAuth final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void signUpAndSignIn();
    void refreshRotates();
    void rejectedTokens_data();
    void rejectedTokens();
    void pkceSignInThroughProviderPage();
    void recoveryLinkSignsIn();
    void logoutEndsSession();
    void providerPageSignsInOnlyWhereAllowed_data();
    void providerPageSignsInOnlyWhereAllowed();
    void recoveryLinkPointsAtTheSite();
    void userMetadataIsLimited_data();
    void userMetadataIsLimited();
    void signUpWaitsForTheConfirmation();

private:
    // Runs in test mode and signs new users in at once; most tests share it.
    std::unique_ptr<TestBackend> m_backend;
    // The same server without test mode, as developers run it.
    std::unique_ptr<TestBackend> m_plain;
    // Started with the confirm-email setting.
    std::unique_ptr<TestBackend> m_confirming;
};

// Runs once before the other tests. If a server does not start, the failed check ends this
// function and Qt Test skips the remaining tests, so they can use the pointers without checking
// them.
void TestServerAuth::initTestCase()
{
    m_backend = std::make_unique<TestBackend>();
    QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
    // The callback changes the configuration before the server starts, so the three servers differ
    // in just the setting named here.
    m_plain = std::make_unique<TestBackend>(3600, [](ServerConfig &config) { config.testMode = false; });
    QVERIFY2(m_plain->isRunning(), m_plain->error().c_str());
    m_confirming = std::make_unique<TestBackend>(3600, [](ServerConfig &config) { config.confirmEmail = true; });
    QVERIFY2(m_confirming->isRunning(), m_confirming->error().c_str());
}

void TestServerAuth::signUpWaitsForTheConfirmation()
{
    const auto answer = m_confirming->call("POST", "/auth/v1/signup",
                                           QJsonObject{{"email", "Careful@Example.org"}, {"password", "careful-pass"}});
    QCOMPARE(answer.status, 200);
    // A user without a session, as a project with "confirm email" answers.
    const QJsonObject user = answer.json().object();
    QCOMPARE(user.value("email").toString(), QString("careful@example.org"));
    // The two checks differ on purpose: access_token must be absent altogether, while
    // email_confirmed_at must read as null, not as a time.
    QVERIFY(user.value("access_token").isUndefined());
    QVERIFY(user.value("email_confirmed_at").isNull());
    QVERIFY(!user.value("confirmation_sent_at").toString().isEmpty());
    const QJsonObject signIn{{"email", "careful@example.org"}, {"password", "careful-pass"}};
    // The password is right here, so the refusal can come only from the open confirmation. The
    // same body is sent again after the link has been opened.
    const auto early = m_confirming->call("POST", "/auth/v1/token?grant_type=password", signIn);
    QCOMPARE(early.status, 400);
    QCOMPARE(early.json().object().value("error_code").toString(), QString("email_not_confirmed"));
    // A wrong password is still just wrong: the answer tells nothing about the address.
    const auto wrong = m_confirming->call("POST", "/auth/v1/token?grant_type=password",
                                          QJsonObject{{"email", "careful@example.org"}, {"password", "nope-nope"}});
    QCOMPARE(wrong.json().object().value("error_code").toString(), QString("invalid_credentials"));

    const QJsonArray mails =
        m_confirming->raw("GET", "/_test/mail", "", {}).json().object().value("messages").toArray();
    // No other test uses this server, so its mailbox holds just the mail from the sign-up above;
    // the two sign-in attempts must not have sent another.
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.at(0).toObject().value("type").toString(), QString("signup"));
    QCOMPARE(mails.at(0).toObject().value("to").toString(), QString("careful@example.org"));
    const QUrl link(mails.at(0).toObject().value("link").toString());
    // The mail holds a full address, but raw() takes a path with its query. FullyEncoded keeps the
    // escapes in the query as they were, so the server receives the same values it wrote into the
    // link.
    const std::string target = (link.path() + "?" + link.query(QUrl::FullyEncoded)).toStdString();
    QCOMPARE(m_confirming->raw("GET", target, "", {}).status, 303);
    // The body that was refused with 400 now passes, which shows that opening the link confirmed
    // the address.
    QCOMPARE(m_confirming->call("POST", "/auth/v1/token?grant_type=password", signIn).status, 200);
    // The link works once.
    QCOMPARE(m_confirming->raw("GET", target, "", {}).status, 403);

    // The default signs the new user in at once.
    const auto immediate = m_backend->call("POST", "/auth/v1/signup",
                                           QJsonObject{{"email", "eager@example.org"}, {"password", "eager-pass"}});
    QVERIFY(!immediate.json().object().value("access_token").toString().isEmpty());
}

void TestServerAuth::signUpAndSignIn()
{
    const QJsonObject session = m_backend->signUp("Ada@Example.org", "correct-horse");
    QCOMPARE(session.value("token_type").toString(), QString("bearer"));
    QVERIFY(!session.value("refresh_token").toString().isEmpty());
    QVERIFY(session.value("expires_at").toDouble() > RequestAuth::nowSeconds());
    const QJsonObject user = session.value("user").toObject();
    QCOMPARE(user.value("email").toString(), QString("ada@example.org"));
    QCOMPARE(user.value("app_metadata").toObject().value("provider").toString(), QString("email"));
    QCOMPARE(user.value("identities").toArray().size(), 1);

    std::string error;
    // Verifies the token with the server's own secret, outside the server, so the signature and
    // expiry are checked independently of its endpoints. On failure the reason lands in error and
    // is printed by the next check.
    const auto claims = Jwt(m_backend->jwtSecret()).verify(text(session.value("access_token")), RequestAuth::nowSeconds(), &error);
    QVERIFY2(claims, error.c_str());
    // The token's subject has to be the user's id, since that is what ties later requests to the
    // account.
    QCOMPARE(claims->value("sub").toString(), user.value("id").toString());
    QCOMPARE(claims->value("role").toString(), QString("authenticated"));
    QCOMPARE(claims->value("email").toString(), QString("ada@example.org"));

    QCOMPARE(m_backend->call("POST", "/auth/v1/signup",
                             QJsonObject{{"email", "ada@example.org"}, {"password", "another-one"}}).status, 422);

    // The leading blank in the address is intended: sign-in must trim it and still find the
    // account.
    auto signIn = [&](const char *password) {
        return m_backend->call("POST", "/auth/v1/token?grant_type=password",
                               QJsonObject{{"email", " ada@example.org"}, {"password", password}});
    };
    const auto good = signIn("correct-horse");
    QCOMPARE(good.status, 200);
    QCOMPARE(good.json().object().value("user").toObject().value("id"), user.value("id"));
    const auto bad = signIn("wrong-horse");
    QCOMPARE(bad.status, 400);
    QCOMPARE(bad.json().object().value("error_code").toString(), QString("invalid_credentials"));

    // Uses the token from the password sign-in, not the one from the sign-up, so both have to lead
    // to the same user.
    const auto me = m_backend->call("GET", "/auth/v1/user", std::nullopt, text(good.json().object().value("access_token")));
    QCOMPARE(me.status, 200);
    QCOMPARE(me.json().object().value("id"), user.value("id"));
}

void TestServerAuth::refreshRotates()
{
    const QJsonObject session = m_backend->signUp("rotate@example.org");
    // Kept in a variable because the same refresh token is sent twice: the first use must succeed
    // and the second must fail.
    const QJsonObject body{{"refresh_token", session.value("refresh_token")}};
    const auto first = m_backend->call("POST", "/auth/v1/token?grant_type=refresh_token", body);
    QCOMPARE(first.status, 200);
    const QJsonObject renewed = first.json().object();
    QVERIFY(renewed.value("refresh_token") != session.value("refresh_token"));
    QCOMPARE(renewed.value("user").toObject().value("id"), session.value("user").toObject().value("id"));

    const auto reused = m_backend->call("POST", "/auth/v1/token?grant_type=refresh_token", body);
    QCOMPARE(reused.status, 400);
    // A spent token gets an error code of its own, so a client can tell reuse from other refusals.
    QCOMPARE(reused.json().object().value("error_code").toString(), QString("refresh_token_already_used"));
    // Reuse of the old token must not end the session: the token issued by the first refresh still
    // works afterwards.
    QCOMPARE(m_backend->call("POST", "/auth/v1/token?grant_type=refresh_token",
                             QJsonObject{{"refresh_token", renewed.value("refresh_token")}}).status, 200);
}

// The row title is for the test report, while the kind column selects the branch in rejectedTokens
// and becomes part of the address.
void TestServerAuth::rejectedTokens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("expired") << "expired";
    QTest::newRow("forged signature") << "forged";
    QTest::newRow("not a token") << "garbage";
}

void TestServerAuth::rejectedTokens()
{
    QFETCH(QString, kind);
    const QJsonObject session = m_backend->signUp(("reject-" + kind + "@example.org").toStdString());
    const QString userId = session.value("user").toObject().value("id").toString();
    const long long now = RequestAuth::nowSeconds();
    // These claims name a real user and expire in 600 seconds, so each branch below spoils one
    // thing and the refusal can be traced to it. The time is cast to double, the number type of
    // JSON values in Qt.
    QJsonObject claims{{"sub", userId}, {"role", "authenticated"}, {"email", "x@example.org"}, {"exp", double(now + 600)}};
    std::string token;
    if (kind == "expired") {
        // insert() replaces the earlier value; the token is correctly signed but ran out 5 seconds
        // ago.
        claims.insert("exp", double(now - 5));
        token = Jwt(m_backend->jwtSecret()).sign(claims);
    } else if (kind == "forged") {
        // The claims are good and unexpired, but the signature is made with another secret.
        token = Jwt("not-the-server-secret").sign(claims);
    } else {
        // A JWT has three parts separated by dots; this text has two, so it cannot be parsed as
        // one.
        token = "abc.def";
    }
    const auto rest = m_backend->call("GET", "/rest/v1/prompt_entries?select=id", std::nullopt, token);
    QCOMPARE(rest.status, 401);
    // The REST interface puts its code at the top level of the answer, whereas the sync stream
    // below nests the name inside an error object. Clients read these shapes, so both are pinned.
    QCOMPARE(rest.json().object().value("code").toString(), QString("PGRST301"));
    QCOMPARE(m_backend->call("GET", "/auth/v1/user", std::nullopt, token).status, 401);
    QCOMPARE(m_backend->call("POST", "/rest/v1/rpc/delete_user_data", QJsonObject{}, token).status, 401);
    // The sync endpoints take the token after the word "Token" in the header, so these requests go
    // through raw() with the header written out.
    const auto stream = m_backend->raw("POST", "/sync/stream", "{}", {{"Authorization", "Token " + token}});
    QCOMPARE(stream.status, 401);
    QCOMPARE(stream.json().object().value("error").toObject().value("name").toString(), QString("AuthorizationError"));
    QCOMPARE(m_backend->raw("GET", "/write-checkpoint2.json?client_id=c", "", {{"Authorization", "Token " + token}}).status,
             401);
}

void TestServerAuth::pkceSignInThroughProviderPage()
{
    // The verifier stays with the client and only its challenge goes into the authorize request.
    // The code alone is then not enough to obtain a session.
    const std::string verifier = cryptoutil::randomToken(32);
    const std::string challenge = challengeFor(verifier);
    // The address of the app is percent-encoded inside the query: %3A%2F%2F stands for "://".
    const std::string query = "provider=google&redirect_to=brindlewick%3A%2F%2Flogin-callback&flow_type=pkce&code_challenge="
        + challenge + "&code_challenge_method=s256";
    const auto page = m_backend->raw("GET", "/auth/v1/authorize?" + query, "", {});
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.find("name=\"email\"") != std::string::npos);

    // A plain HTTP client posts the form as a browser would. It does not follow redirects by
    // default, which lets the test read the 302 and its Location instead of trying to open the
    // app's address.
    httplib::Client client("127.0.0.1", m_backend->port());
    const std::string form = "provider=google&redirect_to=brindlewick%3A%2F%2Flogin-callback&code_challenge=" + challenge
        + "&code_challenge_method=s256&email=grace%40example.org";
    const auto consent = client.Post("/auth/v1/authorize", form, "application/x-www-form-urlencoded");
    // The result is empty when no answer arrived, so it has to be checked before it is
    // dereferenced.
    QVERIFY(consent);
    QCOMPARE(consent->status, 302);
    const std::string location = consent->get_header_value("Location");
    // rfind with position 0 is a test for the beginning of the string: the code must go to the
    // address that was asked for.
    QVERIFY(location.rfind("brindlewick://login-callback?code=", 0) == 0);
    const std::string code = codeFrom(location);

    // One wrong attempt has to use up the code, which leaves no room for guessing the verifier.
    // The 400 here and the 404 after it tell the two cases apart.
    const auto wrong = m_backend->call("POST", "/auth/v1/token?grant_type=pkce",
                                       QJsonObject{{"auth_code", QString::fromStdString(code)},
                                                   {"code_verifier", "wrong-verifier"}});
    QCOMPARE(wrong.status, 400);
    // A spent code cannot be tried again, even with the right verifier.
    QCOMPARE(m_backend->call("POST", "/auth/v1/token?grant_type=pkce",
                             QJsonObject{{"auth_code", QString::fromStdString(code)},
                                         {"code_verifier", QString::fromStdString(verifier)}}).status, 404);

    // Posting the same form again yields a fresh code for the same challenge, so the original
    // verifier still fits although the first code is gone.
    const auto again = client.Post("/auth/v1/authorize", form, "application/x-www-form-urlencoded");
    const auto session = m_backend->call("POST", "/auth/v1/token?grant_type=pkce",
                                         QJsonObject{{"auth_code", QString::fromStdString(codeFrom(again->get_header_value("Location")))},
                                                     {"code_verifier", QString::fromStdString(verifier)}});
    QCOMPARE(session.status, 200);
    const QJsonObject user = session.json().object().value("user").toObject();
    QCOMPARE(user.value("email").toString(), QString("grace@example.org"));
    // The provider is the one chosen on the page, where an account made with a password has
    // "email".
    QCOMPARE(user.value("app_metadata").toObject().value("provider").toString(), QString("google"));

    // The same form with a return address that is not permitted; it must be refused outright,
    // before a code is sent anywhere.
    const auto disallowed = client.Post("/auth/v1/authorize",
                                        "provider=google&redirect_to=https%3A%2F%2Fevil.example&code_challenge=" + challenge
                                            + "&code_challenge_method=s256&email=grace%40example.org",
                                        "application/x-www-form-urlencoded");
    QCOMPARE(disallowed->status, 400);
}

void TestServerAuth::recoveryLinkSignsIn()
{
    m_backend->signUp("forgetful@example.org", "old-password");
    const std::string verifier = cryptoutil::randomToken(32);
    // The challenge travels in the body and the return address in the query. Because a challenge
    // is given, the mailed link leads to a code that needs the verifier, as in the provider
    // sign-in.
    const auto sent = m_backend->call("POST", "/auth/v1/recover?redirect_to=brindlewick%3A%2F%2Flogin-callback",
                                      QJsonObject{{"email", "forgetful@example.org"},
                                                  {"code_challenge", QString::fromStdString(challengeFor(verifier))},
                                                  {"code_challenge_method", "s256"}});
    QCOMPARE(sent.status, 200);
    // An unknown address gets the same 200 as a known one, so the answer does not reveal who has
    // an account. The count of one mail below shows that nothing was sent for it.
    QCOMPARE(m_backend->call("POST", "/auth/v1/recover", QJsonObject{{"email", "nobody@example.org"}}).status, 200);

    const QJsonArray mails = m_backend->raw("GET", "/_test/mail", "", {}).json().object().value("messages").toArray();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.at(0).toObject().value("to").toString(), QString("forgetful@example.org"));
    const QUrl link(mails.at(0).toObject().value("link").toString());
    // The answer to the link is a redirect, and raw() hands it back as it is, so the code can be
    // read from its Location header.
    const auto verified = m_backend->raw("GET", (link.path() + "?" + link.query(QUrl::FullyEncoded)).toStdString(), "", {});
    QCOMPARE(verified.status, 303);
    std::string location;
    // Picks the header out of the key and value pairs. If it were missing, location would stay
    // empty, the code too, and the exchange below would fail.
    for (const auto &[key, value] : verified.headers)
        if (key == "Location")
            location = value;
    const auto session = m_backend->call("POST", "/auth/v1/token?grant_type=pkce",
                                         QJsonObject{{"auth_code", QString::fromStdString(codeFrom(location))},
                                                     {"code_verifier", QString::fromStdString(verifier)}});
    QCOMPARE(session.status, 200);
    const std::string token = text(session.json().object().value("access_token"));
    // The session gained through the link is enough to set a new password; the old one is not
    // asked for.
    QCOMPARE(m_backend->call("PUT", "/auth/v1/user", QJsonObject{{"password", "new-password"}}, token).status, 200);
    QCOMPARE(m_backend->call("POST", "/auth/v1/token?grant_type=password",
                             QJsonObject{{"email", "forgetful@example.org"}, {"password", "new-password"}}).status, 200);
    // The link works once.
    QCOMPARE(m_backend->raw("GET", (link.path() + "?" + link.query(QUrl::FullyEncoded)).toStdString(), "", {}).status, 403);
}

void TestServerAuth::logoutEndsSession()
{
    const QJsonObject session = m_backend->signUp("leaving@example.org");
    const std::string token = text(session.value("access_token"));
    QCOMPARE(m_backend->call("POST", "/auth/v1/logout", QJsonObject{}, token).status, 204);
    // Logging out must also end the refresh token, or the client could go on renewing the session.
    QCOMPARE(m_backend->call("POST", "/auth/v1/token?grant_type=refresh_token",
                             QJsonObject{{"refresh_token", session.value("refresh_token")}}).status, 400);
    // The access token is still correctly signed and has not expired, so the server has to look at
    // the session behind it. The answer is 403, unlike the 401 for tokens that are expired, badly
    // signed or unreadable.
    QCOMPARE(m_backend->call("GET", "/auth/v1/user", std::nullopt, token).status, 403);
}

// The page may sign in only a new address on a server in test mode. One row meets both conditions,
// and the other three break one or both of them.
void TestServerAuth::providerPageSignsInOnlyWhereAllowed_data()
{
    QTest::addColumn<bool>("testMode");
    // The column type is std::string, so the rows must build one explicitly: Qt Test requires the
    // streamed type to match the column exactly.
    QTest::addColumn<std::string>("email");
    QTest::addColumn<bool>("signsIn");
    QTest::newRow("test mode, new address") << true << std::string("provider-new@example.org") << true;
    QTest::newRow("test mode, password account") << true << std::string("provider-password@example.org") << false;
    QTest::newRow("without test mode, new address") << false << std::string("provider-plain@example.org") << false;
    QTest::newRow("without test mode, password account") << false << std::string("provider-password@example.org") << false;
}

void TestServerAuth::providerPageSignsInOnlyWhereAllowed()
{
    QFETCH(bool, testMode);
    QFETCH(std::string, email);
    QFETCH(bool, signsIn);
    // The test mode is fixed when a server starts, so the row picks one of two running servers
    // instead of changing a setting.
    TestBackend &backend = testMode ? *m_backend : *m_plain;
    const std::string password = "password-of-" + email;
    if (email.find("password") != std::string::npos) {
        backend.signUp(email, password);
        // Proves that the account exists and its password works, so a later refusal is not the
        // result of a failed sign-up.
        QCOMPARE(backend.call("POST", "/auth/v1/token?grant_type=password",
                              QJsonObject{{"email", QString::fromStdString(email)},
                                          {"password", QString::fromStdString(password)}}).status, 200);
    }
    const std::string verifier = cryptoutil::randomToken(32);
    const std::string challenge = challengeFor(verifier);
    const std::string query = "provider=google&redirect_to=brindlewick%3A%2F%2Flogin-callback&flow_type=pkce&code_challenge="
        + challenge + "&code_challenge_method=s256";
    const auto page = backend.raw("GET", "/auth/v1/authorize?" + query, "", {});
    // Showing the page depends on the test mode alone, whatever address is entered later.
    QCOMPARE(page.status == 200, testMode);

    httplib::Client client("127.0.0.1", backend.port());
    // The form is posted even where the page was refused, since a client can send it without
    // having loaded the page. Percent encoding turns "@" into "%40", as form data needs.
    const std::string form = "provider=google&redirect_to=brindlewick%3A%2F%2Flogin-callback&code_challenge=" + challenge
        + "&code_challenge_method=s256&email=" + QUrl::toPercentEncoding(QString::fromStdString(email)).toStdString();
    const auto consent = client.Post("/auth/v1/authorize", form, "application/x-www-form-urlencoded");
    QVERIFY(consent);
    QCOMPARE(consent->status == 302, signsIn);
    // A refusal must carry no redirect at all, so no code can leak out with another status.
    QCOMPARE(consent->has_header("Location"), signsIn);
    if (!signsIn)
        return;
    const auto session = backend.call("POST", "/auth/v1/token?grant_type=pkce",
                                      QJsonObject{{"auth_code", QString::fromStdString(codeFrom(consent->get_header_value("Location")))},
                                                  {"code_verifier", QString::fromStdString(verifier)}});
    QCOMPARE(session.status, 200);
    QCOMPARE(text(session.json().object().value("user").toObject().value("email")), email);
}

void TestServerAuth::recoveryLinkPointsAtTheSite()
{
    m_backend->signUp("recover-host@example.org");
    // The request claims a foreign Host header. The recovery mail must be sent all the same, but
    // its link may not be built from that header.
    QCOMPARE(m_backend->call("POST", "/auth/v1/recover", QJsonObject{{"email", "recover-host@example.org"}}, std::string(),
                             {{"Host", "attacker.example"}}).status, 200);
    QString link;
    // Other tests make this server send mail too, so the message is found by its recipient; with
    // several matches the last one counts. If none is found, link stays empty and the check below
    // fails.
    for (const auto &mail : m_backend->raw("GET", "/_test/mail", "", {}).json().object().value("messages").toArray())
        if (mail.toObject().value("to").toString() == QLatin1String("recover-host@example.org"))
            link = mail.toObject().value("link").toString();
    QVERIFY2(link.startsWith(QString::fromStdString(m_backend->baseUrl() + "/auth/v1/verify?")), qPrintable(link));
}

void TestServerAuth::userMetadataIsLimited_data()
{
    // Metadata sizes, in bytes of one text value, sent one after another; the first goes with the sign-up
    // when `atSignUp`, the rest as updates of the user.
    QTest::addColumn<bool>("atSignUp");
    // Sizes and statuses run in parallel: the status at an index is the answer expected for the
    // size at that index.
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<int>>("statuses");
    QTest::newRow("small at sign-up") << true << QList<int>{1000} << QList<int>{200};
    QTest::newRow("large at sign-up") << true << QList<int>{6000} << QList<int>{422};
    QTest::newRow("huge at sign-up") << true << QList<int>{200000} << QList<int>{413};
    QTest::newRow("small update") << false << QList<int>{1000} << QList<int>{200};
    QTest::newRow("large update") << false << QList<int>{6000} << QList<int>{422};
    QTest::newRow("huge update") << false << QList<int>{200000} << QList<int>{413};
    // Each value would be accepted alone, as 3000 bytes are. The second is refused because the
    // limit applies to the stored total, which would reach 6000.
    QTest::newRow("updates adding up") << false << QList<int>{3000, 3000} << QList<int>{200, 422};
}

void TestServerAuth::userMetadataIsLimited()
{
    QFETCH(bool, atSignUp);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<int>, statuses);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    const QString email = "metadata-" + tag + "@example.org";
    // Every call of metadata() takes a new key, k0 and then k1, so a second update adds to the
    // first. With one fixed key it would replace the value and the total would not grow.
    int key = 0;
    const auto metadata = [&](int size) { return QJsonObject{{"k" + QString::number(key++), QString(size, 'm')}}; };
    int first = 0;
    if (atSignUp) {
        const auto signedUp = m_backend->call("POST", "/auth/v1/signup",
                                              QJsonObject{{"email", email}, {"password", "password-1"}, {"data", metadata(sizes.at(0))}});
        QCOMPARE(signedUp.status, statuses.at(0));
        // The first size is used up by the sign-up, so the update loop starts at the second; the
        // sign-up rows have one size and skip the loop.
        first = 1;
        // A refused sign-up is followed by a plain one with the same address, so that the checks
        // at the end have an account to sign in to.
        if (signedUp.status != 200)
            m_backend->signUp(email.toStdString());
    } else {
        m_backend->signUp(email.toStdString());
    }
    // Relies on signUp() using "password-1" when no password is passed, the same one the explicit
    // sign-up sends.
    const auto signIn = [&] {
        return text(m_backend->call("POST", "/auth/v1/token?grant_type=password",
                                    QJsonObject{{"email", email}, {"password", "password-1"}}).json().object().value("access_token"));
    };
    // Signs in anew for every update, so each request carries a token issued after the updates
    // before it.
    for (int i = first; i < sizes.size(); ++i)
        QCOMPARE(m_backend->call("PUT", "/auth/v1/user", QJsonObject{{"data", metadata(sizes.at(i))}}, signIn()).status,
                 statuses.at(i));
    // Whatever was refused, the account's tokens still pass every endpoint.
    const std::string token = signIn();
    // Makes a failed sign-in visible here, before an empty token could confuse the checks that
    // follow.
    QVERIFY(!token.empty());
    QCOMPARE(m_backend->call("GET", "/rest/v1/prompt_entries?select=id", std::nullopt, token).status, 200);
    QCOMPARE(m_backend->call("GET", "/auth/v1/user", std::nullopt, token).status, 200);
    // The sync endpoint reads the token from its own header form, so it is tried separately from
    // the REST and auth endpoints.
    QCOMPARE(m_backend->raw("GET", "/write-checkpoint2.json?client_id=c", "", {{"Authorization", "Token " + token}}).status, 200);
}

QTEST_GUILESS_MAIN(TestServerAuth)
#include "tst_serverauth.moc"
