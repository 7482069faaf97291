#include "account/authclient.h"
#include "appfixture.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "shell/messagebars.h"

#include <QFont>
#include <QQuickItem>
#include <functional>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

using testsupport::findItem;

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

// Expands a card of the fixture (all collapsed) until the guard goes; nothing for no id.
auto expandedWhile(PromptsProvider &prompts, const QString &id)
{
    if (!id.isEmpty())
        runTask(prompts.setPromptCollapsed(id, false));
    return qScopeGuard([&prompts, id] {
        if (!id.isEmpty())
            runTask(prompts.setPromptCollapsed(id, true));
    });
}

class TestHomeScreen final : public QObject, AppFixture {
    Q_OBJECT
    HomeScreenState *m_state = nullptr;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    // Below the window's content item: the message bar and the popups live beside the app root.
    QQuickItem *item(const QString &name) { return findItem(m_view->contentItem(), name); }
    QStringList shownIds() const { return m_state->visiblePromptIds(); }
    // The list's delegate of the prompt's row: cards of removed rows linger under the same name while they
    // shrink away.
    QQuickItem *liveCard(const QString &id)
    {
        QQuickItem *card = nullptr;
        QMetaObject::invokeMethod(item("promptList"), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card),
                                  Q_ARG(int, m_state->promptModel()->indexOfId(id)));
        return card;
    }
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

    // Rows of a test run in English and in Arabic, with whether the interface reads right to left.
    static void englishAndArabic(const char *rightToLeftColumn)
    {
        QTest::addColumn<int>("locale");
        QTest::addColumn<bool>(rightToLeftColumn);
        QTest::newRow("en") << int(AppLocale::en) << false;
        QTest::newRow("ar") << int(AppLocale::ar) << true;
    }

