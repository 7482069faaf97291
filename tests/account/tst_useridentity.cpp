/*
 * Checks how an account is turned into a label to show and a sign-in provider, using hand-built
 * AuthUser values and no server. The label cases follow the order of choice: a usable e-mail
 * first, then names from the metadata, then names from the identities, then the caller's fallback.
 */
#include "account/useridentity.h"

#include <QTest>

namespace {
AuthUser user(const QString &email, QVariantMap meta = {}, QVariantMap app = {}, QList<AuthIdentity> ids = {})
{
    AuthUser u;
    u.id = QStringLiteral("u1");
    // A null e-mail leaves the field unset, as for an account without one; an empty string would
    // still be stored.
    if (!email.isNull())
        u.email = email;
    u.userMetadata = meta;
    u.appMetadata = app;
    u.identities = ids;
    return u;
}
const QString kRelay = QStringLiteral("abc@privaterelay.appleid.com");
} // namespace

class TestUserIdentity final : public QObject {
    Q_OBJECT
private slots:
    void labels_data()
    {
        QTest::addColumn<AuthUser>("u");
        QTest::addColumn<QString>("label");
        QTest::newRow("trimmed e-mail keeps its case")
            << user("  Ann.Lee@Example.com ", {{"full_name", "Ann Lee"}}) << "Ann.Lee@Example.com";
        // First and last name may come from differently named keys, given_name and last_name here,
        // and are joined with a space.
        QTest::newRow("relay with apple and split name")
            << user(kRelay, {{"given_name", "Ann"}, {"last_name", "Lee"}}, {{"provider", "apple"}}) << "Ann Lee";
        QTest::newRow("relay without a name gives the fallback") << user(kRelay, {}, {{"provider", "apple"}}) << "Hidden";
        // The relay address is hidden for Apple accounts; its domain alone is not enough.
        QTest::newRow("relay on a google account is shown")
            << user(kRelay, {}, {{"providers", QVariantList{"google"}}}) << kRelay;
        QTest::newRow("only a family name") << user(QString(), {{"family_name", "Lee"}}) << "Lee";
        QTest::newRow("blank full name falls through")
            << user(QString(), {{"full_name", "  "}, {"name", "Ann"}}) << "Ann";
        QTest::newRow("name from an identity")
            << user(QString(), {}, {}, {{"google", {{"name", "From Google"}}}}) << "From Google";
    }
    void labels()
    {
        QFETCH(AuthUser, u);
        QFETCH(QString, label);
        QCOMPARE(userDisplayName(u, QStringLiteral("Hidden")).value_or(QString()), label);
    }

    void providers()
    {
        QCOMPARE(userSignInProvider(user("a@b.c", {}, {{"provider", " Google "}})), std::optional<QString>("google"));
        // Blank and non-text entries are passed over, so "", 3, "email" gives email.
        QCOMPARE(userSignInProvider(user("a@b.c", {}, {{"provider", ""}, {"providers", QVariantList{"", 3, "email"}}})),
                 std::optional<QString>("email"));
        QCOMPARE(userSignInProvider(user("a@b.c", {}, {}, {{"Apple", {}}})), std::optional<QString>("apple"));
        QCOMPARE(userSignInProvider(std::nullopt), std::optional<QString>());
        QVERIFY(!isAppleHiddenEmail(user("a@example.com", {}, {{"provider", "apple"}})));
    }
};

// No application object is created, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestUserIdentity)
#include "tst_useridentity.moc"
