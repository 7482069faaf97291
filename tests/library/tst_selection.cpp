/*
 * Drives the home screen through selecting, sharing, trashing, restoring, deleting and reordering,
 * and checks the state objects, the visible items and the notices against each other. One view and
 * one store last for the whole run; before each test the modes are left and the library is emptied
 * and filled again with the same records. Confirmation dialogs are answered by a handler connected
 * at the start, which takes its answer from a member and records the question asked. Actions run
 * either as awaited tasks, when the result matters, or through their buttons and the
 * fire-and-forget calls, when the state during the write matters.
 */
#include "appfixture.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"

#include <QSignalSpy>
#include <QTimer>

#include <functional>

// Selection and its actions, the trash view's header, and reorder mode, on the
// home screen in the real QML module over a real store.

namespace {

using testsupport::findItem;

// The id doubles as the origin id; a deletion time puts the prompt in the trash from the start.
model::PromptEntry promptRecord(const QString &id, const QString &categoryId, const QString &body,
                                std::optional<DateTime> deleted = {})
{
    return {id, id, "Title " + id, body, categoryId, DateTime::nowUtc(), deleted};
}

model::PromptCategory categoryRecord(const QString &id, const QString &name)
{
    return {id, id, name, 0x2196F3, 983627, std::nullopt};
}

// Kept at file level because the share hook that fills it is a free function.
QString lastShared;

QCoro::Task<void> captureShare(QString text)
{
    lastShared = text;
    co_return;
}

QCoro::Task<void> failShare(QString)
{
    // The co_return below is never reached, but it makes this a coroutine: the exception then
    // travels in the task and is met by whoever awaits it. Without it, the call itself would
    // throw.
    throw std::runtime_error("No app to share with");
    co_return;
}

} // namespace

class TestSelection final : public QObject, AppFixture {
    Q_OBJECT
    HomeScreenState *m_state = nullptr;
    // The answer the next confirmation dialogs get, and what they asked.
    bool m_answer = false;
    // One entry per dialog opened, as "title | message"; an empty list proves that no question was
    // asked.
    QStringList m_asked;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    QQuickItem *item(const QString &name) { return findItem(m_view->rootObject(), name); }
    QStringList shownIds() const { return m_state->visiblePromptIds(); }
    HomeSelection &selection() { return *m_state->selection(); }
    SelectionActions &actions() { return *m_state->selectionActions(); }
    const Translations &t() { return currentTranslations(); }

    // The reorder list's delegate of a row: delegates of an earlier reorder
    // session may linger under the same name until they are deleted.
    QQuickItem *liveRow(int row)
    {
        // Asks the list itself for the delegate. The result stays null for a negative row and for
        // a row that has no delegate yet, so callers poll.
        QQuickItem *found = nullptr;
        if (row >= 0)
            QMetaObject::invokeMethod(item("reorderList"), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, found),
                                      Q_ARG(int, row));
        return found;
    }
    // The row of the group (its tile, handle and chevron).
    QQuickItem *liveGroup(const QString &categoryId)
    {
        // Looked up anew on each call, since a group's row changes as groups move.
        return liveRow(m_state->reorder()->rowsModel()->rowOfGroup(categoryId));
    }
    // A prompt card shown in the group; cards a move replaced are no longer visible.
    QQuickItem *liveReorderCard(const QString &categoryId, const QString &promptId)
    {
        const ReorderRowsModel *rows = m_state->reorder()->rowsModel();
        const int row = rows->rowOfPrompt(promptId);
        // The test for a negative row has to come first, as at() needs a valid index. A prompt
        // that sits in another group also gives null.
        if (row < 0 || rows->rows().at(row).categoryId != categoryId)
            return nullptr;
        QQuickItem *group = liveRow(row);
        if (!group)
            return nullptr;
        QQuickItem *found = nullptr;
        // A std::function, because the lambda calls itself. It follows childItems(), the visual
        // tree, and keeps the last visible match.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            for (QQuickItem *child : at->childItems()) {
                if (child->objectName() == "reorderPromptCard_" + promptId && child->isVisible())
                    found = child;
                walk(child);
            }
        };
        walk(group);
        return found;
    }
    // Reads the selected state through the model role, as a delegate would, and so also checks
    // that the model agrees with the selection.
    bool promptSelectedRole(const QString &id)
    {
        PromptListModel *model = m_state->promptModel();
        return model->data(model->index(model->indexOfId(id)), PromptListModel::SelectedRole).toBool();
    }
    void click(const QString &name)
    {
        QQuickItem *button = item(name);
        QVERIFY2(button, qPrintable(name));
        // Invoking the signal would work on a hidden or disabled button too, so both are checked
        // first to match what a user could press.
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }

