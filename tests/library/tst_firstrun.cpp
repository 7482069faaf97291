// The first run as a new user meets it, offscreen: the real start-up over
// fresh preferences, the welcome pages with the language choice, the sample
// library page, the samples on the home screen, and a second start that
// shows no welcome. Then the sample page opened from the home screen over a
// library that already holds samples.

#include "appfixture.h"
#include "core/asyncevent.h"
#include "core/log.h"
#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "library/homestartuptasks.h"
#include "library/samplelibrarymodel.h"
#include "library/welcomepagemodel.h"
#include "root/appmain.h"
#include "shell/apptheme.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/pendingstartupwork.h"
#include "shell/providers.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {

using testsupport::findIn;

} // namespace

class TestFirstRun final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<ServiceContainer> m_container;

    QObject *find(const QString &name) { return findIn(m_view->contentItem(), name); }
    // The filled button of a bottom bar.
    QObject *barButton(const QString &bar) { return findIn(find(bar), "bottomActionButton"); }
    void click(QObject *button)
    {
        QVERIFY(button);
        QVERIFY(button->property("enabled").toBool());
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }
    HomeScreenState *home()
    {
        QObject *screen = find("homeScreen");
        return screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
    }
    PreferencesService &prefs() { return *m_container->read(persistenceProvider); }

    // The platform's start-up, when given, is the one a desktop host sets once the app is up.
    void start(const QString &folder = {}, std::function<QCoro::Task<void>()> platformTasks = {})
    {
        StartupPlatform platform;
        platform.dataDirectory = folder.isEmpty() ? m_dir.path() : folder;
        m_view = std::make_unique<QQuickView>();
        m_container = runTask(appMain({}, m_view.get(), std::move(platform)));
        if (platformTasks)
            HomeStartupTasks::setPlatformStartupTasks(std::move(platformTasks));
        m_view->resize(460, 820);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(home());
        QTRY_VERIFY(home()->startup()->startupScheduled());
    }
    void stop()
    {
        m_view.reset();
        m_container.reset();
    }

