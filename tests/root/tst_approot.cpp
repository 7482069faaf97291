/*
 * Runs the application's QML root in a real window and checks it together with the C++ singletons
 * behind it: translations, theme, navigator, dialogs and message bars. The window and its
 * container are created once in initTestCase and shared, so a test has to leave the home screen,
 * the English texts and an empty page stack for the next one. Tests act through the singletons,
 * key events or the clicked signal of a button, then read QML properties by object name. Waits on
 * pages and dialogs are coroutines: started first, answered by the test, then run to their end
 * with runTask.
 */
#include "appfixture.h"
#include "i18n/translationregistry.h"
#include "settings/settingsnotifier.h"
#include "shell/apptheme.h"
#include "shell/dialogframe.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/windowchannel.h"

#include <QQmlContext>
#include <QQmlExpression>

namespace {

using testsupport::findIn;

// Emits the button's clicked signal directly, with no mouse event, so neither position nor a
// running animation matters. A failed QVERIFY leaves this helper and marks the test as failed, but
// the calling test goes on.
void click(QObject *button)
{
    QVERIFY(button);
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

} // namespace

// QObject has to be the first base class, as moc requires.
class TestAppRoot final : public QObject, AppFixture {
    Q_OBJECT

    QObject *find(const QString &name)
    {
        // Popups are shown in the window's overlay, outside the root object, so the window's
        // content item is searched second. The result is null when neither holds the name.
        QObject *found = findIn(m_view->rootObject(), name);
        return found ? found : findIn(m_view->contentItem(), name);
    }
    QVariant eval(const QString &expression)
    {
        // Evaluated with the root object as scope, so names such as Texts or Material.theme
        // resolve as they would in its own QML.
        QQmlExpression e(qmlContext(m_view->rootObject()), m_view->rootObject(), expression);
        const QVariant value = e.evaluate();
        // A failed expression yields an invalid QVariant; the warning tells why the comparison
        // after it went wrong.
        if (e.hasError())
            qWarning("%s", qPrintable(e.error().toString()));
        return value;
    }
    SettingsNotifier &settings() { return *m_container->read(settingsProvider); }
    void setThemeMode(ThemeMode mode)
    {
        // Starts from a copy of the current state, so the other settings keep their values.
        SettingsState next = settings().current();
        next.themeMode = mode;
        settings().changeSetting("theme_mode", themeModeName(mode), next);
    }
    // Lets pushes, pops and dialog closes run their queued steps.
    void settle()
    {
        // A handled event may queue a further one, so a single pass would not be enough for a push
        // or a close.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // Red is the accent that themeFollowsTheSettings expects as seed while no colour is set.
        openWithoutStore(QColor(0xFF, 0, 0));
        QVERIFY(showRoot({480, 800}));
        QVERIFY(activateView());
        // The default row of pagesReturnResults relies on this fade.
        setDefaultPageTransition(PageTransition::fade());
    }
    void cleanupTestCase()
    {
        // The view goes first, so its QML is taken down while the container it was opened with
        // still exists.
        m_view.reset();
        m_container.reset();
    }

    void showsTheHomeScreen()
    {
        QCOMPARE(m_view->title(), QString("Brindlewick"));
        QVERIFY(find("homeScreen"));
        QCOMPARE(find("homeTitle")->property("text").toString(), QString("All Prompts"));
        QCOMPARE(find("homeTab2")->property("checked").toBool(), false);
        // The keys reach it from the start: typing opens the search, Escape hides the panel.
        auto *home = qobject_cast<QQuickItem *>(find("homeScreen"));
        // Focus arrives through the event loop, hence the polling. The null check makes a missing
        // screen a failed test instead of a crash.
        QTRY_VERIFY(home && home->hasActiveFocus());
    }