private slots:
    void initTestCase()
    {
        HomeStartupHooks hooks;
        hooks.runStartupTasks = countPlatformTasks;
        HomeStartupTasks::setStartupHooks(hooks);
        openStore(kTestAccent);
        QVERIFY(showRoot({460, 800}));
        m_state = homeState();
        QVERIFY(m_state);
        QVERIFY(waitForHomeLists());
        runTask(categories().upsertCategories({{"w", "w", "Writing", 0x2196F3, 983627, std::nullopt},
                                               {"e", "e", "Email", 0xFF9800, 983627, std::nullopt}},
                                              false));
        runTask(prompts().upsertPrompts({promptRecord("p1", "w", "Proofread", "Fix the grammar"),
                                         promptRecord("p2", "e", "Quick reply", "Answer politely"),
                                         promptRecord("p3", "w", "", "A body without title about tone")},
                                        false, false));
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
        QTRY_VERIFY(m_state->startup()->startupScheduled());
        QTRY_COMPARE(g_platformTasksRun, 1);
        m_state->startup()->scheduleStartup();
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
                                              true));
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
        // Whether the card's title or body marks the match; a category name is not marked on the card.
        QTest::addColumn<bool>("marked");
        // Whether the match is in the body, which shows (with its marks) on an expanded card.
        QTest::addColumn<bool>("inBody");
        QTest::newRow("title") << "proof" << QStringList{"p1"} << true << false;
        QTest::newRow("body") << "polit" << QStringList{"p2"} << true << true;
        QTest::newRow("category name") << "email" << QStringList{"p2"} << false << false;
        QTest::newRow("upper case") << "TONE" << QStringList{"p3"} << true << false;
        QTest::newRow("no match") << "zzz" << QStringList{} << false << false;
    }
    void searchByKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QFETCH(bool, marked);
        QFETCH(bool, inBody);
        ensureWindow();
        const auto expanded = expandedWhile(prompts(), inBody ? expected.first() : QString());
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        QVERIFY(!m_state->filter()->isSearchOpen());
        typeText(typed);
        QVERIFY(m_state->filter()->isSearchOpen());
        QCOMPARE(m_state->filter()->searchText(), typed);
        QCOMPARE(item("homeSearchField")->property("text").toString(), typed);
        QCOMPARE(item("homeSearchField")->property("cursorPosition").toInt(), typed.size());
        QCOMPARE(shownIds(), expected);
        if (!expected.isEmpty()) {
            // 1 when the card's title or body shows a mark, 0 when neither does, -1 while the card is not built.
            auto marks = [this, id = expected.first()] {
                QQuickItem *card = liveCard(id);
                const QQuickItem *title = findItem(card, "promptCardTitle");
                if (!title)
                    return -1;
                const QQuickItem *body = findItem(card, "promptCardBodyText");
                const bool shown = title->property("text").toString().contains("background-color")
                                   || (body && body->property("text").toString().contains("background-color"));
                return shown ? 1 : 0;
            };
            QTRY_COMPARE(marks(), marked ? 1 : 0);
        } else {
            QCOMPARE(m_state->emptyState(), int(HomeScreenState::NoMatch));
        }
        // Backspace deletes while there is text, then closes the empty search.
        for (int i = 0; i < typed.size(); ++i)
            QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QVERIFY(m_state->filter()->isSearchOpen());
        QCOMPARE(m_state->filter()->searchText(), QString());
        QCOMPARE(shownIds().size(), 3);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QVERIFY(!m_state->filter()->isSearchOpen());
    }

    // The marks follow the whole query as it is typed, not only its first letter.
    void marksFollowTheWholeQuery_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("in the title") << "roo" << "p1" << "promptCardTitle" << QStringList{"roo"};
        QTest::newRow("in the body") << "mar" << "p1" << "promptCardBodyText" << QStringList{"mar"};
        QTest::newRow("twice, in upper case") << "OU" << "p3" << "promptCardTitle" << QStringList{"ou", "ou"};
    }
    void marksFollowTheWholeQuery()
    {
        QFETCH(QString, typed);
        QFETCH(QString, card);
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        ensureWindow();
        const auto expanded = expandedWhile(prompts(), text == QLatin1String("promptCardBodyText") ? card : QString());
        typeText(typed);
        QCOMPARE(shownIds(), QStringList{card});
        const QRegularExpression mark(QStringLiteral("<span style=\"background-color: [^\"]*\">([^<]*)</span>"));
        auto marks = [&] {
            QQuickItem *label = findItem(liveCard(card), text);
            if (!label)
                return QStringList{QStringLiteral("(not built)")};
            QStringList found;
            for (const QRegularExpressionMatch &m : mark.globalMatch(label->property("text").toString()))
                found << m.captured(1);
            return found;
        };
        QTRY_COMPARE(marks(), marked);
        // A title without a mark is drawn as plain text, as outside a search: no rich text is laid out for it.
        const QQuickItem *title = findItem(liveCard(card), "promptCardTitle");
        const bool titleMarked = text == QLatin1String("promptCardTitle");
        QCOMPARE(title->property("textFormat").toInt(), int(titleMarked ? Qt::RichText : Qt::PlainText));
        if (!titleMarked) {
            const PromptListModel &model = *m_state->promptModel();
            QCOMPARE(title->property("text"),
                     model.data(model.index(model.indexOfId(card)), PromptListModel::DisplayTitleRole));
        }
        m_state->filter()->exitSearchMode();
    }

    void escapeClosesSearchThenHidesTheWindow()
    {
        ensureWindow();
        QSignalSpy hides(m_state, &HomeScreenState::hideWindowRequested);
        typeText("Gr");
        QVERIFY(m_state->filter()->isSearchOpen());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QVERIFY(!m_state->filter()->isSearchOpen());
        QCOMPARE(m_state->filter()->searchText(), QString());
        QCOMPARE(hides.count(), 0);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(hides.count(), 1);
        ensureWindow();
        // Ctrl+letter is left to others.
        QTest::keyClick(m_view.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!m_state->filter()->isSearchOpen());
    }

    // The send page steps through the list it was opened from.
    void sendPageStepsThroughTheShownList()
    {
        m_state->filter()->openCategory("e");
        QCOMPARE(shownIds(), QStringList{"p2"});
        QCOMPARE(m_state->orderIds(), shownIds());
        m_state->filter()->chooseFilter(0);
        QCOMPARE(m_state->orderIds(), shownIds());
        QVERIFY(shownIds().size() > 1);
    }

    void searchInAFilteredCategoryOffersAllPrompts()
    {
        m_state->filter()->chooseFilter(1);
        QCOMPARE(m_state->filter()->selectedCategoryId(), QString("w"));
        QCOMPARE(shownIds(), (QStringList{"p1", "p3"}));
        m_state->filter()->openSearch("reply");
        QCOMPARE(m_state->emptyState(), int(HomeScreenState::NoMatchInCategory));
        m_state->filter()->exitTrashAndFilter();
        QVERIFY(m_state->filter()->isSearchOpen());
        QCOMPARE(shownIds(), (QStringList{"p2"}));
        m_state->filter()->exitSearchMode();
    }

    void tabsAndBack()
    {
        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        QCOMPARE(m_state->previousTab(), int(HomeScreenState::PromptsTab));
        m_state->filter()->openCategory("e");
        QCOMPARE(m_state->currentTab(), int(HomeScreenState::PromptsTab));
        QCOMPARE(m_state->previousTab(), int(HomeScreenState::CategoriesTab));
        QCOMPARE(shownIds(), QStringList{"p2"});
        QVERIFY(!m_state->handleBack()); // back to the categories tab
        QCOMPARE(m_state->currentTab(), int(HomeScreenState::CategoriesTab));
        QVERIFY(!m_state->handleBack());
        QCOMPARE(m_state->currentTab(), int(HomeScreenState::PromptsTab));
        QVERIFY(!m_state->handleBack()); // clears the filter kept on the prompts tab
        QVERIFY(m_state->filter()->selectedCategoryId().isEmpty());
        QVERIFY(m_state->handleBack());
    }

    // A pull past the list's start, let go, asks for a sync; signed out,
    // that offers the sign-in instead. With search open the pull is off.
    void pullToRefreshOffersSignIn_data()
    {
        QTest::addColumn<bool>("searchOpen");
        QTest::newRow("view") << false;
        QTest::newRow("search open") << true;
    }
    void pullToRefreshOffersSignIn()
    {
        QFETCH(bool, searchOpen);
        ensureWindow();
        if (searchOpen)
            m_state->filter()->openSearch();
        MessageBars::instance()->hideCurrent();
        QQuickItem *list = item("promptList");
        QVERIFY(list);
        QPoint at = list->mapToScene(QPointF(list->width() / 2, 120)).toPoint();
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, at);
        for (int step = 0; step < 30; ++step) {
            at.ry() += 12;
            QTest::mouseMove(m_view.get(), at, 16);
        }
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, at, 16);
        if (searchOpen) {
            // Long enough for the pull's release to have asked for a sync.
            QTest::qWait(300);
            QVERIFY(!MessageBars::instance()->shown());
            m_state->filter()->exitSearchMode();
            return;
        }
        QTRY_COMPARE(MessageBars::instance()->text(), QStringLiteral("Sync is disabled"));
        QCOMPARE(MessageBars::instance()->actionLabel(), QStringLiteral("Sign in"));
        MessageBars::instance()->hideCurrent();
    }

    // Tab reaches the add button and every tab of the bottom bar.
    void tabReachesTheBars()
    {
        ensureWindow();
        const QStringList wanted{"mainButton", "homeTab0", "homeTab1", "homeTab2", "homeAccountSwitch"};
        QSet<QString> reached;
        // Along the chain until every one is reached, however many cards the list holds. (Not until the first
        // item comes again: a card is handed another prompt as the list scrolls, and may come again early.)
        const auto allReached = [&] {
            return std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString &n) { return reached.contains(n); });
        };
        for (int i = 0; i < 2000 && !allReached(); ++i) {
            QTest::keyClick(m_view.get(), Qt::Key_Tab);
            for (QQuickItem *at = m_view->activeFocusItem(); at; at = at->parentItem())
                if (!at->objectName().isEmpty())
                    reached.insert(at->objectName());
        }
        for (const QString &name : wanted)
            QVERIFY2(reached.contains(name), qPrintable(name));
        ensureWindow();
    }

    // Enter on a focused tab selects it, as Space and a click do.
    void enterPressesTheFocusedTab_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterPressesTheFocusedTab()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ensureWindow();
        QQuickItem *tab = item("homeTab1");
        QVERIFY(tab);
        tab->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(tab->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(m_state->currentTab(), int(HomeScreenState::CategoriesTab));
        m_state->selectHomeTab(HomeScreenState::PromptsTab);
        ensureWindow();
    }

    // The account entry's label sits on the same line as the tabs' labels.
    void bottomBarLabelsShareABaseline()
    {
        QQuickItem *account = item("homeAccountLabel");
        QVERIFY(account);
        const auto baseline = [](QQuickItem *label) {
            return label->mapToScene(QPointF(0, label->baselineOffset())).y();
        };
        for (const char *name : {"homeTab0Label", "homeTab1Label", "homeTab2Label"}) {
            QQuickItem *label = item(QLatin1String(name));
            QVERIFY2(label, name);
            QCOMPARE(baseline(account), baseline(label));
        }
    }

    // Button labels keep the case their texts are written in.
    void buttonsKeepTheTextsCase()
    {
        MessageBars::instance()->showAppNotice(QStringLiteral("Moved to Trash"),
                                               MessageAction{QStringLiteral("Open Trash"), [] {}});
        QQuickItem *action = item("messageBarAction");
        QVERIFY(action);
        QTRY_VERIFY(action->isVisible());
        QCOMPARE(action->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        MessageBars::instance()->hideCurrent();
        // The top bar's tool buttons, the cards' buttons and the rest.
        int buttons = 0;
        const std::function<void(QQuickItem *)> check = [&](QQuickItem *at) {
            if (at->inherits("QQuickAbstractButton")) {
                ++buttons;
                QCOMPARE(at->property("font").value<QFont>().capitalization(), QFont::MixedCase);
            }
            for (QQuickItem *child : at->childItems())
                check(child);
        };
        check(item("homeScreen"));
        QVERIFY(buttons > 3);
    }

    // Reorder mode: a collapsed group's chevron points to the end side, to
    // the left in a right-to-left interface, as it is seen on the screen.
    void collapsedChevronPointsToTheEnd_data() { englishAndArabic("pointsLeft"); }
    void collapsedChevronPointsToTheEnd()
    {
        QFETCH(int, locale);
        QFETCH(bool, pointsLeft);
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale(locale)));
        m_state->reorder()->startReorder();
        const QString groupId = m_state->reorder()->groups().at(0).category.id;
        QQuickItem *group = nullptr;
        QTRY_VERIFY((group = item(QStringLiteral("categoryGroup_") + groupId)));
        if (group->property("expanded").toBool())
            m_state->reorder()->toggleGroupCollapsed(groupId);
        QTRY_VERIFY(!group->property("expanded").toBool());
        QQuickItem *chevron = findItem(group, QStringLiteral("categoryGroupChevron"));
        QVERIFY(chevron);
        QQuickItem *glyph = chevron->property("contentItem").value<QQuickItem *>();
        QVERIFY(glyph);
        QTest::qWait(600); // the turn's animation
        const QImage shot = m_view->grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        const QRect box = glyph->mapRectToScene(QRectF(0, 0, glyph->width(), glyph->height())).toRect();
        // The ink of the middle rows (the chevron's point) against the ink of
        // the top and bottom rows (its open ends): the point lies on the side
        // it points to.
        const QColor background = shot.pixelColor(int((box.left() + 1) * ratio), int((box.top() + 1) * ratio));
        qreal middle = 0, middleCount = 0, ends = 0, endsCount = 0;
        for (int y = box.top(); y < box.bottom(); ++y) {
            for (int x = box.left(); x < box.right(); ++x) {
                const QColor c = shot.pixelColor(int(x * ratio), int(y * ratio));
                if (qAbs(c.lightness() - background.lightness()) < 60)
                    continue;
                const qreal at = (y - box.top()) / qreal(box.height());
                if (at > 0.4 && at < 0.6) {
                    middle += x;
                    ++middleCount;
                } else {
                    ends += x;
                    ++endsCount;
                }
            }
        }
        m_state->reorder()->cancelReorder();
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
        QVERIFY2(middleCount > 0 && endsCount > 0, "no chevron drawn");
        const bool left = middle / middleCount < ends / endsCount;
        QCOMPARE(left, pointsLeft);
    }

    // In the category filter's menu each count follows its name as the text reads, to its left in a
    // right-to-left interface, and stays inside the menu.
    void filterCountsFollowTheirNames_data() { englishAndArabic("rightToLeft"); }
    void filterCountsFollowTheirNames()
    {
        QFETCH(int, locale);
        QFETCH(bool, rightToLeft);
        // A name long enough to fill the menu's width.
        runTask(categories().upsertCategories(
            {{"long", "long", "Customer support replies and their follow-ups", 0x4CAF50, 983627, std::nullopt}},
            false));
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale(locale)));
        auto restore = qScopeGuard([this] {
            runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
            runTask(categories().purgeCategories([](const model::PromptCategory &c) { return c.id == "long"; }));
        });
        QQuickItem *button = item("categoryFilterMenu");
        QVERIFY(button);
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QObject *popup = nullptr;
        QTRY_VERIFY((popup = testsupport::findNamed(m_view->rootObject(), "categoryFilterPopup")));
        QTRY_VERIFY(popup->property("opened").toBool());
        auto closeMenu = qScopeGuard([popup] { QMetaObject::invokeMethod(popup, "close"); });
        auto *menuItem = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(menuItem);
        const QRectF menu = menuItem->mapRectToScene(QRectF(0, 0, menuItem->width(), menuItem->height()));
        QList<QQuickItem *> counts;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *at) {
            if (at->objectName() == QLatin1String("raisedCount") && at->isVisible())
                counts << at;
            for (QQuickItem *child : at->childItems())
                look(child);
        };
        look(menuItem);
        QVERIFY(counts.size() >= 3);
        for (QQuickItem *count : std::as_const(counts)) {
            QQuickItem *name = count->parentItem()->childItems().value(0);
            QVERIFY(name && name != count);
            const QRectF c = count->mapRectToScene(QRectF(0, 0, count->width(), count->height()));
            const QRectF n = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
            const QString at = QStringLiteral("%1: name %2..%3, count %4..%5, menu %6..%7")
                                   .arg(name->property("text").toString())
                                   .arg(n.left()).arg(n.right()).arg(c.left()).arg(c.right())
                                   .arg(menu.left()).arg(menu.right());
            QVERIFY2(rightToLeft ? c.right() <= n.left() + 0.5 : c.left() >= n.right() - 0.5, qPrintable(at));
            // The entry begins at the menu's start side.
            QVERIFY2(rightToLeft ? n.right() > menu.center().x() : n.left() < menu.center().x(), qPrintable(at));
            QVERIFY2(c.left() >= menu.left() - 0.5 && c.right() <= menu.right() + 0.5, qPrintable(at));
        }
    }

    // A bar shown without an offset of its own still clears the bottom bar.
    void messageBarsStayAboveTheBottomBar()
    {
        MessageBars::instance()->showAppNotice(QStringLiteral("Moved to Trash"),
                                               MessageAction{QStringLiteral("Open Trash"), [] {}});
        QQuickItem *bar = item("messageBar");
        QQuickItem *bottomBar = item("homeBottomBar");
        QVERIFY(bar && bottomBar);
        QTRY_VERIFY(bar->isVisible());
        const qreal barBottom = bar->mapToScene(QPointF(0, bar->height())).y();
        const qreal bottomBarTop = bottomBar->mapToScene(QPointF(0, 0)).y();
        QVERIFY2(barBottom <= bottomBarTop - 8 + 0.5,
                 qPrintable(QStringLiteral("bar ends at %1, bottom bar starts at %2").arg(barBottom).arg(bottomBarTop)));
        MessageBars::instance()->hideCurrent();
    }

    void revealsANewPrompt()
    {
        QList<model::PromptEntry> many;
        for (int i = 0; i < 60; ++i)
            many << promptRecord(QString("bulk%1").arg(i), i % 2 ? "e" : "w", QString("Bulk %1").arg(i), "text");
        runTask(prompts().upsertPrompts(many, false, false));
        QTRY_COMPARE(m_state->promptModel()->rowCount(), 63);
        // Lands at the end of the Writing group, in the middle of the list and far below the viewport.
        runTask(prompts().upsertPrompt(promptRecord("fresh", "w", "Fresh one", "new"), false, false));
        // Let the earlier scrolls of the list end first.
        QTest::qWait(600);
        QSignalSpy pending(m_state->bars(), &HomeBars::pendingChanged);
        QVERIFY(runTask(m_state->bars()->revealNewPrompt("fresh")));
        QVERIFY(m_state->bars()->pendingPromptId().isEmpty());
        QCOMPARE(pending.count(), 2); // set, then cleared
        QQuickItem *list = item("promptList");
        QQuickItem *card = item("promptCard_fresh");
        QVERIFY(card);
        // The card ends under the top bar (its own appearance may still be finishing).
        QTRY_VERIFY2(qAbs(card->y() - list->property("contentY").toReal() - m_state->bars()->revealTopOffset()) <= 1,
                     qPrintable(QString::number(card->y() - list->property("contentY").toReal())));
    }

    void noRevealOutsideTheFilter()
    {
        m_state->filter()->chooseFilter(2); // Email
        runTask(prompts().upsertPrompt(promptRecord("other", "w", "Other", "x"), false, false));
        QVERIFY(!runTask(m_state->bars()->revealNewPrompt("other")));
        QVERIFY(m_state->bars()->pendingPromptId().isEmpty());
        m_state->filter()->chooseFilter(0);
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
        QCOMPARE(HomeItemActions::deleteCategoryMessage(active), message);
    }

    void expiredTrashIsPurged()
    {
        const DateTime now = DateTime::nowUtc();
        runTask(prompts().upsertPrompts({promptRecord("expired", "w", "Old", "x", now.addDays(-31)),
                                         promptRecord("recent", "w", "New", "x", now.addDays(-29))},
                                        false, false));
        QTRY_COMPARE(m_state->trashTotal(), 2);
        runTask(m_state->startup()->runFirstFrameTasks());
        QTRY_COMPARE(m_state->trashTotal(), 1);
        QVERIFY(m_state->lists().promptIndexOf("recent") >= 0);
    }

    // Whether the samples are offered after the welcome: nobody signed in always counts as empty; a synced
    // user's backend decides, a rejected session counts as not empty, other failures fall back to the list.
    void libraryEmptyCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("syncOn");
        QTest::addColumn<QString>("backend"); // "has", "none", "auth", "down"
        QTest::addColumn<bool>("empty");
        QTest::newRow("nobody signed in") << "" << false << "has" << true;
        QTest::newRow("signed in, sync off: the local list") << "u1" << false << "none" << false;
        QTest::newRow("synced, backend holds prompts") << "u1" << true << "has" << false;
        QTest::newRow("synced, backend holds none") << "u1" << true << "none" << true;
        QTest::newRow("synced, session rejected") << "u1" << true << "auth" << false;
        QTest::newRow("synced, backend down: the synced list") << "u1" << true << "down" << true;
    }
    void libraryEmptyCheck()
    {
        QFETCH(QString, user);
        QFETCH(bool, syncOn);
        QFETCH(QString, backend);
        QFETCH(bool, empty);
        QVERIFY(m_state->lists().activeTotal() > 0);
        HomeStartupHooks hooks;
        hooks.currentUserId = [user] { return user; };
        hooks.serverHasActivePrompts = [backend](QString) -> QCoro::Task<bool> {
            if (backend == "auth")
                throw AuthException("Session not found. Please sign in again.");
            if (backend == "down")
                throw AppException("Network error");
            co_return backend == "has";
        };
        HomeStartupTasks::setStartupHooks(hooks);
        PowerSyncService &sync = *m_container->read(powerSyncServiceProvider);
        if (syncOn) {
            m_prefs->setString("active_user_id", user);
            sync.setSyncAllowed(true);
            sync.setSignedIn(true);
            // The synced tables of this user hold nothing.
            QTRY_VERIFY(m_state->promptsLoaded() && m_state->lists().activeTotal() == 0);
        }
        const bool answer = runTask(m_state->startup()->isLibraryEmpty());
        if (syncOn) {
            sync.setSignedIn(false);
            sync.setSyncAllowed(false);
            m_prefs->remove("active_user_id");
            QTRY_VERIFY(m_state->promptsLoaded() && m_state->lists().activeTotal() > 0);
        }
        HomeStartupTasks::setStartupHooks({});
        QCOMPARE(answer, empty);
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