private slots:
    void initTestCase()
    {
        // The device speaks English here, whatever the machine says.
        TranslationRegistry::instance().setDeviceLocaleSource([] { return QLocale(QLocale::English); });
    }
    void cleanupTestCase() { stop(); }

    // Wheel steps from the first page: towards the user moves on, away from the user goes back.
    void wheelStepsChooseTheNextPage_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("target");
        QTest::newRow("down on the first page") << 0 << 0 << -120 << 1;
        QTest::newRow("up on the first page") << 0 << 0 << 120 << -1;
        QTest::newRow("up on the second page") << 1 << 0 << 120 << 0;
        QTest::newRow("down on the last page") << 2 << 0 << -120 << -1;
        QTest::newRow("sideways wins when larger") << 0 << -120 << 30 << 1;
        QTest::newRow("a tie goes to the vertical") << 1 << -120 << 120 << 0;
        QTest::newRow("no movement") << 1 << 0 << 0 << -1;
    }
    void wheelStepsChooseTheNextPage()
    {
        QFETCH(int, from);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, target);
        WelcomePageModel model;
        model.setCurrentPage(from);
        QCOMPARE(model.wheelTarget(dx, dy), target);
        // A change runs alone: a second one waits until the first has ended.
        if (target >= 0) {
            QVERIFY(model.beginPageChange(target));
            QVERIFY(!model.beginPageChange(target == 0 ? 1 : 0));
            model.endPageChange();
        }
        QVERIFY(!model.beginPageChange(from));
        QVERIFY(!model.beginPageChange(WelcomePageModel::kPageCount));
    }

    void theFirstStartWelcomesAndOffersTheSamples()
    {
        start();
        QVERIFY(startupFlags().firstLaunch);
        QTRY_VERIFY(find("welcomePage"));
        QVERIFY(isPendingStartupWorkOpen());
        auto *welcome = qobject_cast<WelcomePageModel *>(find("welcomeModel"));
        QVERIFY(welcome);
        QCOMPARE(find("welcomeHeadline")->property("text").toString(), QString("Welcome to Brindlewick"));
        // Nobody is signed in: finishing offers the sign-in sheet.
        QVERIFY(welcome->signInOffered());

        // The language list names every language in its own words, once all are loaded.
        QTRY_COMPARE(welcome->languages().at(3).toMap().value("name").toString(), QString("Deutsch"));
        QCOMPARE(welcome->languages().size(), 22);
        QCOMPARE(welcome->languageTag(), QString("en"));
        // The tray follows each change; its failure changes nothing.
        int trayRebuilds = 0;
        WelcomePageModel::setLanguageFollowUp([&trayRebuilds] {
            ++trayRebuilds;
            throw std::runtime_error("no tray host");
        });
        runTask(welcome->setWelcomeLanguage(AppLocale::de));
        QCOMPARE(prefs().getString("locale"), std::optional<QString>("de"));
        QCOMPARE(TranslationRegistry::instance().currentLocale(), AppLocale::de);
        QCOMPARE(find("welcomeHeadline")->property("text").toString(), QString("Willkommen bei Brindlewick"));
        QCOMPARE(welcome->languageTag(), QString("de"));
        // The device's own language is stored as no choice: the app follows the device again.
        runTask(welcome->setWelcomeLanguage(AppLocale::en));
        QVERIFY(!prefs().containsKey("locale"));
        QCOMPARE(TranslationRegistry::instance().currentLocale(), AppLocale::en);
        QVERIFY(TranslationRegistry::instance().followsDevice());
        QCOMPARE(trayRebuilds, 2);
        WelcomePageModel::setLanguageFollowUp({});

        // Two quick Next presses move one page; the last page reads Get started.
        QCOMPARE(find("welcomeBar")->property("label").toString(), QString("Next"));
        click(barButton("welcomeBar"));
        QVERIFY(welcome->animating());
        click(barButton("welcomeBar"));
        QTRY_VERIFY(!welcome->animating());
        QCOMPARE(welcome->currentPage(), 1);
        click(barButton("welcomeBar"));
        QTRY_VERIFY(!welcome->animating());
        QCOMPARE(welcome->currentPage(), 2);
        QCOMPARE(find("welcomeBar")->property("label").toString(), QString("Get started"));
        click(barButton("welcomeBar"));
        // The sheet closed without a choice keeps the welcome; going on
        // without an account finishes it.
        QTRY_VERIFY(find("signInSheet"));
        QVERIFY(QMetaObject::invokeMethod(find("signInSheet"), "close"));
        QTRY_VERIFY(!find("signInSheet"));
        QTRY_VERIFY(!welcome->property("finishing").toBool());
        QVERIFY(find("welcomePage"));
        click(barButton("welcomeBar"));
        QTRY_VERIFY(find("signInGuest"));
        click(find("signInGuest"));

        // An empty library is offered the samples; the first six are ticked.
        QTRY_VERIFY(find("sampleLibraryPage"));
        QTRY_VERIFY(!find("welcomePage"));
        QVERIFY(!startupFlags().firstLaunch);
        auto *samples = qobject_cast<SampleLibraryModel *>(find("sampleLibraryModel"));
        QVERIFY(samples);
        QCOMPARE(samples->selectedCount(), 6);
        QCOMPARE(findIn(find("sampleCategoryChip"), "sampleChipValue")->property("text").toString(), QString("6/12"));
        QCOMPARE(findIn(find("samplePromptChip"), "sampleChipValue")->property("text").toString(), QString("36"));
        // A tile ticks and unticks its category.
        QObject *research = find("sampleTile_sample:research");
        QVERIFY(research);
        QVERIFY(QMetaObject::invokeMethod(research, "toggled"));
        QCOMPARE(findIn(find("samplePromptChip"), "sampleChipValue")->property("text").toString(), QString("42"));
        QVERIFY(research->property("selected").toBool());
        QVERIFY(QMetaObject::invokeMethod(research, "toggled"));
        QCOMPARE(samples->selectedCount(), 6);

        click(barButton("sampleLibraryBar"));
        QTRY_VERIFY(!find("sampleLibraryPage"));
        QCOMPARE(Navigator::instance()->depth(), 0);
        QCOMPARE(MessageBars::instance()->text(), QString("Added 36 prompts and 6 categories"));
        QVERIFY(!isPendingStartupWorkOpen());
        // The home screen shows them at once.
        QTRY_COMPARE(home()->promptModel()->rowCount(), 36);
        QCOMPARE(home()->promptModel()->rowCount(), home()->lists().activeTotal());
    }

    void aSecondStartShowsNoWelcome()
    {
        stop();
        start();
        QVERIFY(!startupFlags().firstLaunch);
        QTRY_COMPARE(home()->promptModel()->rowCount(), 36);
        // Longer than the start-up tasks take to reach the welcome on a first start.
        QTest::qWait(800);
        QVERIFY(!find("welcomePage"));
        QCOMPARE(Navigator::instance()->depth(), 0);
        QVERIFY(!isPendingStartupWorkOpen());
    }

    void theSamplePageOverALibraryWithSamples()
    {
        home()->actions()->openSampleLibrary();
        QTRY_VERIFY(find("sampleLibraryModel"));
        auto *samples = qobject_cast<SampleLibraryModel *>(find("sampleLibraryModel"));
        // Samples already in the library tick the whole catalogue once the page is on show.
        QTRY_COMPARE(samples->selectedCount(), 12);
        QVERIFY(find("sampleSelectAll")->property("all").toBool());
        QCOMPARE(findIn(find("sampleSelectAll"), "sampleSelectAllLabel")->property("text").toString(),
                 QString("Deselect All"));
        // Nothing ticked: nothing to add.
        QVERIFY(QMetaObject::invokeMethod(find("sampleSelectAll"), "clicked"));
        QCOMPARE(samples->selectedCount(), 0);
        QVERIFY(!barButton("sampleLibraryBar")->property("enabled").toBool());
        QVERIFY(QMetaObject::invokeMethod(find("sampleSelectAll"), "clicked"));
        QCOMPARE(samples->selectedCount(), 12);

        // The question is asked; Cancel adds only what is missing, and only that is counted.
        click(barButton("sampleLibraryBar"));
        QTRY_VERIFY(find("confirmDialogCancel"));
        QVERIFY(samples->busy());
        // While adding, a tile changes nothing.
        QVERIFY(QMetaObject::invokeMethod(find("sampleTile_sample:writing"), "toggled"));
        QCOMPARE(samples->selectedCount(), 12);
        QCOMPARE(find("confirmDialog")->property("title").toString(), QString("Overwrite existing sample prompts?"));
        click(find("confirmDialogCancel"));
        QTRY_VERIFY(!find("sampleLibraryPage"));
        QCOMPARE(MessageBars::instance()->text(), QString("Added 36 prompts and 6 categories"));
        QTRY_COMPARE(home()->promptModel()->rowCount(), 72);

        // Closed with its close button: false for the opener, nothing written.
        PageRequest *request = Navigator::instance()->push("SampleLibraryPage.qml", {}, PageTransition::slide());
        QVariant result = true;
        connect(request, &PageRequest::finished, this, [&result](const QVariant &r) { result = r; });
        QTRY_VERIFY(find("sampleLibraryClose"));
        click(find("sampleLibraryClose"));
        QTRY_VERIFY(!find("sampleLibraryPage"));
        QCOMPARE(result, QVariant(false));
    }

    // Closing the welcome offers nothing and lets waiting work go on; the
    // empty list's link still opens the sample page.
    void closingTheWelcomeOffersNothing()
    {
        stop();
        QTemporaryDir fresh;
        start(fresh.path());
        QTRY_VERIFY(find("welcomePage"));
        QVERIFY(isPendingStartupWorkOpen());
        click(find("welcomeClose"));
        QTRY_VERIFY(!find("welcomePage"));
        QTest::qWait(400);
        QVERIFY(!find("sampleLibraryPage"));
        QVERIFY(!isPendingStartupWorkOpen());
        QCOMPARE(prefs().getInt("version"), std::optional<qint64>(1));

        QTRY_COMPARE(home()->emptyState(), int(HomeScreenState::NoPrompts));
        // The hint's plus comes from the symbol font it names, not from a search through every installed font.
        // Its letters still come from the interface's own font, the first one.
        if (const QString symbols = AppTheme::symbolFamily(); !symbols.isEmpty()) {
            const QFont hint = find("homeEmptyHint")->property("font").value<QFont>();
            QVERIFY(hint.families().contains(symbols));
            QVERIFY(QFontDatabase::hasFamily(hint.families().constFirst()));
            QCOMPARE_NE(QFontInfo(hint).family(), symbols);
        }
        QVERIFY(QMetaObject::invokeMethod(find("homeEmptyHint"), "actionTriggered"));
        QTRY_VERIFY(find("sampleLibraryPage"));
        QVERIFY(Navigator::instance()->maybePop());
        QTRY_VERIFY(!find("sampleLibraryPage"));
        stop();
    }

    // A platform start-up step that never ends (a compositor that never answers) keeps the welcome away only
    // for the time limit, and the log says once what did not finish.
    void aPlatformStartupThatNeverEndsKeepsNoWelcomeAway()
    {
        stop();
        QTemporaryDir fresh;
        QStringList warnings;
        const int id = logging::onRecord([&warnings](const logging::LogRecord &r) {
            if (r.level == logging::kWarning)
                warnings << r.message;
        });
        auto never = std::make_shared<AsyncEvent>();
        start(fresh.path(), [never]() -> QCoro::Task<void> { co_await never->wait(); });
        QVERIFY(startupFlags().firstLaunch);
        QTRY_VERIFY_WITH_TIMEOUT(find("welcomePage"), 4 * int(HomeStartupTasks::kPlatformStartupLimit.count()));
        QVERIFY(isPendingStartupWorkOpen());
        const QString note = QString("The platform's start-up tasks did not finish within %1 ms; the first start's "
                                     "pages go on without them")
                                 .arg(HomeStartupTasks::kPlatformStartupLimit.count());
        QCOMPARE(warnings.count(note), 1);
        // The step ending late changes nothing.
        never->set();
        QTest::qWait(100);
        logging::unsubscribe(id);
        QCOMPARE(warnings.count(note), 1);
        QVERIFY(find("welcomePage"));
        click(find("welcomeClose"));
        QTRY_VERIFY(!find("welcomePage"));
        stop();
    }

    // A preferences file lost or damaged between two starts: the library of
    // the earlier tests comes back whole without the welcome pages, and the
    // user is told the settings were reset.
    void aLostPreferencesFileKeepsTheLibrary_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("deleted") << true;
        QTest::newRow("garbage") << false;
    }
    void aLostPreferencesFileKeepsTheLibrary()
    {
        QFETCH(bool, removed);
        stop();
        const QString file = m_dir.filePath("preferences.json");
        if (removed) {
            QVERIFY(QFile::remove(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("\x01garbage");
        }
        const int shownBefore = MessageBars::instance()->serial();
        start();
        QTRY_VERIFY(MessageBars::instance()->serial() > shownBefore);
        QCOMPARE(MessageBars::instance()->text(),
                     QString("Your settings could not be read and were reset. Your prompts are kept."));
        QVERIFY(!startupFlags().preferencesReset);
        // A recovered library is no first launch: no welcome over it.
        QVERIFY(!startupFlags().firstLaunch);
        QTRY_COMPARE(home()->promptModel()->rowCount(), 72);
        QTest::qWait(800);
        QVERIFY(!find("welcomePage"));
        QCOMPARE(Navigator::instance()->depth(), 0);
        QVERIFY(!isPendingStartupWorkOpen());
        QCOMPARE(prefs().getInt("version"), std::optional<qint64>(1));
        stop();
    }

    // A bar shown over the welcome clears its button, and once the welcome
    // is closed it clears the home screen's bottom bar again.
    void messageBarsClearTheScreensButton()
    {
        stop();
        QTemporaryDir fresh;
        start(fresh.path());
        QTRY_VERIFY(find("welcomePage"));
        auto barEnd = [this] {
            auto *bar = qobject_cast<QQuickItem *>(find("messageBar"));
            return bar ? bar->mapToScene(QPointF(0, bar->height())).y() : -1.0;
        };
        auto topOf = [](QObject *object) {
            auto *item = qobject_cast<QQuickItem *>(object);
            return item ? item->mapToScene(QPointF(0, 0)).y() : -1.0;
        };
        MessageBars::instance()->showAppNotice(QStringLiteral("A notice"));
        QTRY_VERIFY(qobject_cast<QQuickItem *>(find("messageBar"))->isVisible());
        QTRY_VERIFY2(barEnd() <= topOf(barButton("welcomeBar")) - 8 + 0.5,
                     qPrintable(QStringLiteral("bar ends at %1, the button starts at %2")
                                    .arg(barEnd())
                                    .arg(topOf(barButton("welcomeBar")))));
        click(find("welcomeClose"));
        QTRY_VERIFY(!find("welcomePage"));
        MessageBars::instance()->showAppNotice(QStringLiteral("Another notice"));
        QTRY_VERIFY(barEnd() <= topOf(find("homeBottomBar")) - 8 + 0.5);
        QTRY_VERIFY(barEnd() > topOf(find("homeBottomBar")) - 120);
        MessageBars::instance()->hideCurrent();
        stop();
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