    void textsFollowTheLocale()
    {
        QCOMPARE(eval("Texts.common.clear").toString(), QString("Clear"));
        QCOMPARE(eval("Texts.plural(Texts.counts.promptCount, 1)").toString(), QString("1 prompt"));
        QCOMPARE(eval("Texts.plural(Texts.counts.promptCount, 3)").toString(), QString("3 prompts"));
        QCOMPARE(eval("Texts.format(Texts.about.version, {version: '1.2'})").toString(), QString("Version: 1.2"));
        // runTask returns once the locale change is complete, so the texts can be compared right
        // after it.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::de));
        // Compared with the C++ translations instead of a literal: what counts is that QML and C++
        // agree after the switch.
        QCOMPARE(find("homeTitle")->property("text").toString(), currentTranslations().library().allPrompts());
        QCOMPARE(eval("Texts.plural(Texts.counts.promptCount, 3)").toString(),
                 currentTranslations().counts().promptCount(3));
        QVERIFY(!eval("Texts.rightToLeft").toBool());
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::ar));
        QVERIFY(eval("Texts.rightToLeft").toBool());
        QCOMPARE(find("homeTitle")->property("text").toString(), currentTranslations().library().allPrompts());
        // Arabic has a plural form of its own for two, which English and German lack.
        QCOMPARE(eval("Texts.plural(Texts.counts.promptCount, 2)").toString(),
                 currentTranslations().counts().promptCount(2));
        QVERIFY(eval("LayoutMirroring.enabled").toBool());
        // Later tests compare English texts in the same window, so the locale has to go back.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
        QVERIFY(!eval("LayoutMirroring.enabled").toBool());
        QCOMPARE(find("homeTitle")->property("text").toString(), QString("All Prompts"));
    }

    void themeFollowsTheSettings()
    {
        AppTheme &theme = *AppTheme::instance();
        // No colour setting: the accent start-up resolved is the seed.
        QCOMPARE(theme.seed(), QColor(0xFF, 0, 0));
        setThemeMode(ThemeMode::dark);
        QVERIFY(theme.dark());
        QCOMPARE(eval("Material.theme").toInt(), 1); // Material.Dark
        // The window's own colour follows the theme as well, not just the QML items.
        QCOMPARE(m_view->color(), theme.background());
        SettingsState next = settings().current();
        next.primaryColor = 0xFF0097A7;
        // The value, 4278228903, does not fit an int, so it is passed as a 64-bit number.
        settings().changeSetting("primary_color", qint64(0xFF0097A7), next);
        QCOMPARE(theme.seed(), QColor::fromRgba(0xFF0097A7));
        QCOMPARE(eval("Material.accent").value<QColor>().rgba(), theme.primary().rgba());
        setThemeMode(ThemeMode::light);
        QVERIFY(!theme.dark());
        QCOMPARE(eval("Material.theme").toInt(), 0);
        next = settings().current();
        // Clears the colour in the state and passes a null value for the key; the seed then
        // returns to the red accent from start-up.
        next.primaryColor.reset();
        settings().changeSetting("primary_color", QJsonValue(), next);
        QCOMPARE(theme.seed(), QColor(0xFF, 0, 0));
    }

    void seedFallsBack()
    {
        // The colour setting wins, then the system accent, then the fixed fallback colour.
        QCOMPARE(themeSeed(std::nullopt, std::nullopt), QRgb(0xFF0097A7));
        QCOMPARE(themeSeed(0xFF123456u, QColor(Qt::red)), QRgb(0xFF123456));
        // The second argument is the system's dark state: the system mode follows it, the light
        // mode ignores it.
        QVERIFY(themeIsDark(ThemeMode::system, true));
        QVERIFY(!themeIsDark(ThemeMode::light, true));
    }

    void pagesReturnResults_data()
    {
        QTest::addColumn<int>("transition");
        QTest::newRow("default (fade)") << int(Navigator::Default);
        QTest::newRow("slide") << int(Navigator::Slide);
        QTest::newRow("platform") << int(Navigator::Platform);
    }
    void pagesReturnResults()
    {
        QFETCH(int, transition);
        Navigator &nav = *Navigator::instance();
        PageRequest *request = nav.pushPage("qrc:/test/ResultPage.qml", {{"greeting", "hi"}}, transition);
        // The cast needs Navigator's Slide and Platform to have the same numbers as their
        // PageTransitionKind counterparts. Default has none and resolves to the fade set in
        // initTestCase.
        QCOMPARE(request->transition().kind,
                 transition == Navigator::Default ? PageTransitionKind::fade : PageTransitionKind(transition));
        // The route name is the file name without path and suffix.
        QCOMPARE(request->routeName(), QString("ResultPage"));
        settle();
        // Navigator counts pushed pages only, while the QML stack counts the home screen too: 1
        // here is 2 there.
        QCOMPARE(nav.depth(), 1);
        QObject *page = find("resultPage");
        QVERIFY(page);
        QCOMPARE(find("resultPageGreeting")->property("text").toString(), QString("hi"));
        bool done = false;
        QVariant result;
        // Connected before finishWith runs, because the signal comes during that call; done is
        // checked straight after, with no event loop in between.
        connect(request, &PageRequest::finished, this, [&](const QVariant &r) {
            done = true;
            result = r;
        });
        QVERIFY(QMetaObject::invokeMethod(page, "finishWith", Q_ARG(QVariant, QVariant(42))));
        QVERIFY(done);
        QCOMPARE(result.toInt(), 42);
        QCOMPARE(nav.depth(), 0);
        // The navigator is back at 0 at once, the QML stack may follow later and is polled.
        QTRY_COMPARE(find("pageStack")->property("depth").toInt(), 1);
    }

    void escapeClosesOnlyPushedPages()
    {
        Navigator &nav = *Navigator::instance();
        // With nothing pushed, maybePop refuses and the home screen stays.
        QVERIFY(!nav.maybePop()); // first screen: nothing
        QCOMPARE(find("pageStack")->property("depth").toInt(), 1);
        // Starts as a valid value, so the invalid result at the end proves that the wait wrote to
        // it.
        QVariant result = QStringLiteral("unset");
        // The lambda captures nothing, because captures live in the lambda object and not in the
        // coroutine's frame. out refers to result, which outlives the task.
        auto task = [](QVariant &out) -> QCoro::Task<void> {
            auto waiting = Navigator::instance()->pushAndWait("qrc:/test/ResultPage.qml", {});
            out = co_await std::move(waiting);
        };
        // A QCoro task starts running when called, so the page is already pushed before settle()
        // and the coroutine is suspended at co_await.
        auto running = task(result);
        settle();
        QCOMPARE(nav.depth(), 1);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_COMPARE(nav.depth(), 0);
        // Lets the coroutine run to its end; before that, result may still hold "unset".
        runTask(std::move(running));
        QVERIFY(!result.isValid()); // closed without a result
        QTRY_COMPARE(find("pageStack")->property("depth").toInt(), 1);
    }

    // The keys reach the home screen again once a page pushed over it has closed.
    void theHomeScreenTakesTheKeysBack()
    {
        auto *home = qobject_cast<QQuickItem *>(find("homeScreen"));
        QVERIFY(home);
        QTRY_VERIFY(home->hasActiveFocus());
        auto task = []() -> QCoro::Task<void> {
            auto waiting = Navigator::instance()->pushAndWait("qrc:/test/ResultPage.qml", {});
            co_await std::move(waiting);
        };
        auto running = task();
        settle();
        // The pushed page has to take the focus first, otherwise the last check would pass without
        // any handover.
        QTRY_VERIFY(!home->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        runTask(std::move(running));
        // Waits for the page to leave the stack before the focus is checked.
        QTRY_COMPARE(find("pageStack")->property("depth").toInt(), 1);
        QTRY_VERIFY(home->hasActiveFocus());
    }

    // With a sheet or dialog open, Escape closes it and leaves the page
    // below; the quit key still quits.
    void keysWhileAPopupIsOpen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("sheet") << "DeleteDataSheet.qml";
        QTest::newRow("dialog") << "ImportLocalDataDialog.qml";
    }
    void keysWhileAPopupIsOpen()
    {
        QFETCH(QString, dialog);
        Navigator &nav = *Navigator::instance();
        // A page is pushed so that an Escape reaching past the popup would show as a depth of 0.
        nav.pushPage("qrc:/test/ResultPage.qml");
        settle();
        Dialogs::instance()->open(dialog);
        settle();
        QCOMPARE(Dialogs::instance()->openCount(), 1);
        QStringList calls;
        // Takes the place of the window handler, so the quit request is logged and the test
        // process keeps running.
        WindowChannel::instance().setHandler([&](const QString &method, const QVariant &) {
            calls << method;
            return ChannelReply::success(true);
        });
        QTest::keyClick(m_view.get(), Qt::Key_Q, Qt::ControlModifier);
        // The handler refers to the local calls, so it has to be removed before this function
        // returns.
        WindowChannel::instance().setHandler({});
        QCOMPARE(calls, QStringList{"terminateApp"});
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_COMPARE(Dialogs::instance()->openCount(), 0);
        // One Escape closed the popup and nothing else. The page is then popped by hand to leave
        // the stack empty for the next row.
        QCOMPARE(nav.depth(), 1);
        nav.popPage();
        settle();
    }

    void pushFromContextHidesTheBar()
    {
        Navigator &nav = *Navigator::instance();
        MessageBars &bars = *MessageBars::instance();
        bars.showAppNotice("kept");
        nav.pushPage("qrc:/test/ResultPage.qml");
        // A plain push leaves the bar up; the push from a context below takes it down before any
        // event is processed.
        QVERIFY(bars.shown());
        nav.popPage();
        nav.pushPageFromContext("qrc:/test/ResultPage.qml");
        QVERIFY(!bars.shown());
        nav.popPage();
        settle();
    }

    void confirmationDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("ok") << "confirmDialogOk" << true;
        QTest::newRow("cancel") << "confirmDialogCancel" << false;
        // An empty button name stands for closing the dialog without an answer, which counts as a
        // no.
        QTest::newRow("dismissed") << "" << false;
    }
    void confirmationDialog()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        // Starts as the opposite of the expected answer, so a result that was never written fails
        // the comparison.
        bool result = !answer;
        auto ask = [](bool &out) -> QCoro::Task<void> {
            auto asking = Dialogs::instance()->showConfirmationDialog("Delete prompt?", "This action cannot be undone.");
            out = co_await std::move(asking);
        };
        auto running = ask(result);
        // The dialog can be found by name only after its queued opening steps have run.
        settle();
        QObject *dialog = find("confirmDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QString("Delete prompt?"));
        if (button.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        else
            click(find(button));
        // The answer travels through the coroutine, so it is read only after the task has ended.
        runTask(std::move(running));
        QCOMPARE(result, answer);
        QCOMPARE(Dialogs::instance()->openCount(), 0);
    }

    void sheetsCloseWithTheirChoice_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::newRow("data only") << "DeleteDataSheet.qml" << "deleteDataOnly" << "dataOnly";
        QTest::newRow("account") << "DeleteDataSheet.qml" << "deleteDataAccount" << "account";
        QTest::newRow("import") << "ImportLocalDataDialog.qml" << "importLocalDataImport" << "import";
        QTest::newRow("discard") << "ImportLocalDataDialog.qml" << "importLocalDataDiscard" << "discard";
    }
    void sheetsCloseWithTheirChoice()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(QString, answer);
        // open() hands back a request like pushPage does, and its finished signal carries the
        // choice as a string.
        PageRequest *request = Dialogs::instance()->open(dialog);
        QVariant result;
        connect(request, &PageRequest::finished, this, [&](const QVariant &r) { result = r; });
        settle();
        click(find(button));
        // Polled, since the answer may arrive only after the sheet has closed.
        QTRY_COMPARE(result.toString(), answer);
    }

    // A dialog taken down without closing (its window went) still answers
    // its opener, with nothing, so no wait on it lasts for good.
    void dialogTakenDownUnclosedAnswersNothing()
    {
        PageRequest *request = Dialogs::instance()->open("ImportLocalDataDialog.qml");
        bool finished = false;
        // A valid start value, so an invalid result shows that finished delivered nothing, not
        // that it never came.
        QVariant result = QStringLiteral("unset");
        connect(request, &PageRequest::finished, this, [&](const QVariant &r) {
            finished = true;
            result = r;
        });
        settle();
        QObject *dialog = find("importLocalDataDialog");
        QVERIFY(dialog);
        // Destroys the dialog without calling close(), as happens when its window goes away.
        delete dialog;
        QTRY_VERIFY(finished);
        QVERIFY(!result.isValid());
        // The count has to drop as well, or the dialog would still be listed as open for later
        // tests.
        QTRY_COMPARE(Dialogs::instance()->openCount(), 0);
    }

    void messageBars()
    {
        MessageBars &bars = *MessageBars::instance();
        bars.showAppNotice("Saved");
        QVERIFY(bars.shown());
        // A plain notice stays 4 seconds; one with an action gets 10, and is no longer compact.
        QCOMPARE(bars.durationMs(), 4000);
        QVERIFY(bars.compact()); // desktop, no action
        QCOMPARE(find("messageBarText")->property("text").toString(), QString("Saved"));
        bool triggered = false;
        bars.showAppMessage("Sync failed", MessageAction{"Retry", [&] { triggered = true; }});
        // Messages do not queue: the second takes the place of "Saved" while that is still shown.
        QCOMPARE(bars.text(), QString("Sync failed")); // replaced at once
        QCOMPARE(bars.durationMs(), 10000);
        QVERIFY(!bars.compact());
        QCOMPARE(find("messageBarAction")->property("text").toString(), QString("Retry"));
        // Runs the callback and hides the bar in the same call, so both are checked without
        // waiting.
        click(find("messageBarAction"));
        QVERIFY(triggered);
        QVERIFY(!bars.shown());
    }

    void barMargins_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<Insets>("insets");
        QTest::addColumn<double>("side");
        // The dialog frame is at most 640 wide here: (1000 - 640) / 2 = 180 on each side, plus a
        // margin of 8 gives 188.
        QTest::newRow("1000 wide") << 1000.0 << Insets{} << 188.0;
        // Below 640 the frame takes the whole width, so just the margin of 8 is left.
        QTest::newRow("500 wide") << 500.0 << Insets{} << 8.0;
        // The side insets add up to 40, more than the width of 30. The frame's width stops at 0
        // instead of going to -10, and the bar keeps its plain margin of 8.
        QTest::newRow("narrower than its insets") << 30.0 << Insets{20, 0, 20, 0} << 8.0;
    }
    void barMargins()
    {
        QFETCH(double, width);
        QFETCH(Insets, insets);
        QFETCH(double, side);
        const BarMargins m = messageBarMargins(width, insets);
        QCOMPARE(m.left, side);
        QCOMPARE(m.right, side);
        QCOMPARE(m.top, 8.0);
        QCOMPARE(m.bottom, 8.0);
        // Checks the frame behind the 188 above, so a failure shows whether the frame or the
        // margin is off.
        if (width == 1000.0) {
            const DialogFrame f = DialogFrame::make(width, insets);
            QCOMPARE(f.width, 640.0);
            QCOMPARE(f.leftOffset, 180.0);
        }
        if (width == 30.0) {
            const DialogFrame f = DialogFrame::make(width, insets);
            QCOMPARE(f.width, 0.0);
            QCOMPARE(f.leftOffset, 20.0);
        }
    }
};

// Needs the full application object, since the tests open a window and send it key events.
QTEST_MAIN(TestAppRoot)
#include "tst_approot.moc"
