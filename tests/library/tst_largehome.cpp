// The home screen over a library of thousands of prompts in a real store: a
// committed edit reaches the shown list as a change of the rows it names,
// in place and without a copy of the list, and the list stays what a fresh
// build of it would be (the order, the groups, the search's matches and
// marks), also while a search is typed on and erased key by key.

#include "appfixture.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "library/homereorder.h"
#include "library/homesearchfilter.h"
#include "library/homeselection.h"

#include <QSignalSpy>

namespace {

constexpr int kPrompts = 3000;
constexpr int kCategories = 6;

QString promptId(int i) { return QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0')); }

QString categoryId(int c) { return QStringLiteral("c%1").arg(c); }

} // namespace

class TestLargeHome final : public QObject, AppFixture {
    Q_OBJECT
    HomeScreenState *m_state = nullptr;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    QStringList shownIds() const { return m_state->visiblePromptIds(); }

    model::PromptEntry record(const QString &id)
    {
        for (const model::PromptEntry &p : prompts().state().prompts)
            if (p.id == id)
                return p;
        return {};
    }
    // The shown ids as the base list narrowed by the query gives them, worked out here from the records.
    QStringList expectedShown(const QString &query)
    {
        QHash<QString, model::PromptEntry> byId;
        for (const model::PromptEntry &p : prompts().state().prompts)
            byId.insert(p.id, p);
        QHash<QString, QString> categoryNames;
        for (const model::PromptCategory &c : categories().state().categories)
            categoryNames.insert(c.id, c.name);
        QStringList ids;
        for (const QString &id : m_state->baseIds()) {
            const model::PromptEntry &p = byId.value(id);
            if (query.isEmpty() || p.title.contains(query, Qt::CaseInsensitive)
                || p.prompt.toString().contains(query, Qt::CaseInsensitive)
                || categoryNames.value(p.categoryId).contains(query, Qt::CaseInsensitive))
                ids << id;
        }
        return ids;
    }
    void edit(model::PromptEntry entry) { runTask(prompts().upsertPrompt(std::move(entry), false, false)); }
    QObject *named(const QString &name) { return testsupport::findNamed(m_view->rootObject(), name); }
    // The items below root whose objectName starts with prefix.
    static int countNamed(QQuickItem *root, const QString &prefix)
    {
        int n = root->objectName().startsWith(prefix) ? 1 : 0;
        for (QQuickItem *child : root->childItems())
            n += countNamed(child, prefix);
        return n;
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
        QList<model::PromptCategory> cats;
        for (int c = 0; c < kCategories; ++c)
            cats.append(
                {categoryId(c), categoryId(c), QStringLiteral("Group %1").arg(c), 0x2196F3, 983627, std::nullopt});
        runTask(categories().upsertCategories(cats, false));
        QList<model::PromptEntry> records;
        const DateTime now = DateTime::nowUtc();
        for (int i = 0; i < kPrompts; ++i)
            records.append({promptId(i), promptId(i), QStringLiteral("Prompt %1 draft").arg(i),
                            QStringLiteral("Body of %1 with notes").arg(i), categoryId(i % kCategories), now,
                            std::nullopt});
        runTask(prompts().upsertPrompts(records, false, false));
        QTRY_COMPARE(m_state->promptModel()->rowCount(), kPrompts);
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
    }
    void cleanup()
    {
        m_state->reorder()->cancelReorder();
        m_state->filter()->exitSearchMode();
        QCOMPARE(shownIds(), expectedShown(QString()));
    }

