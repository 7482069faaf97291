// The sign-in sheet without a backend: what its state offers on this
// platform, a browser sign-in that cannot start, and the sheet in the app's
// window, which offers no way that cannot work and says why; a message shown
// while a sheet is up is read above it.
#include "account/screens/accountflows.h"
#include "account/screens/signinsheetstate.h"
#include "appfixture.h"
#include "core/coro.h"
#include "i18n/translationregistry.h"
#include "shell/apptheme.h"
#include "shell/messagebars.h"
#include "testsupport.h"

#include <QQuickWindow>
#include <QSignalSpy>

namespace {
using testsupport::findIn;
using testsupport::findVisibleItem;
} // namespace

class TestSignInSheet final : public QObject, AppFixture {
    Q_OBJECT

    QQuickItem *visibleItem(const QString &name) { return findVisibleItem(m_view->contentItem(), name); }
    QObject *openSheet(bool allowGuest, std::optional<AuthSheetResult> *result, bool *done)
    {
        detachTask(QStringLiteral("openSignInSheet"),
                   [](bool guest, std::optional<AuthSheetResult> *out, bool *finished) -> QCoro::Task<void> {
                       auto sheet = openSignInSheet(guest);
                       *out = co_await std::move(sheet);
                       *finished = true;
                   }(allowGuest, result, done));
        QObject *sheet = nullptr;
        [&] { QTRY_VERIFY((sheet = findIn(m_view->rootObject(), QStringLiteral("signInSheet")))); }();
        // The sheet has slid up.
        if (sheet)
            [&] { QTRY_VERIFY(sheet->property("opened").toBool()); }();
        return sheet;
    }

private slots:
    void initTestCase()
    {
        testsupport::skipPlatformStartupTasks();
        openWithoutStore(kTestAccent);
        QVERIFY(showRoot({460, 800}));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
    }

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

    // No backend: no sign-in button at all, not even after the five taps
    // that reveal the e-mail choice, but a sentence that says why; going on
    // without an account where the opener allows it, else a way to close.
    void sheetWithoutBackendSaysWhy_data()
    {
        QTest::addColumn<bool>("allowGuest");
        QTest::newRow("from the welcome pages") << true;
        QTest::newRow("from the settings") << false;
    }
    void sheetWithoutBackendSaysWhy()
    {
        QFETCH(bool, allowGuest);
        std::optional<AuthSheetResult> result;
        bool done = false;
        QObject *sheet = openSheet(allowGuest, &result, &done);
        QVERIFY(sheet);
        auto *state = sheet->property("sheetState").value<SignInSheetState *>();
        QVERIFY(!state->configured());
        for (int tap = 0; tap < 5; ++tap)
            state->tapTitleAt(tap * 100'000);
        QVERIFY(!state->emailOptionShown());
        for (const char *name : {"signInGoogle", "signInApple", "signInAppleAfterGoogle", "signInEmail"})
            QVERIFY2(!visibleItem(QString::fromLatin1(name)), name);
        QQuickItem *why = visibleItem(QStringLiteral("signInUnavailable"));
        QVERIFY(why);
        QCOMPARE(why->property("text").toString(), currentTranslations().signIn().accountServiceMissing());
        QVERIFY(why->property("text").toString().startsWith(u"Signing in needs an account service"));
        QCOMPARE(bool(visibleItem(QStringLiteral("signInGuest"))), allowGuest);
        QQuickItem *close = visibleItem(QStringLiteral("signInClose"));
        QCOMPARE(bool(close), !allowGuest);
        QQuickItem *way = allowGuest ? visibleItem(QStringLiteral("signInGuest")) : close;
        QVERIFY(QMetaObject::invokeMethod(way, "clicked"));
        QTRY_VERIFY(done);
        QCOMPARE(result, allowGuest ? std::optional<AuthSheetResult>(AuthSheetResult::guest) : std::nullopt);
    }

    // A message of the sheet is read above the sheet: over the modal shade
    // and clear of the sheet's panel.
    void aMessageShowsAboveTheSheet()
    {
        std::optional<AuthSheetResult> result;
        bool done = false;
        QObject *sheet = openSheet(false, &result, &done);
        QVERIFY(sheet);
        QQuickItem *panel = sheet->property("background").value<QQuickItem *>();
        QVERIFY(panel);
        MessageBars::instance()->showAppMessage(QStringLiteral("Something went wrong"));
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = visibleItem(QStringLiteral("messageBar"))));
        QTest::qWait(50);
        const QRectF barRect = bar->mapRectToScene(bar->boundingRect());
        const QRectF sheetRect = panel->mapRectToScene(panel->boundingRect());
        QVERIFY2(barRect.bottom() <= sheetRect.top(),
                 qPrintable(
                     QStringLiteral("bar ends at %1, sheet starts at %2").arg(barRect.bottom()).arg(sheetRect.top())));
        // As drawn: the bar's own colour, not darkened by the sheet's shade.
        const QImage shot = m_view->grabWindow();
        const QPoint inside = (QPointF(barRect.left() + 6, barRect.center().y()) * shot.devicePixelRatio()).toPoint();
        QCOMPARE(shot.pixelColor(inside).rgb(), AppTheme::instance()->errorContainer().rgb());
        MessageBars::instance()->hideCurrent();
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(done);
        // With the sheet gone, bars sit low again.
        QTRY_COMPARE(MessageBars::instance()->barBottom(), qreal(MessageBars::kDefaultBottomMargin));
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