private slots:
    void initTestCase()
    {
        testsupport::skipPlatformStartupTasks();
        openStore(kTestAccent);
        QVERIFY(showRoot({460, 800}));
        m_state = homeState();
        QVERIFY(m_state);
        QVERIFY(waitForHomeLists());
        // Stands in for the user at each confirmation. The answer is read when the dialog is
        // requested, so a test sets m_answer before it starts the action.
        connect(Dialogs::instance(), &Dialogs::openRequested, this, [this](PageRequest *request) {
            m_asked << request->properties().value("title").toString() + " | "
                           + request->properties().value("message").toString();
            // Answered through the dialog's own buttons' path, so that it closes as it would.
            const bool answer = m_answer;
            // The zero timer lets the dialog be created before it is looked up. With the request
            // as context, the answer is dropped if the request is gone by then.
            QTimer::singleShot(0, request, [this, request, answer] {
                for (QObject *dialog : m_view->rootObject()->findChildren<QObject *>("confirmDialog")) {
                    // Matched by request, since a dialog that is still closing may have the same
                    // object name.
                    if (dialog->property("request").value<PageRequest *>() == request)
                        QMetaObject::invokeMethod(dialog, "closeWith", Q_ARG(QVariant, answer));
                }
            });
        });
    }
    // Waits for the last dialog to close, so that it cannot cover the next test's screen.
    void cleanup() { QTRY_COMPARE(Dialogs::instance()->openCount(), 0); }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
    }

    // Every test starts from the same library: Writing (p1, p3), Email (p2),
    // Empty (no prompts) and Old (only the trashed t1), on the prompts tab.
    void init()
    {
        // Modes are left before the records are purged, so that no filter, search, selection or
        // draft of the previous test carries over to the new library.
        m_state->selectHomeTab(HomeScreenState::PromptsTab);
        m_state->filter()->exitTrashAndFilter();
        m_state->filter()->exitSearchMode();
        selection().endSelection();
        m_state->reorder()->cancelReorder();
        runTask(prompts().purgePrompts([](const model::PromptEntry &) { return true; }));
        runTask(categories().purgeCategories([](const model::PromptCategory &) { return true; }));
        // The new records reuse the same ids. Without this wait, the checks below could be met by
        // the previous test's list.
        QTRY_COMPARE(m_state->lists().prompts().size(), 0);
        runTask(categories().upsertCategories({categoryRecord("w", "Writing"), categoryRecord("e", "Email"),
                                               categoryRecord("x", "Empty"), categoryRecord("o", "Old")},
                                              false));
        runTask(prompts().upsertPrompts(
            {promptRecord("p1", "w", "Fix the grammar"), promptRecord("p2", "e", "Answer politely"),
             promptRecord("p3", "w", "Shorten it"), promptRecord("t1", "o", "Old one", DateTime::nowUtc().addDays(-3))},
            false, false));
        // Shown by category, Writing before Email, so p3 comes ahead of p2 although it was added
        // after it.
        QTRY_COMPARE(shownIds(), (QStringList{"p1", "p3", "p2"}));
        QTRY_COMPARE(m_state->trashTotal(), 1);
        // Questions are refused unless a test says otherwise.
        m_answer = false;
        m_asked.clear();
        // Takes away a notice of the previous test, which a text check could mistake for a new
        // one.
        MessageBars::instance()->hideCurrent();
    }

    void pickingStartsChangesAndEnds()
    {
        selection().longPress("p3");
        QCOMPARE(m_state->mode(), int(HomeScreenState::SelectMode));
        QCOMPARE(selection().ids(), QStringList{"p3"});
        QVERIFY(promptSelectedRole("p3"));
        QVERIFY(!promptSelectedRole("p1"));
        QTRY_COMPARE(item("selectionCount")->property("text").toString(), QString("1"));
        QVERIFY(item("selectionShareButton")->isVisible());
        selection().longPress("p1"); // a long press in select mode adds
        selection().longPress("p1"); // and never removes
        QCOMPARE(selection().ids(), (QStringList{"p3", "p1"}));
        selection().toggle("p3");
        QCOMPARE(selection().ids(), QStringList{"p1"});
        // Taking the last one off ends selection at once.
        selection().toggle("p1");
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        QVERIFY(selection().isEmpty());
        // Selection starts from the card's menu and ends by Back, and by a tab switch.
        QQuickItem *menuButton = nullptr;
        // Looked up again on each try, because the card and its button may not have been built
        // yet.
        QTRY_VERIFY((menuButton = findItem(item("promptCard_p2"), "promptCardMenuButton")));
        QVERIFY(QMetaObject::invokeMethod(menuButton, "clicked"));
        QQuickItem *select = nullptr;
        // Searched from the window's content item, not from the root object: an open menu is
        // placed outside the root object's own items.
        QTRY_VERIFY((select = findItem(m_view->contentItem(), "promptMenuSelect")) && select->isVisible());
        QVERIFY(QMetaObject::invokeMethod(select, "triggered"));
        QCOMPARE(m_state->mode(), int(HomeScreenState::SelectMode));
        QCOMPARE(selection().ids(), QStringList{"p2"});
        // handleBack() returns false here and ends the selection instead.
        QVERIFY(!m_state->handleBack());
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        // Typing does not open a search while selecting.
        selection().startSelection("p2");
        // A key press reaches the screen only with an active window and focus on it; otherwise the
        // check below would pass without testing anything.
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        item("homeScreen")->forceActiveFocus();
        QTest::keyClick(m_view.get(), 'a');
        QVERIFY(!m_state->filter()->isSearchOpen());
        QCOMPARE(m_state->mode(), int(HomeScreenState::SelectMode));
        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        QVERIFY(selection().isEmpty());
    }

    void selectAllAndInvertFollowTheShownList()
    {
        m_state->filter()->chooseFilter(1); // Writing: p1, p3
        selection().startSelection("p1");
        // Inverts within the shown list alone: p1 and p3 are shown and p1 was picked, so p3 is
        // left. The hidden p2 stays out.
        selection().invertSelection();
        QCOMPARE(selection().ids(), QStringList{"p3"});
        selection().selectAll();
        QCOMPARE(selection().ids(), (QStringList{"p1", "p3"}));
        selection().endSelection();
        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        // On the categories tab the same calls pick categories, so the ids below are category ids.
        selection().longPress("e");
        selection().invertSelection();
        QCOMPARE(selection().ids(), (QStringList{"w", "x", "o"}));
        selection().selectAll();
        // All four categories, including the empty one and the one with nothing but a trashed
        // prompt.
        QCOMPARE(selection().count(), 4);
    }

    void movingToTheTrashIsCounted_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("notice");
        // A single item gets the plain text; the count in brackets starts with two.
        QTest::newRow("one") << QStringList{"p2"} << currentTranslations().messages().movedToTrash();
        QTest::newRow("three") << QStringList{"p1", "p2", "p3"} << QString("(3) Moved to Trash");
    }
    void movingToTheTrashIsCounted()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, notice);
        selection().startSelection(picked.first());
        // The first id is added a second time here; the notice for three shows that it counts
        // once.
        for (const QString &id : picked)
            selection().addToSelection(id);
        runTask(actions().moveSelectedToTrashTask());
        QVERIFY(m_asked.isEmpty()); // no confirmation: the trash gives them back
        QCOMPARE(MessageBars::instance()->text(), notice);
        QCOMPARE(MessageBars::instance()->actionLabel(), t().trash().trashTitle());
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        // The 1 is t1, which is in the trash from the start.
        QTRY_COMPARE(m_state->trashTotal(), 1 + int(picked.size()));
        MessageBars::instance()->triggerAction();
        QVERIFY(m_state->filter()->isTrashView());
    }

    // Thousands of chosen prompts take a while to write: the bar shows the write running, its actions wait,
    // and a second press starts no second write; the notice counts them once, at the end.
    void aLongWriteShowsItRunsAndTakesNoSecond()
    {
        // More than a write takes in one piece (eight statements of 900 ids).
        constexpr int kMany = 8000;
        // Eight statements of 900 ids cover 7200 prompts, so 8000 cannot be written in one piece
        // and the write is still open when the checks below run.
        QList<model::PromptEntry> many;
        for (int i = 0; i < kMany; ++i)
            many.append(promptRecord(QStringLiteral("m%1").arg(i), "w", QStringLiteral("Body %1").arg(i)));
        runTask(prompts().upsertPrompts(many, false, false));
        // The three live prompts come on top; the trashed t1 is not part of this count.
        QTRY_COMPARE(m_state->baseCount(), kMany + 3);
        selection().startSelection("m0");
        selection().selectAll();
        QCOMPARE(selection().count(), kMany + 3);
        QQuickItem *trash = nullptr;
        QTRY_VERIFY((trash = item("selectionTrashButton")) && trash->isEnabled());
        QSignalSpy writing(&actions(), &SelectionActions::writingChanged);

        // The call that does not wait for the end. writing() has to be true as soon as it returns,
        // because that is what turns the second call away.
        actions().moveSelectedToTrash();
        QVERIFY(actions().writing());
        actions().moveSelectedToTrash();
        // The button follows through its binding, so it is polled; the two checks after it can
        // then read their values at once.
        QTRY_VERIFY(!trash->isEnabled());
        QVERIFY(item("selectionWriting")->property("active").toBool());
        QVERIFY(!item("selectionShareButton")->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(!actions().writing(), 30000);
        // One change to true and one back to false; a second write would have added more.
        QCOMPARE(writing.count(), 2);
        QCOMPARE(MessageBars::instance()->text(), QStringLiteral("(%1) Moved to Trash").arg(kMany + 3));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        // The selected prompts and t1, which was there before.
        QTRY_COMPARE(m_state->trashTotal(), kMany + 4);
        // The indicator may already be gone together with the selection bar, which is as good as
        // inactive.
        QVERIFY(!item("selectionWriting") || !item("selectionWriting")->property("active").toBool());
    }

    // Emptying a trash of thousands shows the write running beside "Empty Now", which waits meanwhile (looked
    // at as the write begins: a fast disk may end it within one turn).
    void emptyingALargeTrashShowsItRuns()
    {
        constexpr int kMany = 8000;
        QList<model::PromptEntry> many;
        // These are created with a deletion time and go straight to the trash; with t1 that makes
        // 8001.
        for (int i = 0; i < kMany; ++i)
            many.append(promptRecord(QStringLiteral("m%1").arg(i), "w", QStringLiteral("Body %1").arg(i),
                                     DateTime::nowUtc()));
        runTask(prompts().upsertPrompts(many, false, false));
        m_state->filter()->openTrashView();
        QTRY_COMPARE(m_state->baseCount(), kMany + 1);
        QQuickItem *emptyNow = nullptr;
        QTRY_VERIFY((emptyNow = item("trashEmptyNowButton")) && emptyNow->isEnabled());
        m_answer = true;
        QStringList seen;
        // The context object of the connection below. It is destroyed when the test ends, which
        // cuts the connection before the locals captured by reference go away.
        QObject watcher;
        connect(&actions(), &SelectionActions::writingChanged, &watcher, [&] {
            QQuickItem *ring = item("trashEmptying");
            // Taken inside the signal, so a write that ends within one turn is still recorded. The
            // flags come out as 1 or 0, and a missing ring counts as 0.
            seen << QStringLiteral("writing %1, button %2, ring %3")
                        .arg(actions().writing())
                        .arg(emptyNow->isEnabled())
                        .arg(ring && ring->property("active").toBool());
        });

        actions().emptyTrash();
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 30000);
        // When the start is signalled, the button must be off and the ring on already, not one
        // turn later.
        QCOMPARE(seen.first(), QStringLiteral("writing 1, button 0, ring 1"));
        // The button's value is left open for the end, since it also depends on whether the list
        // has already seen the trash emptied.
        QVERIFY2(seen.last().startsWith(QLatin1String("writing 0")) && seen.last().endsWith(QLatin1String("ring 0")),
                 qPrintable(seen.last()));
        QCOMPARE(m_asked.size(), 1);
        QTRY_COMPARE(m_state->trashTotal(), 0);
    }

    void restoringBringsTheCategoryBack()
    {
        runTask(prompts().setPromptsDeletedAt([](const model::PromptEntry &p) { return p.id == "p2"; },
                                              DateTime::nowUtc()));
        // Written under the same id, so the record replaces the live "o" and puts the category in
        // the trash.
        model::PromptCategory old = categoryRecord("o", "Old");
        old.whenDeleted = DateTime::nowUtc();
        runTask(categories().upsertCategory(old, false));
        QTRY_VERIFY(!m_state->lists().isActiveCategory("o"));
        m_state->filter()->openTrashView();
        QTRY_COMPARE(m_state->baseCount(), 2);
        // The pair covers both cases: t1 belongs to a trashed category, p2 to one that is still
        // live.
        selection().startSelection("t1");
        selection().addToSelection("p2");
        QVERIFY(item("selectionRestoreButton")->isVisible());
        QVERIFY(!item("selectionShareButton")->isVisible());
        runTask(actions().restoreSelectedTask());
        // The notice counts the two prompts; the category that comes back with t1 is not counted.
        QCOMPARE(MessageBars::instance()->text(), QString("(2) Restored"));
        QTRY_COMPARE(m_state->trashTotal(), 0);
        QTRY_VERIFY(m_state->lists().isActiveCategory("o"));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
    }

    void deletingPermanentlyAsksFirst()
    {
        model::PromptCategory old = categoryRecord("o", "Old");
        old.whenDeleted = DateTime::nowUtc();
        runTask(categories().upsertCategory(old, false));
        QTRY_VERIFY(!m_state->lists().isActiveCategory("o"));
        m_state->filter()->openTrashView();
        selection().startSelection("t1");
        runTask(actions().deleteSelectedPermanentlyTask());
        // Compared as a whole list, so exactly one question was asked, and it names one item.
        QCOMPARE(m_asked, QStringList{t().trash().deletePermanentlyQuestion() + " | " + t().trash().itemsWillBeDeleted(1)});
        // Refused: nothing changes and the selection stays.
        QCOMPARE(m_state->mode(), int(HomeScreenState::SelectMode));
        QCOMPARE(m_state->trashTotal(), 1);
        // The selection survived the refusal, so the same task can run again without picking t1
        // anew.
        m_answer = true;
        runTask(actions().deleteSelectedPermanentlyTask());
        QCOMPARE(MessageBars::instance()->text(), t().messages().deletedPermanently());
        QTRY_COMPARE(m_state->trashTotal(), 0);
        // The trashed category lost its last prompt row: it goes too.
        QTRY_VERIFY(!m_state->lists().categoryById("o"));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
    }

    void emptyNowPurgesTheWholeTrash()
    {
        runTask(prompts().setPromptsDeletedAt([](const model::PromptEntry &p) { return p.id == "p1"; },
                                              DateTime::nowUtc()));
        m_state->filter()->openTrashView();
        QTRY_COMPARE(m_state->baseCount(), 2);
        QTRY_VERIFY(item("trashEmptyNowButton"));
        QCOMPARE(item("trashAutoDeleteNote")->property("text").toString(), t().trash().autoDeleteNote());
        // Goes through the button, which does not wait for the end, so the question is polled for.
        click("trashEmptyNowButton");
        QTRY_COMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first(), t().trash().deletePermanentlyQuestion() + " | " + t().trash().itemsWillBeDeleted(2));
        // Refused: the trash stays, its ids wait in the selection while the mode stays view.
        QTRY_COMPARE(selection().ids(), (QStringList{"p1", "t1"}));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        QVERIFY(!promptSelectedRole("p1"));
        m_answer = true;
        // The second round awaits the task, so the notice can be read straight after it.
        runTask(actions().emptyTrashTask());
        QCOMPARE(MessageBars::instance()->text(), QString("(2) Deleted permanently"));
        QTRY_COMPARE(m_state->trashTotal(), 0);
        // The button stays on screen with an empty trash, but disabled.
        QTRY_VERIFY(!item("trashEmptyNowButton")->isEnabled());
        QCOMPARE(m_state->emptyState(), int(HomeScreenState::EmptyTrash));
    }

    void deletingCategories_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("offersTrash");
        const TrashTexts &trash = currentTranslations().trash();
        // Email holds the live p2, so the category and its prompt go to the trash, and the notice
        // offers to open it.
        QTest::newRow("one with a live prompt")
            << QStringList{"e"} << QString("Delete \"Email\" and 1 prompt inside?") << trash.itemsWillBeMoved()
            << currentTranslations().messages().movedToTrash() << true;
        // Prompts are counted live only: "Empty" has none and "Old" has just the trashed t1, hence
        // 0. Nothing goes to the trash, so the notice offers no way there.
        QTest::newRow("two without prompts")
            << QStringList{"x", "o"} << QString("Delete 2 categories and 0 prompts?") << trash.cannotBeUndone()
            << QString("(2) Deleted permanently") << false;
        // One of them holds only a trashed prompt: it and that prompt go for good.
        QTest::newRow("mixed, one only with trashed prompts")
            << QStringList{"w", "o"} << QString("Delete 2 categories and 2 prompts?") << trash.cannotBeUndone()
            << QString("(2) Moved to Trash") << true;
    }
    void deletingCategories()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, notice);
        QFETCH(bool, offersTrash);
        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        selection().startSelection(picked.first());
        for (const QString &id : picked)
            selection().addToSelection(id);
        QVERIFY(item("selectionDeleteCategoriesButton")->isVisible());
        runTask(actions().deleteSelectedCategoriesTask());
        QCOMPARE(m_asked, QStringList{title + " | " + message});
        // A refusal keeps the selection, so the second call works on the same categories.
        QCOMPARE(m_state->mode(), int(HomeScreenState::SelectMode)); // refused
        m_answer = true;
        runTask(actions().deleteSelectedCategoriesTask());
        QCOMPARE(MessageBars::instance()->text(), notice);
        QCOMPARE(MessageBars::instance()->actionLabel().isEmpty(), !offersTrash);
        // Holds for both outcomes: a trashed category and a deleted one are equally no longer
        // active.
        for (const QString &id : picked)
            QTRY_VERIFY(!m_state->lists().isActiveCategory(id));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
    }

    void sharingJoinsTheBodies()
    {
        // The hook takes the place of the platform's share sheet and keeps the text for the check
        // below.
        SelectionActions::setShareHook(captureShare);
        selection().startSelection("p2");
        selection().addToSelection("p1");
        // An id without a prompt is skipped and leaves no empty part in the joined text.
        selection().addToSelection("gone");
        runTask(actions().shareSelectedTask());
        // The bodies come in the order of picking, p2 before p1, not in list order, with a blank
        // line between them.
        QCOMPARE(lastShared, QString("Answer politely\n\nFix the grammar"));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        // A failing share ends selection and says why.
        SelectionActions::setShareHook(failShare);
        selection().startSelection("p3");
        runTask(actions().shareSelectedTask());
        QCOMPARE(MessageBars::instance()->text(), QString("No app to share with"));
        QVERIFY(MessageBars::instance()->isError());
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        // An empty hook undoes the replacement for the tests that follow.
        SelectionActions::setShareHook({});
    }

    void reorderStartsCollapsedFromTheCategoriesTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("collapsed");
        QTest::newRow("categories tab") << int(HomeScreenState::CategoriesTab) << QString()
                                        << QStringList{"w", "e", "x", "o"} << true;
        QTest::newRow("prompts tab") << int(HomeScreenState::PromptsTab) << QString()
                                     << QStringList{"w", "e", "x", "o"} << false;
        // Under a filter the draft holds that category alone, so the others cannot be moved.
        QTest::newRow("one category") << int(HomeScreenState::PromptsTab) << "e" << QStringList{"e"} << false;
    }
    void reorderStartsCollapsedFromTheCategoriesTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, filter);
        QFETCH(QStringList, groups);
        QFETCH(bool, collapsed);
        m_state->selectHomeTab(tab);
        if (!filter.isEmpty())
            m_state->filter()->openCategory(filter);
        // The categories tab is entered through its own button, which also checks that the button
        // is there and usable; the other cases call the state directly.
        if (tab == HomeScreenState::CategoriesTab)
            click("homeReorderButton");
        else
            m_state->reorder()->startReorder();
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderMode));
        QCOMPARE(reorderdraft::categoryOrder(m_state->reorder()->groups()), groups);
        // Either each group starts collapsed or none does.
        QCOMPARE(m_state->reorder()->collapsedGroupIds().size(), collapsed ? groups.size() : 0);
        QTRY_VERIFY(item("reorderList")->isVisible());
        QTRY_VERIFY(liveGroup(groups.first()));
        QVERIFY(!item("promptList")->isVisible());
        m_state->reorder()->cancelReorder();
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
    }

    void noReorderInTheTrashOrWhileSearching()
    {
        m_state->filter()->openTrashView();
        // The call is expected to do nothing here, so no error and no mode change follow.
        m_state->reorder()->startReorder();
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        m_state->filter()->exitTrashAndFilter();
        m_state->filter()->openSearch("fix");
        m_state->reorder()->startReorder();
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
    }

    // The keyboard drags a prompt down one place; finishing writes only the
    // two rows whose places changed, and the trashed prompt keeps its place.
    void aKeyboardDragWritesOnlyWhatMoved()
    {
        m_state->reorder()->startReorder();
        // Settle the stored order first, so that the figures below are the drag's alone.
        runTask(m_state->reorder()->finishReorderTask());
        QTRY_COMPARE(shownIds(), (QStringList{"p1", "p3", "p2"}));
        // The sort orders by id before the drag; comparing them afterwards shows which rows were
        // written.
        const QHash<QString, double> before = prompts().knownSortOrders();
        // Taken from the full list, trashed prompts included, because the place of t1 is checked
        // at the end. The lambda runs at once, which lets the result be const.
        const QStringList listBefore = [this] {
            QStringList ids;
            for (const model::PromptEntry &p : m_state->lists().prompts())
                ids << p.id;
            return ids;
        }();

        m_state->reorder()->startReorder();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = liveReorderCard("w", "p1")));
        QQuickItem *handle = findItem(card, "reorderPromptHandle");
        QVERIFY(handle);
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        handle->forceActiveFocus();
        // Space lifts the card; from here the arrow keys move it instead of the focus.
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderDragMode));
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        // The draft changes with each key press, before anything is stored: p1 p3 has become p3
        // p1.
        QCOMPARE(m_state->reorder()->groups().first().prompts.at(1).id, QString("p1"));
        // The moved card's handle keeps the keyboard, still lifted.
        QTRY_VERIFY(liveReorderCard("w", "p1")
                    && findItem(liveReorderCard("w", "p1"), "reorderPromptHandle")->hasActiveFocus());
        // Escape puts it down and stays in reorder mode.
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderMode));
        click("reorderFinishButton");
        QTRY_COMPARE(shownIds(), (QStringList{"p3", "p1", "p2"}));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        const QHash<QString, double> after = prompts().knownSortOrders();
        QStringList written;
        // An id that had no order before reads as -1 and would be listed as written too.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key(), -1) != it.value())
                written << it.key();
        written.sort();
        // p1 and p3 traded places; p2 and t1 kept theirs and must not be rewritten.
        QCOMPARE(written, (QStringList{"p1", "p3"}));
        QCOMPARE(listBefore.indexOf("t1"), [this] {
            for (int i = 0; i < m_state->lists().prompts().size(); ++i)
                if (m_state->lists().prompts().at(i).id == "t1")
                    return i;
            return -1;
        }());
    }

    void aMouseDragMovesAGroup()
    {
        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        m_state->reorder()->startReorder();
        QQuickItem *group = nullptr;
        QTRY_VERIFY((group = liveGroup("w")));
        QTRY_VERIFY(liveGroup("e"));
        QQuickItem *handle = findItem(group, "categoryGroupHandle");
        QVERIFY(handle);
        // Mouse events take window positions, so the middle of the handle is mapped to the scene
        // before the drag moves anything.
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        // The distance between the tops of two neighbouring groups, which is what a move by one
        // place has to cover. Starting from the categories tab keeps the groups collapsed, so the
        // first step passes no prompt cards.
        const int step = int(liveGroup("e")->y() - group->y());
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, start);
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderDragMode));
        // Moves in small steps like a hand would. With a step of 80 the moves run from 8 to 88;
        // the last one equals step + 8, as the check below expects, when step is a multiple of 8.
        for (int dy = 8; dy <= step + 8; dy += 8)
            QTest::mouseMove(m_view.get(), start + QPoint(0, dy));
        // The group follows the pointer and a line marks where it lands.
        QCOMPARE(group->property("dragOffset").toInt(), step + 8);
        // Index 1 is where the group will land; -1 after the release means that no drag is under
        // way.
        QCOMPARE(item("reorderList")->property("dragTo").toInt(), 1);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, start + QPoint(0, step + 8));
        QCOMPARE(item("reorderList")->property("dragTo").toInt(), -1);
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderMode));
        QCOMPARE(reorderdraft::categoryOrder(m_state->reorder()->groups()), (QStringList{"e", "w", "x", "o"}));
        runTask(m_state->reorder()->finishReorderTask());
        QTRY_COMPARE(m_state->lists().activeCategories().first().id, QString("e"));
        // The prompts follow their groups: with Email first, p2 is shown ahead of p1 and p3.
        QTRY_COMPARE(shownIds(), (QStringList{"p2", "p1", "p3"}));
        // Put the categories back for the tests that follow.
        runTask(categories().reorderCategories({"w", "e", "x", "o"}));
    }

    void theKeyboardMovesAGroup()
    {
        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        m_state->reorder()->startReorder();
        QQuickItem *group = nullptr;
        QTRY_VERIFY((group = liveGroup("w")));
        QQuickItem *handle = findItem(group, "categoryGroupHandle");
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        handle->forceActiveFocus();
        // Return lifts the group and Return again drops it. Two presses of Down between them take
        // w from index 0 to 2, giving e, x, w, o.
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(reorderdraft::categoryOrder(m_state->reorder()->groups()), (QStringList{"e", "x", "w", "o"}));
        // The pointer taken before the move is still the right one, unlike a prompt card, which
        // has to be looked up again after a move.
        QTRY_VERIFY(handle->hasActiveFocus()); // the group kept its view and the keyboard
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderMode));
        // Closing leaves without writing.
        click("reorderCloseButton");
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        // The store still begins with w, so the moves lived in the draft alone.
        QCOMPARE(m_state->lists().activeCategories().first().id, QString("w"));
    }

    void trashingFromACardLeavesTheDraft()
    {
        m_state->reorder()->startReorder();
        // p3 must leave the draft as well as the list, or finishing would work with a prompt that
        // is in the trash. Writing keeps p1, hence the size of 1.
        runTask(m_state->actions()->movePromptToTrashTask("p3"));
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderMode));
        QCOMPARE(m_state->reorder()->groups().first().prompts.size(), 1);
        QCOMPARE(MessageBars::instance()->text(), t().messages().movedToTrash());
        m_state->reorder()->cancelReorder();
    }

    // The send page's delete goes through its opener, which says where the prompt went.
    void deletingOnTheSendPageTellsWhereItWent()
    {
        m_state->actions()->openSendPage("p2");
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = item("promptSendPage")));
        QObject *model = page->property("model").value<QObject *>();
        QVERIFY(model);
        // The page loads its prompt after opening; the delete is asked for once that is done.
        QTRY_VERIFY(model->property("loaded").toBool());
        m_answer = true;
        // The serial tells a new notice from an older one with the same text.
        const int before = MessageBars::instance()->serial();
        QVERIFY(QMetaObject::invokeMethod(model, "confirmDeletePrompt"));
        QTRY_VERIFY(MessageBars::instance()->serial() > before);
        QCOMPARE(MessageBars::instance()->text(), t().messages().movedToTrash());
        QCOMPARE(MessageBars::instance()->actionLabel(), t().trash().trashTitle());
        // t1 from the start and p2 from this delete.
        QTRY_COMPARE(m_state->trashTotal(), 2);
        // The send page has to close by itself once its prompt is gone.
        QTRY_COMPARE(Navigator::instance()->depth(), 0);
    }
};

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