    // The library's first search (this test runs first): the texts it reads are made on a thread of their
    // own, and a query typed before they are made leaves the list as it was, then shows what the search
    // gives; an edit made meanwhile shows in it too.
    void aFirstSearchWaitsForItsTexts()
    {
        QVERIFY(!m_state->lists().isSearchPrepared());
        const QStringList before = shownIds();
        // Opened by a key typed on the list, as the search field opens with it.
        m_state->filter()->openSearch(QStringLiteral("prompt 1"));
        QCOMPARE(shownIds(), before);
        PromptListModel &model = *m_state->promptModel();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        const QString query = QStringLiteral("prompt 12");
        m_state->filter()->setSearchText(query);
        QCOMPARE(shownIds(), before);
        QCOMPARE(changed.size() + removed.size(), 0);
        model::PromptEntry entry = record(promptId(2999));
        entry.title = QStringLiteral("Now a prompt 12 match");
        edit(entry);
        QTRY_VERIFY(m_state->lists().isSearchPrepared());
        QTRY_COMPARE(record(entry.id).title, entry.title);
        QTRY_COMPARE(shownIds(), expectedShown(query));
        QVERIFY(shownIds().contains(entry.id));
        QVERIFY(shownIds().size() < before.size());
    }

    // What the home screen does not show is made when it first opens, not with the screen: the
    // categories tab, reorder and select mode's rows, a card's menu and the category filter menu.
    void hiddenPartsAreMadeWhenFirstOpened()
    {
        for (const char *name : {"categoryList", "reorderList", "reorderCloseButton", "selectionMenuButton",
                                 "promptMenuRun", "categoryFilterPopup", "dropHint"})
            QVERIFY2(!named(QString::fromLatin1(name)), name);

        m_state->selectHomeTab(HomeScreenState::CategoriesTab);
        QTRY_VERIFY(named("categoryList"));
        m_state->selectHomeTab(HomeScreenState::PromptsTab);
        m_state->reorder()->startReorder();
        QTRY_VERIFY(named("reorderList") && named("reorderCloseButton"));
        m_state->reorder()->cancelReorder();
        m_state->selection()->startSelection(m_state->promptModel()->idAt(0));
        QTRY_VERIFY(named("selectionMenuButton"));
        m_state->selection()->endSelection();
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));

