// The sign-in sheet's state without a backend: what it offers on this
// platform, and a browser sign-in that cannot start.
#include "account/screens/signinsheetstate.h"
#include "core/coro.h"
#include "shell/messagebars.h"
#include "testsupport.h"

#include <QSignalSpy>

class TestSignInSheet final : public QObject {
    Q_OBJECT

private slots:
    void offersGoogleFirstWithoutGuest()
    {
        SignInSheetState sheet;
        QVERIFY(!sheet.allowGuest());
        QVERIFY(!sheet.emailOptionShown());
        QVERIFY(!sheet.signUpMode());
        // Apple's sign-in is not offered on Linux.
        QVERIFY(!sheet.appleOffered());
        QVERIFY(!sheet.appleFirst());
    }

    void providerWithoutBackend_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("google") << "google";
        QTest::newRow("apple") << "apple";
    }
    void providerWithoutBackend()
    {
        QFETCH(QString, provider);
        SignInSheetState sheet;
        QSignalSpy finished(&sheet, &SignInSheetState::finished);
        QList<bool> busy;
        connect(&sheet, &SignInSheetState::changed, this, [&] { busy.append(sheet.busy()); });
        runTask(sheet.continueWithProviderAsync(provider));
        // Busy while it tried, clear again after.
        QCOMPARE(busy, (QList<bool>{true, false}));
        QVERIFY(MessageBars::instance()->shown());
        QVERIFY(MessageBars::instance()->isError());
        QCOMPARE(MessageBars::instance()->text(), QStringLiteral("Supabase is not configured."));
        // The sheet stays open.
        QCOMPARE(finished.count(), 0);
        MessageBars::instance()->hideCurrent();
    }

    void guestOnlyWhenAllowedAndIdle()
    {
        SignInSheetState sheet;
        QSignalSpy finished(&sheet, &SignInSheetState::finished);
        sheet.setAllowGuest(true);
        sheet.continueAsGuest();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("guest"));
        // Closed once, it gives no second result.
        sheet.continueAsGuest();
        sheet.completeSignIn(true);
        QCOMPARE(finished.count(), 1);
    }
};

QTEST_MAIN(TestSignInSheet)
#include "tst_signinsheet.moc"
