#include "account/powersyncservice.h"
#include "core/log.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "core/preferencesservice.h"
#include "root/appmain.h"
#include "shell/providers.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

int g_platformTasksRun = 0;

QCoro::Task<void> countPlatformTasks()
{
    ++g_platformTasksRun;
    co_return;
}

model::PromptEntry promptRecord(const QString &id, const QString &categoryId, const QString &title,
                                const QString &body, std::optional<DateTime> deleted = {})
{
    return {id, id, title, body, categoryId, DateTime::nowUtc(), deleted};
}

} // namespace

class TestHomeScreen final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_syncDb;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;
    HomeScreenState *m_state = nullptr;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    QQuickItem *item(const QString &name) { return findItem(m_view->rootObject(), name); }
    QStringList shownIds() const { return m_state->visiblePromptIds(); }
    void ensureWindow()
    {
        if (!m_view->isVisible()) {
            m_view->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        }
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        item("homeScreen")->forceActiveFocus();
    }

    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(m_view.get(), c.toLatin1());
    }

private slots:
    void initTestCase()
    {
        HomeStartupHooks hooks;
        hooks.runStartupTasks = countPlatformTasks;
        HomeScreenState::setStartupHooks(hooks);
        m_prefs = std::make_shared<PreferencesService>(m_dir.filePath("prefs.json"));
        m_syncDb = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        m_container = std::make_unique<ServiceContainer>();
        m_container->override(persistenceProvider, m_prefs);
        m_container->override(powerSyncServiceProvider, std::make_shared<PowerSyncService>(*m_syncDb, *m_prefs));
        m_container->override(accentColorProvider, std::make_shared<QColor>(QColor(0, 0x97, 0xA7)));
        m_view = std::make_unique<QQuickView>();
        showAppRoot(*m_view, *m_container);
        m_view->resize(460, 800);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QQuickItem *screen = item("homeScreen");
        QVERIFY(screen);
        m_state = screen->property("homeState").value<HomeScreenState *>();
        QVERIFY(m_state);
        QTRY_VERIFY(m_state->promptsLoaded() && m_state->categoriesLoaded());
        runTask(categories().upsertCategories({{"w", "w", "Writing", 0x2196F3, 983627, std::nullopt},
                                               {"e", "e", "Email", 0xFF9800, 983627, std::nullopt}},
                                              false, true));
        runTask(prompts().upsertPrompts({promptRecord("p1", "w", "Proofread", "Fix the grammar"),
                                         promptRecord("p2", "e", "Quick reply", "Answer politely"),
                                         promptRecord("p3", "w", "", "A body without title about tone")},
                                        false, false, true));
        QTRY_COMPARE(m_state->promptModel()->rowCount(), 3);
        ensureWindow();
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
    }

    void firstFrameTasksRunOnce()
    {
        QTRY_VERIFY(m_state->startupScheduled());
        QTRY_COMPARE(g_platformTasksRun, 1);
        m_state->scheduleStartup();
        QTest::qWait(20);
        QCOMPARE(g_platformTasksRun, 1);
    }

    void listsFollowStoreWrites()
    {
        PromptListModel &model = *m_state->promptModel();
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QCOMPARE(shownIds(), (QStringList{"p1", "p3", "p2"})); // grouped by category
        runTask(prompts().setPromptsDeletedAt([](const model::PromptEntry &p) { return p.id == "p1"; },
                                              DateTime::nowUtc()));
        QTRY_COMPARE(shownIds(), (QStringList{"p3", "p2"}));
        QCOMPARE(m_state->trashTotal(), 1);
        QCOMPARE(m_state->categoryModel()->rows().at(0).activeCount, 1);
        QCOMPARE(m_state->categoryModel()->rows().at(0).trashCount, 1);
        runTask(prompts().setPromptsDeletedAt([](const model::PromptEntry &p) { return p.id == "p1"; },
                                              std::nullopt));
        QTRY_COMPARE(shownIds(), (QStringList{"p1", "p3", "p2"}));
        runTask(categories().upsertCategories({{"w", "w", "Writing", 0x2196F3, 983627, std::nullopt},
                                               {"e", "e", "Email", 0xFF9800, 983627, std::nullopt}},
                                              true, true));
        // Reordering the categories moves the rows; renaming changes their data.
        runTask(categories().reorderCategories({"e", "w"}));
        QTRY_COMPARE(shownIds(), (QStringList{"p2", "p1", "p3"}));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        runTask(categories().reorderCategories({"w", "e"}));
        QTRY_COMPARE(shownIds(), (QStringList{"p1", "p3", "p2"}));
    }

    void searchByKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("title") << "proof" << QStringList{"p1"};
        QTest::newRow("body") << "polit" << QStringList{"p2"};
        QTest::newRow("category name") << "email" << QStringList{"p2"};
        QTest::newRow("upper case") << "TONE" << QStringList{"p3"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void searchByKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        ensureWindow();
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        QVERIFY(!m_state->isSearchOpen());
        typeText(typed);
        QVERIFY(m_state->isSearchOpen());
        QCOMPARE(m_state->searchText(), typed);
        QCOMPARE(item("homeSearchField")->property("text").toString(), typed);
        QCOMPARE(item("homeSearchField")->property("cursorPosition").toInt(), typed.size());
        QCOMPARE(shownIds(), expected);
        if (!expected.isEmpty()) {
            QQuickItem *card = item("promptCard_" + expected.first());
            QVERIFY(card);
            QTRY_VERIFY(findItem(card, "promptCardTitle")->property("text").toString().contains("background-color")
                        || findItem(card, "promptCardBodyText")->property("text").toString().contains("background-color"));
        } else {
            QCOMPARE(m_state->emptyState(), int(HomeScreenState::NoMatch));
        }
        // Backspace deletes while there is text, then closes the empty search.
        for (int i = 0; i < typed.size(); ++i)
            QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QVERIFY(m_state->isSearchOpen());
        QCOMPARE(m_state->searchText(), QString());
        QCOMPARE(shownIds().size(), 3);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QVERIFY(!m_state->isSearchOpen());
    }

    void escapeClosesSearchThenHidesTheWindow()
    {
        ensureWindow();
        QSignalSpy hides(m_state, &HomeScreenState::hideWindowRequested);
        typeText("Gr");
        QVERIFY(m_state->isSearchOpen());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QVERIFY(!m_state->isSearchOpen());
        QCOMPARE(m_state->searchText(), QString());
        QCOMPARE(hides.count(), 0);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(hides.count(), 1);
        ensureWindow();
        // Ctrl+letter is left to others.
        QTest::keyClick(m_view.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!m_state->isSearchOpen());
    }

    void searchInAFilteredCategoryOffersAllPrompts()
    {
        m_state->chooseFilter(1);
        QCOMPARE(m_state->selectedCategoryId(), QString("w"));
        QCOMPARE(shownIds(), (QStringList{"p1", "p3"}));
        m_state->openSearch("reply");
        QCOMPARE(m_state->emptyState(), int(HomeScreenState::NoMatchInCategory));
        m_state->exitTrashAndFilter();
        QVERIFY(m_state->isSearchOpen());
        QCOMPARE(shownIds(), (QStringList{"p2"}));
        m_state->exitSearchMode();
    }

    void tabsAndBack()
    {
        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        QCOMPARE(m_state->previousTab(), int(HomeScreenState::PromptsTab));
        m_state->openCategory("e");
        QCOMPARE(m_state->currentTab(), int(HomeScreenState::PromptsTab));
        QCOMPARE(m_state->previousTab(), int(HomeScreenState::CategoriesTab));
        QCOMPARE(shownIds(), QStringList{"p2"});
        QVERIFY(!m_state->handleBack()); // back to the categories tab
        QCOMPARE(m_state->currentTab(), int(HomeScreenState::CategoriesTab));
        QVERIFY(!m_state->handleBack());
        QCOMPARE(m_state->currentTab(), int(HomeScreenState::PromptsTab));
        QVERIFY(!m_state->handleBack()); // clears the filter kept on the prompts tab
        QVERIFY(m_state->selectedCategoryId().isEmpty());
        QVERIFY(m_state->handleBack());
    }

    void revealsANewPrompt()
    {
        QList<model::PromptEntry> many;
        for (int i = 0; i < 60; ++i)
            many << promptRecord(QString("bulk%1").arg(i), i % 2 ? "e" : "w", QString("Bulk %1").arg(i), "text");
        runTask(prompts().upsertPrompts(many, false, false, true));
        QTRY_COMPARE(m_state->promptModel()->rowCount(), 63);
        // Lands at the end of the Writing group, in the middle of the list and far below the viewport.
        runTask(prompts().upsertPrompt(promptRecord("fresh", "w", "Fresh one", "new"), false, false, false));
        // Let the earlier scrolls of the list end first.
        QTest::qWait(600);
        QSignalSpy pending(m_state, &HomeScreenState::pendingChanged);
        QVERIFY(runTask(m_state->revealNewPrompt("fresh")));
        QVERIFY(m_state->pendingPromptId().isEmpty());
        QCOMPARE(pending.count(), 2); // set, then cleared
        QQuickItem *list = item("promptList");
        QQuickItem *card = item("promptCard_fresh");
        QVERIFY(card);
        // The card ends under the top bar (its own appearance may still be finishing).
        QTRY_VERIFY2(qAbs(card->y() - list->property("contentY").toReal() - m_state->revealTopOffset()) <= 1,
                     qPrintable(QString::number(card->y() - list->property("contentY").toReal())));
    }

    void noRevealOutsideTheFilter()
    {
        m_state->chooseFilter(2); // Email
        runTask(prompts().upsertPrompt(promptRecord("other", "w", "Other", "x"), false, false, false));
        QVERIFY(!runTask(m_state->revealNewPrompt("other")));
        QVERIFY(m_state->pendingPromptId().isEmpty());
        m_state->chooseFilter(0);
    }

    // A category whose prompts are all in the trash goes for good with them.
    void deleteCategoryMessage_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("message");
        QTest::newRow("live prompts go to the trash") << 2 << currentTranslations().trash().itemsWillBeMoved();
        QTest::newRow("only trashed prompts cannot be undone") << 0 << currentTranslations().trash().cannotBeUndone();
    }
    void deleteCategoryMessage()
    {
        QFETCH(int, active);
        QFETCH(QString, message);
        QCOMPARE(HomeScreenState::deleteCategoryMessage(active), message);
    }

    void expiredTrashIsPurged()
    {
        const DateTime now = DateTime::nowUtc();
        runTask(prompts().upsertPrompts({promptRecord("expired", "w", "Old", "x", now.addDays(-31)),
                                         promptRecord("recent", "w", "New", "x", now.addDays(-29))},
                                        false, false, true));
        QTRY_COMPARE(m_state->trashTotal(), 2);
        runTask(m_state->runFirstFrameTasks());
        QTRY_COMPARE(m_state->trashTotal(), 1);
        QVERIFY(m_state->lists().promptIndexOf("recent") >= 0);
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