        QQuickItem *menuButton = nullptr;
        QTRY_VERIFY((menuButton = testsupport::findVisibleItem(m_view->contentItem(), "promptCardMenuButton")));
        QVERIFY(QMetaObject::invokeMethod(menuButton, "clicked"));
        QTRY_VERIFY(named("promptMenuRun"));
        QVERIFY(QMetaObject::invokeMethod(menuButton->property("menu").value<QObject *>(), "close"));
        QQuickItem *filterButton = testsupport::findVisibleItem(m_view->contentItem(), "categoryFilterMenu");
        QVERIFY(filterButton);
        QVERIFY(QMetaObject::invokeMethod(filterButton, "clicked"));
        QTRY_VERIFY(named("categoryFilterPopup"));
        QVERIFY(QMetaObject::invokeMethod(filterButton->property("menu").value<QObject *>(), "close"));
    }

    // Reorder mode over thousands of prompts in expanded groups makes only the rows on screen, at
    // its start and at its end.
    void reorderModeMakesOnlyTheRowsOnScreen()
    {
        constexpr int kMostOnScreen = 100;
        m_state->reorder()->startReorder();
        QCOMPARE(m_state->mode(), int(HomeScreenState::ReorderMode));
        QCOMPARE(m_state->reorder()->rowsModel()->rowCount(), kPrompts + kCategories);
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = testsupport::findVisibleItem(m_view->contentItem(), "reorderList")));
        const QString first = m_state->reorder()->groups().first().prompts.first().id;
        QTRY_VERIFY(testsupport::findVisibleItem(list, "reorderPromptCard_" + first));
        int cards = countNamed(list, "reorderPromptCard_");
        QVERIFY2(cards > 0 && cards < kMostOnScreen, qPrintable(QString::number(cards)));
        // A group's tile sits inset from both edges of the list, as the cards do.
        const QString firstGroup = m_state->reorder()->groups().first().category.id;
        QQuickItem *groupRow = testsupport::findVisibleItem(list, "categoryGroup_" + firstGroup);
        QVERIFY(groupRow);
        QQuickItem *tile = testsupport::findVisibleItem(groupRow, "categoryGroupTile");
        QVERIFY(tile);
        const QRectF inRow = tile->mapRectToItem(groupRow, QRectF(0, 0, tile->width(), tile->height()));
        QCOMPARE(inRow.left(), 8.0);
        QCOMPARE(inRow.right(), groupRow->width() - 8.0);

        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        const QString last = m_state->reorder()->groups().last().prompts.last().id;
        QTRY_VERIFY(testsupport::findVisibleItem(list, "reorderPromptCard_" + last));
        cards = countNamed(list, "reorderPromptCard_");
        QVERIFY2(cards > 0 && cards < kMostOnScreen, qPrintable(QString::number(cards)));
        m_state->reorder()->cancelReorder();
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
    }

    // A new title for a row deep in the list: the provider names its
    // position, and the model changes that one row and nothing else.
    void anEditChangesOnlyItsRow()
    {
        PromptListModel &model = *m_state->promptModel();
        const int row = 1234;
        const QString id = model.idAt(row);
        const QStringList before = shownIds();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy states(&prompts(), &PromptsProvider::stateChanged);
        model::PromptEntry entry = record(id);
        entry.title = QStringLiteral("Renamed deep row");
        edit(entry);
        QTRY_COMPARE(model.data(model.index(row), PromptListModel::TitleRole).toString(), entry.title);

        QCOMPARE(states.size(), 1);
        const PromptListState state = states.at(0).at(0).value<PromptListState>();
        QCOMPARE(state.changedInPlace.size(), 1);
        QCOMPARE(state.prompts.at(state.changedInPlace.front()).id, id);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), row);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), row);
        QCOMPARE(inserted.size() + removed.size() + moved.size() + resets.size(), 0);
        QCOMPARE(shownIds(), before);
    }

    // Opening and closing cards changes the rows of those cards and "all collapsed" only; so many at once
    // that the list is made again give the same rows.
    void openingCardsChangesOnlyTheirRows_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("one") << 1 << true;
        QTest::newRow("a screen") << 40 << true;
        QTest::newRow("hundreds") << 300 << false;
    }
    void openingCardsChangesOnlyTheirRows()
    {
        QFETCH(int, cards);
        QFETCH(bool, inPlace);
        PromptListModel &model = *m_state->promptModel();
        QVERIFY(m_state->allCollapsed());
        QStringList ids;
        QList<int> rows;
        for (int k = 0; k < cards; ++k) {
            rows << 100 + 7 * k;
            ids << model.idAt(rows.last());
        }
        const QStringList before = shownIds();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reshaped(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        const auto collapsedAt = [&model](int row) {
            return model.data(model.index(row), PromptListModel::CollapsedRole).toBool();
        };
        for (bool collapse : {false, true}) {
            changed.clear();
            runTask(prompts().setPromptsCollapsed(ids, collapse));
            for (const int row : std::as_const(rows))
                QCOMPARE(collapsedAt(row), collapse);
            QCOMPARE(collapsedAt(99), true);
            QCOMPARE(m_state->allCollapsed(), collapse);
            QCOMPARE(shownIds(), before);
            if (inPlace) {
                QCOMPARE(changed.size(), cards);
                for (int k = 0; k < cards; ++k)
                    QCOMPARE(changed.at(k).at(0).toModelIndex().row(), rows.at(k));
                QCOMPARE(reshaped.size() + resets.size(), 0);
            }
        }
    }

    // "Expand all" and "collapse all" over the whole list, whose order is not the order the cards were
    // closed in: every card follows, and so does the stored list.
    void expandAllAndCollapseAllTakeEveryCard()
    {
        PromptListModel &model = *m_state->promptModel();
        QVERIFY(m_state->allCollapsed());
        // The stored order differs from the list's: cards closed from the end of the list first.
        QStringList closing = shownIds();
        std::reverse(closing.begin(), closing.end());
        runTask(prompts().setPromptsCollapsed(closing, false));
        runTask(prompts().setPromptsCollapsed(closing, true));
        QCOMPARE(prompts().collapsedPromptIds().toList(), closing);
        const auto stored = [this] { return m_prefs->getStringList(QStringLiteral("collapsed_prompt_ids")); };
        for (const bool collapse : {false, true}) {
            m_state->actions()->setAllPromptsCollapsed();
            QTRY_COMPARE(m_state->allCollapsed(), collapse);
            int rowsAsWanted = 0;
            for (int row = 0; row < model.rowCount(); ++row)
                rowsAsWanted += model.data(model.index(row), PromptListModel::CollapsedRole).toBool() == collapse;
            QCOMPARE(rowsAsWanted, kPrompts);
            QCOMPARE(prompts().collapsedPromptIds().size(), collapse ? kPrompts : 0);
            QCOMPARE(stored().value_or(QStringList()).size(), collapse ? kPrompts : 0);
        }
    }

    // While a search runs an edit may keep a row among the matches (with new
    // marks), take it out, or bring in a row that did not match; the list is
    // then what the search over the edited library gives.
    void anEditDuringASearch_data()
    {
        QTest::addColumn<int>("prompt");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("shown");
        QTest::newRow("still matches") << 12 << QStringLiteral("Prompt 12 final draft") << QStringLiteral("Body")
                                       << true;
        QTest::newRow("no longer matches")
            << 120 << QStringLiteral("Something else") << QStringLiteral("Nothing") << false;
        QTest::newRow("now matches") << 7 << QStringLiteral("Now a 12 match") << QStringLiteral("Body") << true;
    }
    void anEditDuringASearch()
    {
        QFETCH(int, prompt);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, shown);
        const QString query = QStringLiteral("12");
        m_state->filter()->openSearch(query);
        QCOMPARE(shownIds(), expectedShown(query));
        model::PromptEntry entry = record(promptId(prompt));
        entry.title = title;
        entry.prompt = body;
        edit(entry);
        QTRY_COMPARE(record(entry.id).title, title);
        QTRY_COMPARE(shownIds(), expectedShown(query));
        PromptListModel &model = *m_state->promptModel();
        const int row = model.indexOfId(entry.id);
        QCOMPARE(row >= 0, shown);
        if (shown) {
            const QString marked = model.data(model.index(row), PromptListModel::HighlightedTitleRole).toString();
            QCOMPARE(marked.count(QStringLiteral("background-color")), title.count(query));
        }
    }

    // An edit that keeps its row where it is is written over the record in its place: neither the
    // prompt list's records nor the home screen's are copied for it.
    void anEditIsWrittenWhereItIs()
    {
        PromptListModel &model = *m_state->promptModel();
        const int row = 2100;
        const model::PromptEntry *records = prompts().state().prompts.constData();
        QCOMPARE(m_state->lists().prompts().constData(), records);
        model::PromptEntry entry = record(model.idAt(row));
        entry.prompt = QStringLiteral("A body written anew");
        edit(entry);
        // The list's record takes the new body (the card could read it from the database before).
        QTRY_VERIFY(record(entry.id).prompt == entry.prompt.toString());
        QCOMPARE(model.data(model.index(row), PromptListModel::BodyRole).toString(), entry.prompt);
        QCOMPARE(prompts().state().prompts.constData(), records);
        QCOMPARE(m_state->lists().prompts().constData(), records);
        QCOMPARE(shownIds(), expectedShown(QString()));
    }

    // An edit of a prompt the list does not show (outside the search, or in another category than the
    // filter's) changes no shown row; the list shows the edit once the prompt is shown again.
    void anEditOfARowNotShown_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("outside the search") << QStringLiteral("prompt 9") << false;
        QTest::newRow("in another category") << QString() << true;
    }
    void anEditOfARowNotShown()
    {
        QFETCH(QString, query);
        QFETCH(bool, filtered);
        PromptListModel &model = *m_state->promptModel();
        const QString id = promptId(1501); // in the second category, outside the search
        if (filtered)
            m_state->filter()->openCategory(categoryId(0));
        if (!query.isEmpty())
            m_state->filter()->openSearch(query);
        const QStringList before = shownIds();
        QVERIFY(!before.isEmpty());
        QVERIFY(!before.contains(id));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model::PromptEntry entry = record(id);
        entry.title = QStringLiteral("Renamed out of sight");
        edit(entry);
        QTRY_COMPARE(m_state->lists().prompts().at(m_state->lists().promptIndexOf(id)).title, entry.title);
        QCOMPARE(shownIds(), before);
        QCOMPARE(changed.size() + inserted.size() + removed.size(), 0);

        m_state->filter()->exitSearchMode();
        m_state->filter()->exitTrashAndFilter();
        const int row = model.indexOfId(id);
        QVERIFY(row >= 0);
        QCOMPARE(model.data(model.index(row), PromptListModel::TitleRole).toString(), entry.title);
        QCOMPARE(shownIds(), expectedShown(QString()));
    }

    // A query typed key by key and erased again: each key only removes or inserts rows (and marks them
    // anew), an erased key gives the earlier result again, and every step shows what a search from
    // scratch shows, with the marks of its own query.
    void typingOnAndErasing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("narrowing by the title") << QStringLiteral("prompt 12 draft");
        QTest::newRow("into the body and out of every match") << QStringLiteral("notes of 7zq");
        QTest::newRow("a category's name") << QStringLiteral("group 3");
    }
    void typingOnAndErasing()
    {
        QFETCH(QString, typed);
        PromptListModel &model = *m_state->promptModel();
        m_state->filter()->openSearch();
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QStringList texts;
        for (int k = 1; k <= typed.size(); ++k)
            texts << typed.left(k);
        for (int k = typed.size() - 1; k >= 0; --k)
            texts << typed.left(k);
        for (const QString &text : std::as_const(texts)) {
            changed.clear();
            m_state->filter()->setSearchText(text);
            const QString query = searchQueryOf(text);
            QCOMPARE(shownIds(), expectedShown(query));
            for (const QList<QVariant> &signal : std::as_const(changed))
                QVERIFY2(signal.at(2).value<QList<int>>().contains(PromptListModel::HighlightedTitleRole),
                         qPrintable(text));
            if (model.rowCount() > 0 && !query.isEmpty()) {
                const int row = model.rowCount() / 2;
                const QString title = model.data(model.index(row), PromptListModel::TitleRole).toString();
                const QString marked = model.data(model.index(row), PromptListModel::HighlightedTitleRole).toString();
                QCOMPARE(marked.count(QStringLiteral("background-color")), title.toLower().count(query.trimmed()));
            }
        }
        QCOMPARE(moved.size() + resets.size() + layouts.size(), 0);
    }

    // An edit that moves a prompt to another category regroups the list.
    void anEditIntoAnotherCategoryRegroups()
    {
        const QString id = promptId(30);
        model::PromptEntry entry = record(id);
        entry.categoryId = categoryId(5);
        entry.title = QStringLiteral("Moved");
        edit(entry);
        QTRY_COMPARE(record(id).categoryId, categoryId(5));
        QTRY_COMPARE(m_state->promptModel()
                         ->data(m_state->promptModel()->index(m_state->promptModel()->indexOfId(id)),
                                PromptListModel::CategoryIdRole)
                         .toString(),
                     categoryId(5));
        const QStringList ids = shownIds();
        QCOMPARE(ids, expectedShown(QString()));
        // Grouped: the moved prompt sits among the last category's prompts.
        QVERIFY(ids.indexOf(id) > ids.indexOf(promptId(5)));
        QCOMPARE(m_state->promptModel()->rowCount(), kPrompts);
    }
};

QTEST_MAIN(TestLargeHome)
#include "tst_largehome.moc"
