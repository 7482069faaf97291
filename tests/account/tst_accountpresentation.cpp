// How the account and its sync state read on the screens, and the hidden
// reveal of the sheet's e-mail choice.
#include "account/accountpresentation.h"
#include "account/titletaps.h"
#include "sync/syncstatus.h"

#include <QTest>

namespace {
// The provider goes into a map of its own, apart from the metadata where the tests put names and
// pictures.
AuthUser user(std::optional<QString> email, QVariantMap userMetadata = {}, QString provider = QStringLiteral("email"))
{
    return AuthUser{QStringLiteral("u1"), std::move(email), std::move(userMetadata),
                    QVariantMap{{QStringLiteral("provider"), provider}}, std::nullopt};
}
// An address in the domain Apple uses when a user hides the real e-mail. The rows below expect
// that it is never shown.
const QString kRelay = QStringLiteral("x1@privaterelay.appleid.com");
} // namespace

// Lets QVariant carry the type, which the test table needs for its columns. It has to stand at
// global scope and before the first use.
Q_DECLARE_METATYPE(std::optional<AuthUser>)
Q_DECLARE_METATYPE(SyncIconRole)

class TestAccountPresentation final : public QObject {
    Q_OBJECT

private slots:
    void syncState_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("spinning");
        QTest::addColumn<QString>("flags"); // c: connected, n: connecting, d: downloading, u: uploading, e: error
        QTest::addColumn<QString>("text");
        QTest::addColumn<SyncIconRole>("icon");
        QTest::addColumn<bool>("busy");
        // A missing backend is reported ahead of being signed out: both are true here, and the
        // text is "Not configured", not "Disabled".
        QTest::newRow("no backend") << false << false << false << "" << "Not configured" << SyncIconRole::off << false;
        QTest::newRow("signed out") << true << false << false << "" << "Disabled" << SyncIconRole::off << false;
        QTest::newRow("synced") << true << true << false << "c" << "Ready" << SyncIconRole::done << false;
        QTest::newRow("connecting") << true << true << false << "n" << "Syncing" << SyncIconRole::connecting << true;
        QTest::newRow("downloading") << true << true << false << "cd" << "Syncing" << SyncIconRole::download << true;
        QTest::newRow("uploading") << true << true << false << "cu" << "Syncing" << SyncIconRole::upload << true;
        // The flags match the "synced" row, so the request alone turns "Ready" into "Syncing" and
        // makes the state busy.
        QTest::newRow("sync asked for") << true << true << true << "c" << "Syncing" << SyncIconRole::download << true;
        // An error outranks running work in the text and icon, but not in the busy flag: with
        // "cue" the upload is still going, so the text is "Error" while busy stays true. With "e"
        // alone nothing runs, and busy is false.
        QTest::newRow("upload error") << true << true << false << "cue" << "Error" << SyncIconRole::off << true;
        QTest::newRow("offline") << true << true << false << "e" << "Error" << SyncIconRole::off << false;
    }
    void syncState()
    {
        QFETCH(bool, configured);
        QFETCH(bool, signedIn);
        QFETCH(bool, spinning);
        QFETCH(QString, flags);
        SyncStatus s;
        s.connected = flags.contains('c');
        s.connecting = flags.contains('n');
        s.downloading = flags.contains('d');
        s.uploading = flags.contains('u');
        // The "u" flag also picks where the error goes: "cue" sets uploadError and "e" sets
        // downloadError, so the two error rows cover both fields.
        if (flags.contains('e')) {
            auto error = std::make_shared<const AppException>(QStringLiteral("refused"));
            (s.uploading ? s.uploadError : s.downloadError) = error;
        }
        const SyncPresentationInput in{configured, signedIn, spinning};
        QTEST(syncStatusText(in, s), "text");
        QTEST(syncStatusIconRole(in, s), "icon");
        QTEST(syncBusy(spinning, s), "busy");
    }

    void account_data()
    {
        QTest::addColumn<std::optional<AuthUser>>("who");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("signOutLabel");
        // The two keys come from different naming styles on purpose of the expected result: the
        // parts must still join to "Ann Lee".
        const QVariantMap annLee{{QStringLiteral("given_name"), QStringLiteral("Ann")},
                                 {QStringLiteral("last_name"), QStringLiteral("Lee")}};
        // With nobody signed in the identity is "Local user", but the sign-out label is the
        // placeholder "@email". The last row gets the same placeholder, as it has no address
        // either.
        QTest::newRow("nobody") << std::optional<AuthUser>() << "Local user" << "This device only" << "Local user"
                                << "@email";
        QTest::newRow("e-mail account") << std::optional(user(QStringLiteral("a@b.c"))) << "Email sign-in" << "a@b.c"
                                        << "a@b.c" << "a@b.c";
        // A name takes over the title and the address moves to the subtitle. The next row has no
        // name, so the title falls back to the provider's "Google account".
        QTest::newRow("named google account")
            << std::optional(user(QStringLiteral("a@b.c"), {{QStringLiteral("full_name"), QStringLiteral("Ann Lee")}},
                                  QStringLiteral("google")))
            << "Ann Lee" << "a@b.c" << "a@b.c" << "a@b.c";
        QTest::newRow("unnamed google account") << std::optional(user(QStringLiteral("a@b.c"), {}, QStringLiteral("google")))
                                                << "Google account" << "a@b.c" << "a@b.c" << "a@b.c";
        // A relay address counts as hidden, so the identity and the sign-out label use the title
        // in its place: "Ann Lee" here, "Apple account" in the next row.
        QTest::newRow("apple relay with a name") << std::optional(user(kRelay, annLee, QStringLiteral("apple")))
                                                 << "Ann Lee" << "Email hidden by Apple" << "Ann Lee" << "Ann Lee";
        QTest::newRow("apple relay without a name") << std::optional(user(kRelay, {}, QStringLiteral("apple")))
                                                    << "Apple account" << "Email hidden by Apple" << "Apple account"
                                                    << "Apple account";
        // Unlike a relay address, a missing one gives "Email unavailable" as the subtitle, and the
        // sign-out label does not fall back to the title.
        QTest::newRow("no e-mail, no name") << std::optional(user(std::nullopt)) << "Email sign-in"
                                            << "Email unavailable" << "Email sign-in" << "@email";
    }
    void account()
    {
        QFETCH(std::optional<AuthUser>, who);
        QTEST(accountTitle(who), "title");
        QTEST(accountSubtitle(who), "subtitle");
        QTEST(identityText(who), "identity");
        QTEST(signOutAccountLabel(who), "signOutLabel");
    }

    void avatar_data()
    {
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QVariantMap>("identityData");
        QTest::addColumn<QString>("url");
        const QString pic = QStringLiteral("https://img.example.com/a.png");
        QTest::newRow("none") << QVariantMap() << QVariantMap() << "";
        QTest::newRow("trimmed") << QVariantMap{{"avatar_url", "  " + pic + " "}} << QVariantMap() << pic;
        // An unusable value does not end the search. The ftp address is passed over and the next
        // key, "picture", supplies the result.
        QTest::newRow("ftp skipped for the next key")
            << QVariantMap{{"avatar_url", "ftp://img.example.com/a.png"}, {"picture", pic}} << QVariantMap() << pic;
        QTest::newRow("no scheme or host") << QVariantMap{{"avatar_url", "img/a.png"}} << QVariantMap() << "";
        // A number is skipped as well, and "avatar" is one more key that is looked up.
        QTest::newRow("not a text") << QVariantMap{{"avatar_url", 7}, {"avatar", pic}} << QVariantMap() << pic;
        // A blank text counts as missing, so the search goes on from the user's metadata to the
        // identity's data. Plain http is accepted there.
        QTest::newRow("from an identity")
            << QVariantMap{{"picture", "   "}} << QVariantMap{{"profile_image", "http://x.example/p"}}
            << "http://x.example/p";
    }
    void avatar()
    {
        QFETCH(QVariantMap, metadata);
        QFETCH(QVariantMap, identityData);
        QFETCH(QString, url);
        AuthUser u = user(QStringLiteral("a@b.c"));
        u.userMetadata = metadata;
        // The user has one identity in each row, so "none" also covers an identity without a
        // picture.
        u.identities = QList<AuthIdentity>{{QStringLiteral("google"), identityData}};
        // A missing result becomes an empty QUrl, whose text is empty, so "" in the table stands
        // for no avatar.
        QCOMPARE(accountAvatarUrl(u).value_or(QUrl()).toString(), url);
        QCOMPARE(accountAvatarUrl(std::nullopt), std::nullopt);
    }

    void signedInNotice_data()
    {
        QTest::addColumn<std::optional<AuthUser>>("who");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("notice");
        const auto google = std::optional(user(QStringLiteral("a@b.c"), {}, QStringLiteral("google")));
        // The hint about closing the page needs both a desktop and a provider that signs in
        // through the browser. The next two rows each take away one of these and lose the hint.
        QTest::newRow("google on the desktop")
            << google << true << "Signed in as a@b.c. You can close the web auth page now.";
        QTest::newRow("google on a phone") << google << false << "Signed in as a@b.c";
        QTest::newRow("e-mail on the desktop") << std::optional(user(QStringLiteral("a@b.c"))) << true
                                               << "Signed in as a@b.c";
        // With neither address nor name the "as ..." part is dropped, and the provider's name does
        // not fill in for it.
        QTest::newRow("google without a label")
            << std::optional(user(std::nullopt, {}, QStringLiteral("google"))) << true
            << "Signed in. You can close the web auth page now.";
        QTest::newRow("nobody") << std::optional<AuthUser>() << false << "Signed in";
    }
    void signedInNotice()
    {
        QFETCH(std::optional<AuthUser>, who);
        QFETCH(bool, desktop);
        QTEST(signedInMessage(who, desktop), "notice");
    }

    void titleTaps_data()
    {
        QTest::addColumn<QList<qint64>>("tapsMs");
        QTest::addColumn<int>("toggles");
        QTest::newRow("four quick taps") << QList<qint64>{0, 100, 200, 300} << 0;
        QTest::newRow("five quick taps") << QList<qint64>{0, 100, 200, 300, 400} << 1;
        // The count starts over after a toggle: the fifth and the tenth tap each give one.
        QTest::newRow("ten quick taps") << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 2;
        // A gap of exactly 2000 ms still continues the run.
        QTest::newRow("two seconds apart") << QList<qint64>{0, 2000, 4000, 6000, 8000} << 1;
        // From 300 to 2401 the gap is 2101 ms, which breaks the run. Two runs of four remain, so
        // nothing toggles, although there are eight taps in all.
        QTest::newRow("a pause starts again") << QList<qint64>{0, 100, 200, 300, 2401, 2500, 2600, 2700} << 0;
        // The tap that ends the pause is the first of the new run: 2201 to 2600 makes five taps
        // and one toggle.
        QTest::newRow("five after a pause") << QList<qint64>{0, 100, 2201, 2300, 2400, 2500, 2600} << 1;
    }
    void titleTaps()
    {
        QFETCH(QList<qint64>, tapsMs);
        TitleTaps taps;
        int toggles = 0;
        // The table is in milliseconds and tap() takes microseconds. It returns true on the tap
        // that completes a run.
        for (qint64 ms : tapsMs)
            toggles += taps.tap(ms * 1000) ? 1 : 0;
        QTEST(toggles, "toggles");
    }
};

QTEST_GUILESS_MAIN(TestAccountPresentation)
#include "tst_accountpresentation.moc"
