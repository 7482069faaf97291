/*
 * Checks the rules behind the prompt lists (grouping, searching, trash order, highlighting) and
 * some rules beside them: key handling, scrolling and when sync counts as settled. The list tests
 * give a HomeLists its categories, then its prompts, ask it for a base list or a search over one,
 * and turn the returned positions into ids with idsOf. Tests of kept, narrowed or prepared
 * searches use a second HomeLists, filled with the same data, as the measure: reuse may save work
 * but must not change a result. Slots with a _data partner run once per row, and the row's values
 * must come in the order of its columns. No state is shared between the tests, as each builds its
 * own lists.
 */
#include "library/homekeys.h"
#include "library/homelists.h"
#include "library/listscroller.h"
#include "library/promptlistmodel.h"
#include "library/textmatches.h"
#include "sync/syncsettled.h"
#include "sync/syncstatus.h"
#include "testsupport.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Takes whole seconds and scales them to microseconds, so at(20) is ten seconds later than at(10).
// Tests depend only on the order of such times and the distance between them.
DateTime at(std::int64_t seconds)
{
    return DateTime::fromMicros(seconds * 1000000, true);
}

// The id fills the first two fields, and two fixed numbers are the same for all categories, so a
// difference in a result can come only from id, name, place in the list or deletion time. Without
// a deletion time the category is active.
model::PromptCategory category(const QString &id, const QString &name, std::optional<DateTime> deleted = {})
{
    return {id, id, name, 0x112233, 983627, deleted};
}

// An empty title falls back to the id, so a test that passes {} gets a prompt that can also be
// found by searching for its id. The body defaults to "body", which a query such as "body" would
// match in prompts that were not meant to differ.
model::PromptEntry prompt(const QString &id, const QString &categoryId, const QString &title = {},
                          const QString &body = QStringLiteral("body"), std::optional<DateTime> deleted = {})
{
    return {id, id, title.isEmpty() ? id : title, body, categoryId, at(0), deleted};
}

// Prompts "p0", "p1", … in one category, titled "Alpha N" with the body "Body N".
QList<model::PromptEntry> numberedPrompts(int count)
{
    // Title and body both carry the number, so "alpha 3" and "body 5" each pick a predictable part
    // of the list, p3, p30 to p39 and so on, while the category name "w" stays out of it.
    QList<model::PromptEntry> prompts;
    for (int i = 0; i < count; ++i)
        prompts.append(
            prompt(QStringLiteral("p%1").arg(i), "w", QStringLiteral("Alpha %1").arg(i), QStringLiteral("Body %1").arg(i)));
    return prompts;
}

// Results are positions in lists.prompts(), so they mean something only until the prompts change.
// Turning them into ids lets results from two HomeLists be compared and makes a failure readable.
// The positions must be in range, as at() does not accept others.
QStringList idsOf(const HomeLists &lists, const QList<int> &indexes)
{
    QStringList ids;
    for (int i : indexes)
        ids << lists.prompts().at(i).id;
    return ids;
}

} // namespace

// Lets QList<TextRange> travel through the test data table of highlights_data. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TextRange)

class TestHomeLists final : public QObject {
    Q_OBJECT

private slots:
    // Each row lists the category of p0, p1 and so on, and then the ids in the order the base list
    // should give them.
    void groupsByCategory_data()
    {
        QTest::addColumn<QStringList>("promptCategories");
        QTest::addColumn<QStringList>("expected");
        // Categories a, b active in that order; x is missing, t is in the trash.
        QTest::newRow("one prompt keeps its place") << QStringList{"x"} << QStringList{"p0"};
        // Here p0 and p2 are in b, p1 and p3 in a. Category a comes first, giving p1, p3, then b
        // gives p0, p2; inside a category the list order stays.
        QTest::newRow("active categories first, in category order")
            << QStringList{"b", "a", "b", "a"} << QStringList{"p1", "p3", "p0", "p2"};
        // Active a and b give p4 and p2. Then x, first seen at p0, brings p0 and p3 together, and
        // t, first seen at p1, brings p1. A prompt in a trashed category stays listed as long as
        // it is not deleted itself.
        QTest::newRow("others after, by their first prompt")
            << QStringList{"x", "t", "b", "x", "a"} << QStringList{"p4", "p2", "p0", "p3", "p1"};
    }
    void groupsByCategory()
    {
        QFETCH(QStringList, promptCategories);
        QFETCH(QStringList, expected);
        HomeLists lists;
        // The trashed category stands between the two active ones, so the order must come from
        // skipping it and not from the raw positions alone.
        lists.setCategories({category("a", "A"), category("t", "T", at(5)), category("b", "B")});
        QList<model::PromptEntry> prompts;
        for (int i = 0; i < promptCategories.size(); ++i)
            prompts << prompt(QStringLiteral("p%1").arg(i), promptCategories.at(i));
        lists.setPrompts(prompts);
        // An empty view means no trash, no filter and no search text.
        QCOMPARE(idsOf(lists, lists.baseList({})), expected);
    }

    // The rows run against the six prompts set up in searchMatches. The text is given as typed,
    // with capitals and spaces, because shownList is the call under test there.
    void searchMatches_data()
    {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<bool>("trashView");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("title") << "ALPHA" << false << "" << QStringList{"p1"};
        QTest::newRow("body") << "needle" << false << "" << QStringList{"p2"};
        // Neither prompt has "writ" in its title or body; both match through their category
        // "Writing". The deleted p4 is in the same category and must stay out.
        QTest::newRow("category name") << "writ" << false << "" << QStringList{"p1", "p2"};
        QTest::newRow("trashed category still matches by name") << "old" << false << "" << QStringList{"p3"};
        // Gives the whole base list: p1 and p2 from Writing, p5 and p6 from Notes, and p3 last
        // because its category is in the trash, although that category stands second.
        QTest::newRow("spaces only is no search") << "   " << false << "" << QStringList{"p1", "p2", "p5", "p6", "p3"};
        QTest::newRow("trimmed") << "  alpha " << false << "" << QStringList{"p1"};
        // Without the filter, "a" would also find p3 (Gamma) and p5 (Paris).
        QTest::newRow("within the filter") << "a" << false << "w" << QStringList{"p1", "p2"};
        QTest::newRow("within the trash") << "gone" << true << "" << QStringList{"p4"};
        // p1 has this title but is not deleted, so the trash view must not reach it.
        QTest::newRow("trash without match") << "alpha" << true << "" << QStringList{};
        // Bodies all Latin-1 are lowered and searched a byte a character, the others in UTF-16.
        QTest::newRow("latin-1 body, accented capitals") << "CAFÉ À" << false << "" << QStringList{"p5"};
        // The body has the word in capitals, so case folding has to work beyond Latin letters.
        QTest::newRow("wide body, other case") << "резюме" << false << "" << QStringList{"p6"};
        QTest::newRow("latin-1 query in a wide body") << "FOR BOB" << false << "" << QStringList{"p6"};
        // The last letter does not fit in Latin-1, so no Latin-1 body can contain the query. The
        // body of p5 does have "CAFÉ " followed by another letter, and a search that cut the query
        // down to bytes must not turn that into a match.
        QTest::newRow("wide query in latin-1 bodies") << "café п" << false << "" << QStringList{};
    }
    // Typing on narrows the last search, erasing or another list starts over; either way the
    // same prompts as a search from scratch.
    void narrowingSearches_data()
    {
        // Entry k of the second list says whether query k may look only through the results of
        // query k - 1. The first entry is false in each row, since nothing was searched before it.
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QList<bool>>("narrowed");
        QTest::newRow("typing on") << QStringList{"a", "al", "alp"} << QList<bool>{false, true, true};
        QTest::newRow("erasing") << QStringList{"alp", "al", "a"} << QList<bool>{false, false, false};
        // The rule is containment and not a common beginning: whatever contains "needle" also
        // contains "ee", so the earlier result has all the candidates.
        QTest::newRow("a part in the middle") << QStringList{"ee", "needle"} << QList<bool>{false, true};
        QTest::newRow("another query") << QStringList{"al", "be"} << QList<bool>{false, false};
        // Prompts found through their category name have to be in the kept result too, or the
        // longer query would lose them.
        QTest::newRow("from a category name on") << QStringList{"wri", "writ"} << QList<bool>{false, true};
        // An empty result is still a result to narrow: it must not be mistaken for having no last
        // search.
        QTest::newRow("no match, then more") << QStringList{"zz", "zzz"} << QList<bool>{false, true};
    }
    void narrowingSearches()
    {
        QFETCH(QStringList, queries);
        QFETCH(QList<bool>, narrowed);
        const QList<model::PromptCategory> categories{category("w", "Writing"), category("o", "Old ones", at(3))};
        // For the row "ee", "needle" the first query finds p2 (Needle) and p4 (eel), and the
        // second keeps only p2. For "al", "alp" both find p1 and p3, one in each category.
        const QList<model::PromptEntry> prompts{prompt("p1", "w", "Alpha"), prompt("p2", "w", "Beta", "a Needle"),
                                                prompt("p3", "o", "Alps"), prompt("p4", "o", "Gamma", "eel")};
        HomeLists lists;
        lists.setCategories(categories);
        lists.setPrompts(prompts);
        const QList<int> base = lists.baseList({});
        for (int k = 0; k < queries.size(); ++k) {
            // Made anew in each round, so it has no earlier search to narrow and looks through the
            // whole base list.
            HomeLists fresh;
            fresh.setCategories(categories);
            fresh.setPrompts(prompts);
            // Has to be asked before applySearch, which makes this query the last one and would
            // change the answer.
            QCOMPARE(lists.narrowsLastSearch(base, queries.at(k)), narrowed.at(k));
            QCOMPARE(idsOf(lists, lists.applySearch(base, queries.at(k))),
                     idsOf(fresh, fresh.applySearch(fresh.baseList({}), queries.at(k))));
        }
        // New prompts start the search over.
        lists.setPrompts(prompts.mid(1));
        // Without the first prompt the others move up a place, p2 from 1 to 0, so positions kept
        // from the last search would point at the wrong prompts.
        QVERIFY(!lists.narrowsLastSearch(lists.baseList({}), queries.last()));
    }

    // Typed on and then erased key by key, each earlier result comes back as
    // it was kept, the same as a search from scratch; another query or new
    // prompts drop them.
    void erasingReusesEarlierSearches()
    {
        const QList<model::PromptCategory> categories{category("w", "Writing")};
        QList<model::PromptEntry> prompts;
        // All 3000 titles contain "alp", while "alps" is only in the 2000 bodies whose number is
        // not a multiple of 3. The last step of typing therefore shrinks the result, and erasing
        // has to bring back the larger one.
        for (int i = 0; i < 3000; ++i)
            prompts.append(prompt(QStringLiteral("p%1").arg(i), "w", QStringLiteral("Alpha %1").arg(i),
                                  i % 3 ? QStringLiteral("alps") : QStringLiteral("beta")));
        HomeLists lists;
        lists.setCategories(categories);
        lists.setPrompts(prompts);
        // Can be reused through the loop below, because "alp", "al", "a" are each shorter than the
        // one before: none of them narrows, and none was searched here earlier. The base list of
        // the other object fits as well, since both hold the same prompts and categories.
        HomeLists fresh;
        fresh.setCategories(categories);
        fresh.setPrompts(prompts);
        const QList<int> base = lists.baseList({});
        for (const QString &q :
             {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("alp"), QStringLiteral("alps")})
            lists.applySearch(base, q);
        for (const QString &q : {QStringLiteral("alp"), QStringLiteral("al"), QStringLiteral("a")}) {
            // Asked before the search, so that it tells of a result kept while typing and not of
            // one just made.
            QVERIFY2(lists.keepsSearch(base, q), qPrintable(q));
            QCOMPARE(idsOf(lists, lists.applySearch(base, q)), idsOf(fresh, fresh.applySearch(base, q)));
        }
        // "b" does not contain "a", so it begins a new chain and the results kept for the old one
        // go. The next query, "be", then builds on "b" and finds the 1000 prompts with the body
        // "beta".
        lists.applySearch(base, QStringLiteral("b"));
        QVERIFY(!lists.keepsSearch(base, QStringLiteral("a")));
        QCOMPARE(idsOf(lists, lists.applySearch(base, QStringLiteral("be"))),
                 idsOf(fresh, fresh.applySearch(base, QStringLiteral("be"))));
        lists.setPrompts(prompts.mid(1));
        QVERIFY(!lists.keepsSearch(lists.baseList({}), QStringLiteral("be")));
    }

    // A list held elsewhere is read where it is: an edit written there in place and told to the lists is
    // what they show and search; a list given instead for an edit is taken as their own from then on.
    void followsAHeldList()
    {
        // Declared before the lists that read it, so it is destroyed after them.
        QList<model::PromptEntry> held{prompt("p0", "w", "Alpha"), prompt("p1", "w", "Beta"),
                                       prompt("p2", "w", "Gamma")};
        HomeLists lists;
        lists.setCategories({category("w", "Writing")});
        lists.followPrompts(held);
        // Equal data pointers show that the lists read the very same storage and made no copy of
        // the elements.
        QCOMPARE(lists.prompts().constData(), held.constData());
        const QList<int> base = lists.baseList({});
        QCOMPARE(idsOf(lists, lists.applySearch(base, QStringLiteral("beta"))), QStringList{"p1"});

        // Writes straight into the followed list. The lists learn of it only through the next
        // call, which names the changed position, so that what they keep for that prompt can be
        // renewed.
        held[1].title = QStringLiteral("Changed");
        QVERIFY(lists.updatePromptsInPlace(held, {1}));
        QCOMPARE(lists.prompts().constData(), held.constData());
        // The same query found p1 just before the edit, so both the result kept for it and the
        // lower-cased old title must be gone. The base list can be used on, because a new title
        // changes neither category nor position.
        QCOMPARE(idsOf(lists, lists.applySearch(base, QStringLiteral("beta"))), QStringList{});
        QCOMPARE(idsOf(lists, lists.applySearch(base, QStringLiteral("changed"))), QStringList{"p1"});

        // Shares its storage with the held list until the next line writes to it; from then on the
        // two are separate lists with different contents at position 2.
        QList<model::PromptEntry> given = held;
        given[2].title = QStringLiteral("Given");
        QVERIFY(lists.updatePromptsInPlace(given, {2}));
        // The lists now read the given one, so this edit must not show: position 0 still reads
        // "Alpha" below.
        held[0].title = QStringLiteral("No longer followed");
        QCOMPARE(lists.prompts().at(0).title, QStringLiteral("Alpha"));
        QCOMPARE(lists.prompts().at(2).title, QStringLiteral("Given"));
        QCOMPARE(idsOf(lists, lists.applySearch(base, QStringLiteral("given"))), QStringList{"p2"});
    }

    // The lower-cased texts made a few at a time while the search field is open: edits and a new list
    // in between drop what was made of the records before them, and the search that ends the making
    // finds what a search over lists made from scratch finds.
    void aSearchPreparedInStepsFindsWhatAFreshOneFinds()
    {
        // Must be large enough that one call of prepareSearch(0) does not finish, as the tests
        // below need the making to be caught halfway.
        QList<model::PromptEntry> prompts = numberedPrompts(testsupport::largeCount(4000));
        // Compares five searches, then asks whether the preparation is complete. True therefore
        // means two things: the results agree, and the searches made the texts that were still to
        // be made.
        const auto sameAsFresh = [&](const HomeLists &lists) {
            HomeLists fresh;
            fresh.setCategories({category("w", "Writing")});
            fresh.setPrompts(prompts);
            for (const QString &query : {QStringLiteral("alpha 3"), QStringLiteral("edited"), QStringLiteral("body 5"),
                                         QStringLiteral("new body"), QStringLiteral("alpha 1")})
                if (idsOf(lists, lists.applySearch(lists.baseList({}), query))
                    != idsOf(fresh, fresh.applySearch(fresh.baseList({}), query)))
                    return false;
            return lists.prepareSearch(0);
        };
        HomeLists edited;
        edited.setCategories({category("w", "Writing")});
        edited.setPrompts(prompts);
        QVERIFY(!edited.prepareSearch(0));
        // Edited when some texts have been made and others not, so the outcome must not depend on
        // whether p3 had already had its turn.
        prompts[3].title = QStringLiteral("Edited");
        QVERIFY(edited.updatePromptsInPlace(prompts, {3}));
        QVERIFY(!edited.prepareSearch(0));
        QVERIFY(sameAsFresh(edited));

        HomeLists renewed;
        renewed.setCategories({category("w", "Writing")});
        renewed.setPrompts(prompts);
        QVERIFY(!renewed.prepareSearch(0));
        // The body changes before the removal, while p5 is still at position 5. Removing position
        // 1 then moves p5 to 4 and the rest along with it, so texts kept by position would belong
        // to the wrong prompts.
        prompts[5].prompt = QStringLiteral("New body");
        prompts.removeAt(1);
        renewed.setPrompts(prompts);
        QVERIFY(!renewed.prepareSearch(0));
        QVERIFY(sameAsFresh(renewed));
    }

    // The lower-cased texts made on a thread of their own while the lists change (an edit in place, then a
    // new list without one prompt, in another order, with a new one): what is taken in once the thread has
    // finished is made anew for the prompts changed since it started, and finds what lists made from
    // scratch find. A search that cannot wait makes them here and the thread's are dropped.
    void aSearchPreparedAwayFindsWhatAFreshOneFinds()
    {
        QList<model::PromptEntry> prompts = numberedPrompts(testsupport::largeCount(4000));
        const QStringList queries{QStringLiteral("alpha 3"), QStringLiteral("edited"), QStringLiteral("body 5"),
                                  QStringLiteral("new body"), QStringLiteral("alpha 1"), QStringLiteral("fresh")};
        // Lists over the prompts as they are now.
        const auto listsOf = [&prompts] {
            auto lists = std::make_unique<HomeLists>();
            lists->setCategories({category("w", "Writing")});
            lists->setPrompts(prompts);
            return lists;
        };
        // The same, their thread started (it has not been taken in yet).
        const auto startedAway = [&listsOf] {
            auto lists = listsOf();
            return lists->prepareSearchAway() ? nullptr : std::move(lists);
        };
        const auto sameAsFresh = [&](const HomeLists &lists) {
            const auto fresh = listsOf();
            for (const QString &query : queries)
                if (idsOf(lists, lists.applySearch(lists.baseList({}), query))
                    != idsOf(*fresh, fresh->applySearch(fresh->baseList({}), query)))
                    return false;
            return true;
        };
        const auto lists = startedAway();
        QVERIFY(lists);
        // The changes reach the lists in two ways: this title through an edit in place, the new
        // body of p5 only through the new list. That list is also shorter by one, reversed and has
        // a prompt put in, so the finished texts can be matched neither by position nor by the
        // edits reported.
        prompts[3].title = QStringLiteral("Edited");
        QVERIFY(lists->updatePromptsInPlace(prompts, {3}));
        prompts[5].prompt = QStringLiteral("New body");
        prompts.removeAt(1);
        std::reverse(prompts.begin(), prompts.end());
        prompts.insert(10, prompt(QStringLiteral("fresh"), "w", QStringLiteral("Fresh one"), QStringLiteral("Body")));
        lists->setPrompts(prompts);
        // The thread's work alone must not count as prepared: it belongs to the prompts as they
        // were, until it is taken in.
        QVERIFY(!lists->isSearchPrepared());
        // Calls again and again, running the event loop in between, until the answer is true or
        // the time allowed by Qt Test is over. The repeated call is also what takes the texts in.
        QTRY_VERIFY(lists->prepareSearchAway());
        QVERIFY(lists->isSearchPrepared());
        QVERIFY(sameAsFresh(*lists));

        // A list replaced whole meanwhile (another account's): the thread makes its texts again.
        const auto replaced = startedAway();
        QVERIFY(replaced);
        // Kept to put the prompts back afterwards, because the later cases build their lists from
        // the same variable.
        const QList<model::PromptEntry> before = prompts;
        // With new ids throughout, nothing the thread made can be matched to a prompt. The titles
        // stay the same, so only ids and bodies tell the two lists apart.
        for (int i = 0; i < prompts.size(); ++i) {
            prompts[i].id = QStringLiteral("other%1").arg(i);
            prompts[i].prompt = QStringLiteral("Other body %1 edited").arg(i);
        }
        replaced->setPrompts(prompts);
        QTRY_VERIFY(replaced->prepareSearchAway());
        QVERIFY(sameAsFresh(*replaced));
        prompts = before;

        // The plain case: nothing changes while the thread works, so its texts are used as they
        // come.
        const auto untouched = startedAway();
        QVERIFY(untouched);
        QTRY_VERIFY(untouched->prepareSearchAway());
        QVERIFY(sameAsFresh(*untouched));

        const auto hurried = startedAway();
        QVERIFY(hurried);
        // Searches at once, without waiting for the thread. Afterwards the texts must count as
        // prepared, and the next prepareSearchAway has to answer true the first time, which is why
        // plain checks and no repeated ones follow.
        QVERIFY(sameAsFresh(*hurried));
        QVERIFY(hurried->isSearchPrepared());
        QVERIFY(hurried->prepareSearchAway());

        // Lists that go while their thread is making the texts wait for it and leave nothing behind.
        auto gone = startedAway();
        QVERIFY(gone);
        gone.reset();
    }

    // A list followed and changed where it is (rows gone, the order turned round, a title edited) after a
    // search made its lower-cased texts: the lists find each prompt's position by its id, and search as
    // lists made from scratch do; an id listed twice is found at its last place, a missing one nowhere.
    void aListChangedWhereItIsIsFoundById()
    {
        const int count = testsupport::largeCount(4000);
        QList<model::PromptEntry> held = numberedPrompts(count);
        HomeLists lists;
        lists.setCategories({category("w", "Writing")});
        lists.followPrompts(held);
        // Makes the lower-cased texts for the list as it is now; the true answer of prepareSearch
        // on the next line confirms that none is left to make. The changes below then meet
        // complete texts, not half-made ones.
        QVERIFY(!lists.applySearch(lists.baseList({}), QStringLiteral("alpha 1")).isEmpty());
        QVERIFY(lists.prepareSearch(0));

        // With a count of 4000 this leaves p1000 to p3999, and after the reversal p3999 is at 0
        // and p3996 at 3. The copy of p3996 goes to the end, position 3000.
        held.remove(0, count / 4);
        std::reverse(held.begin(), held.end());
        held[7].title = QStringLiteral("Renamed 12");
        held.append(held.at(3));
        // Following the same list again is what tells the lists that rows have moved; until then
        // they have not been told of the changes.
        lists.followPrompts(held);
        // Leaves out the last row, which is the copy. Its id is asked for at i = 3 and must give
        // the last position, not 3.
        for (int i = 0; i < held.size() - 1; ++i)
            QCOMPARE(lists.promptIndexOf(held.at(i).id), i == 3 ? held.size() - 1 : i);
        // p0 was in the quarter removed, so a position remembered from before must not come back.
        QCOMPARE(lists.promptIndexOf(QStringLiteral("p0")), -1);
        QCOMPARE(lists.promptIndexOf(QStringLiteral("no such id")), -1);
        HomeLists fresh;
        fresh.setCategories({category("w", "Writing")});
        fresh.setPrompts(held);
        for (const QString &query : {QStringLiteral("alpha 12"), QStringLiteral("renamed"), QStringLiteral("body 39")})
            QCOMPARE(idsOf(lists, lists.applySearch(lists.baseList({}), query)),
                     idsOf(fresh, fresh.applySearch(fresh.baseList({}), query)));
    }

    // Titles and bodies edited in place one after another, thousands of them, while searches run: each
    // search finds what a search over lists made from scratch finds, also once the lower-cased texts of
    // the titles edited before are let go.
    void editsInPlaceKeepSearchesRight()
    {
        const int count = testsupport::largeCount(4000);
        const QList<model::PromptCategory> categories{category("w", "Writing"), category("o", "Other")};
        QList<model::PromptEntry> prompts;
        // Odd numbers go to Writing and even ones to Other, so the query "writing" has to find
        // exactly half of an even count, through the category name alone.
        for (int i = 0; i < count; ++i)
            prompts.append(prompt(QStringLiteral("p%1").arg(i), i % 2 ? "w" : "o",
                                  QStringLiteral("Alpha %1 title").arg(i), QStringLiteral("Body %1").arg(i)));
        HomeLists lists;
        lists.setCategories(categories);
        lists.setPrompts(prompts);
        const QStringList queries{QStringLiteral("alpha 1"), QStringLiteral("edited 2"), QStringLiteral("body 3"),
                                  QStringLiteral("writing"), QStringLiteral("Ä")};
        // Reads the current prompts through the capture and builds new lists for each comparison,
        // so they hold no text from before an edit.
        const auto sameAsFresh = [&] {
            HomeLists fresh;
            fresh.setCategories(categories);
            fresh.setPrompts(prompts);
            for (const QString &q : queries) {
                // applySearch is given the query in prepared form; the capital "Ä" among the
                // queries shows that this step is needed to find the "ä" in edited titles.
                const QString query = searchQueryOf(q);
                if (idsOf(lists, lists.applySearch(lists.baseList({}), query))
                    != idsOf(fresh, fresh.applySearch(fresh.baseList({}), query)))
                    return false;
            }
            return true;
        };
        // Makes the lower-cased texts before the first edit, so that the edits replace existing
        // texts.
        QVERIFY(sameAsFresh());
        // Every title twice over: more text let go than kept.
        for (int i = 0; i < 2 * count; ++i) {
            // Steps of 7 jump about the list and, as long as the count is not a multiple of 7,
            // reach each position once in every count rounds. With 4000 the positions run 0, 7, 14
            // and so on, and come to 1 at i = 1143.
            const int at = (i * 7) % count;
            prompts[at].title = QStringLiteral("Edited %1 %2").arg(i).arg(i % 3 ? QStringLiteral("ä") : QString());
            // Every fifth round changes the body along with the title, under the same single call,
            // so both texts of a prompt have to be renewed.
            if (i % 5 == 0)
                prompts[at].prompt = QStringLiteral("Body %1 again").arg(i);
            QVERIFY(lists.updatePromptsInPlace(prompts, {at}));
            // Compares at sixteen points when the count is 4000, every 500 edits. A count below 8
            // would make the divisor zero.
            if (i % (count / 8) == 0)
                QVERIFY2(sameAsFresh(), qPrintable(QString::number(i)));
        }
        // The edits after the last comparison inside the loop are covered only here.
        QVERIFY(sameAsFresh());
    }

    void searchMatches()
    {
        QFETCH(QString, searchText);
        QFETCH(bool, trashView);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        HomeLists lists;
        lists.setCategories({category("w", "Writing"), category("o", "Old ones", at(3)), category("n", "Notes")});
        // p4 is the only deleted prompt. p5 has a Latin-1 body with accents and p6 a body with
        // letters outside Latin-1, so both ways of searching are used in one list.
        lists.setPrompts({prompt("p1", "w", "Alpha"), prompt("p2", "w", "Beta", "with a Needle inside"),
                          prompt("p3", "o", "Gamma"), prompt("p4", "w", "Gone", "x", at(9)),
                          prompt("p5", "n", "Paris", "Un CAFÉ À Paris"),
                          prompt("p6", "n", "Letter", "Напиши РЕЗЮМЕ for Bob")});
        // Takes the whole way from view and typed text to result: base list, filter, trimming and
        // lower-casing, then the search. Other tests call applySearch directly and skip the first
        // steps.
        QCOMPARE(idsOf(lists, lists.shownList({trashView, filter, searchText})), expected);
    }

    void trashOrder()
    {
        HomeLists lists;
        lists.setCategories({category("a", "A"), category("b", "B", at(50)), category("c", "C", at(60))});
        // Five prompts share the time 20, so the tie rules alone decide among them; "old" has the
        // newest possible rival in none of its ties and comes last by time. Category c was deleted
        // at 60 and b at 50, hence c1 before b1. Then a1 and a0 follow in list order, and z comes
        // after them because its category does not exist.
        lists.setPrompts({prompt("old", "a", {}, "x", at(10)), prompt("live", "a"),
                          prompt("b1", "b", {}, "x", at(20)), prompt("c1", "c", {}, "x", at(20)),
                          prompt("a1", "a", {}, "x", at(20)), prompt("z", "missing", {}, "x", at(20)),
                          prompt("a0", "a", {}, "x", at(20))});
        // Newest first; same time: trashed category newest first, then category place, then list place.
        QCOMPARE(idsOf(lists, lists.baseList({true, {}, {}})), (QStringList{"c1", "b1", "a1", "a0", "z", "old"}));
        QCOMPARE(lists.trashTotal(), 6);
        // Counts old, a1 and a0; "live" has the same category but counts as active.
        QCOMPARE(lists.trashCount("a"), 3);
        QCOMPARE(lists.activeCount("a"), 1);
        QCOMPARE(lists.activeTotal(), 1);
    }

    // Position 0 stands for all prompts and the active categories follow from 1. Trash has no
    // position among them, hence -1.
    void filterIndex_data()
    {
        QTest::addColumn<bool>("trashView");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("expected");
        QTest::newRow("trash") << true << "" << -1;
        QTest::newRow("all") << false << "" << 0;
        // a is 1 and c is 2, since the trashed t between them is not counted.
        QTest::newRow("second active category") << false << "c" << 2;
        // A filter on a category that has gone to the trash falls back to all prompts.
        QTest::newRow("trashed category") << false << "t" << 0;
    }
    void filterIndex()
    {
        QFETCH(bool, trashView);
        QFETCH(QString, filter);
        QFETCH(int, expected);
        HomeLists lists;
        lists.setCategories({category("a", "A"), category("t", "T", at(1)), category("c", "C")});
        QCOMPARE(lists.filterIndex({trashView, filter, {}}), expected);
    }

    void daysLeft_data()
    {
        // The rows write out std::int64_t because the type of each value has to be exactly that of
        // its column.
        QTest::addColumn<std::int64_t>("deletedSecondsAgo");
        QTest::addColumn<int>("expected");
        QTest::newRow("just now") << std::int64_t(0) << 30;
        // Only full days count: 86399 seconds make 0 days and leave 30, one second more makes 1
        // day and leaves 29.
        QTest::newRow("a day less a second") << std::int64_t(86399) << 30;
        QTest::newRow("one day") << std::int64_t(86400) << 29;
        QTest::newRow("thirty days") << std::int64_t(30 * 86400) << 0;
        // 30 - 90 would be -60; the result stops at 0. The row below is the other end: a deletion
        // time ahead of the clock must not give more than 30.
        QTest::newRow("long ago") << std::int64_t(90 * 86400) << 0;
        QTest::newRow("in the future") << std::int64_t(-5 * 86400) << 30;
    }
    void daysLeft()
    {
        QFETCH(std::int64_t, deletedSecondsAgo);
        QFETCH(int, expected);
        // Far enough from zero that even the row of 90 days gives a positive time.
        const DateTime now = at(1'000'000'000);
        const model::PromptEntry p = prompt("p", "a", {}, "x", at(1'000'000'000 - deletedSecondsAgo));
        QCOMPARE(daysLeftInTrash(p, now), expected);
    }

    void highlights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // A range is a start and a length, counted in UTF-16 units of the original text and not of
        // its lower-cased form.
        QTest::addColumn<QList<TextRange>>("expected");
        QTest::newRow("no key") << "abc" << "  " << QList<TextRange>{};
        QTest::newRow("upper-case key, both cases") << "an ab and AB" << "AB"
                                                    << QList<TextRange>{{3, 2}, {10, 2}};
        QTest::newRow("mixed case") << "xaBx" << "ab" << QList<TextRange>{{1, 2}};
        // The search goes on behind a match: after {0, 2} it continues at 2, so the possible match
        // at 1 is passed over.
        QTest::newRow("no overlap") << "aaaa" << "aa" << QList<TextRange>{{0, 2}, {2, 2}};
        // U+0130 lower-cases to two units; the match after it maps back to the original positions.
        QTest::newRow("lower-casing changes length") << QString::fromUtf8("\xC4\xB0stanbul") << "stan"
                                                     << QList<TextRange>{{1, 4}};
        // U+10400 (two units) lower-cases to U+10428.
        QTest::newRow("a pair of surrogates") << QString::fromUcs4(U"\U00010400b \U00010400B")
                                              << QString::fromUcs4(U"\U00010428b")
                                              << QList<TextRange>{{0, 3}, {4, 3}};
        // The text begins with a capital and the key is all small, so the first letter matches
        // only through case folding.
        QTest::newRow("greek") << QString::fromUtf8("\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82") << QString::fromUtf8("\xCE\xBF\xCE\xB4")
                               << QList<TextRange>{{0, 2}};
    }
    void highlights()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QList<TextRange>, expected);
        QCOMPARE(highlightRanges(text, key), expected);
        // The same call with the lower-cased text handed in must give the same ranges, including
        // the rows where that text is longer than the original.
        QCOMPARE(highlightRanges(text, key, text.toLower()), expected);
    }

    // The key is looked for in the plain text, where the first "a" is followed by "<", so only the
    // "ab" after the line break is marked. Angle brackets become entities and the break becomes a
    // tag, which must not be counted or cut by the ranges.
    void highlightedHtmlKeepsTextSafe()
    {
        QCOMPARE(highlightedHtml("a<b>\nab", "ab", "#112233"),
                 QString("<span style=\"white-space: pre-wrap\">a&lt;b&gt;<br><span style=\"background-color: "
                         "#112233\">ab</span></span>"));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("command");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("promptsTab");
        QTest::addColumn<bool>("viewMode");
        QTest::addColumn<bool>("searchOpen");
        QTest::addColumn<bool>("searchEmpty");
        QTest::addColumn<int>("expected");
        // Phases and actions go through the table as int, so the enums need no registration as
        // column types; keys() casts the phase back.
        const int down = int(KeyPhase::down), repeat = int(KeyPhase::repeat), up = int(KeyPhase::up);
        using A = HomeKeyAction;
        QTest::newRow("letter opens search") << int(Qt::Key_A) << "a" << false << down << true << true << false << true << int(A::openSearch);
        QTest::newRow("capital opens search") << int(Qt::Key_A) << "A" << false << down << true << true << false << true << int(A::openSearch);
        // A space is printable but gives a search of nothing, so it must not open the field.
        QTest::newRow("space does nothing") << int(Qt::Key_Space) << " " << false << down << true << true << false << true << int(A::notHandled);
        QTest::newRow("ctrl+letter is not ours") << int(Qt::Key_A) << "a" << true << down << true << true << false << true << int(A::notHandled);
        QTest::newRow("letter on categories tab") << int(Qt::Key_A) << "a" << false << down << false << true << false << true << int(A::notHandled);
        QTest::newRow("letter in select mode") << int(Qt::Key_A) << "a" << false << down << true << false << false << true << int(A::notHandled);
        // Return and Tab carry text too, "\r" and "\t", so text that is not empty is not enough to
        // open the search.
        QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << false << down << true << true << false << true << int(A::notHandled);
        QTest::newRow("tab") << int(Qt::Key_Tab) << "\t" << false << down << true << true << false << true << int(A::notHandled);
        QTest::newRow("escape closes search") << int(Qt::Key_Escape) << "" << false << down << true << true << true << false << int(A::exitSearch);
        // Only the first press closes the search. The repeats and the release are taken as
        // handled, so they do not go on to another handler.
        QTest::newRow("escape repeat in search") << int(Qt::Key_Escape) << "" << false << repeat << true << true << true << false << int(A::handled);
        QTest::newRow("escape up in search") << int(Qt::Key_Escape) << "" << false << up << true << true << true << false << int(A::handled);
        // With the search closed, Escape hides the window in view mode, on either tab; the release
        // is again swallowed.
        QTest::newRow("escape hides in view") << int(Qt::Key_Escape) << "" << false << down << false << true << false << true << int(A::hideWindow);
        QTest::newRow("escape up in view") << int(Qt::Key_Escape) << "" << false << up << false << true << false << true << int(A::handled);
        QTest::newRow("escape in select goes on") << int(Qt::Key_Escape) << "" << false << down << true << false << false << true << int(A::notHandled);
        QTest::newRow("backspace in empty search") << int(Qt::Key_Backspace) << "" << false << down << true << true << true << true << int(A::exitSearch);
        // Unlike Escape, Backspace closes an empty search on a repeat as well, so holding it down
        // erases the text and then leaves the search.
        QTest::newRow("backspace repeat in empty search") << int(Qt::Key_Backspace) << "" << false << repeat << true << true << true << true << int(A::exitSearch);
        QTest::newRow("backspace with text") << int(Qt::Key_Backspace) << "" << false << down << true << true << true << false << int(A::notHandled);
        QTest::newRow("backspace on the list") << int(Qt::Key_Backspace) << "\b" << false << down << true << true << false << true << int(A::notHandled);
        QTest::newRow("key up of a letter") << int(Qt::Key_A) << "a" << false << up << true << true << false << true << int(A::notHandled);
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, command);
        QFETCH(int, phase);
        QFETCH(bool, promptsTab);
        QFETCH(bool, viewMode);
        QFETCH(bool, searchOpen);
        QFETCH(bool, searchEmpty);
        QFETCH(int, expected);
        // Both arguments are filled by position; the four flags of the second are all bool, so a
        // changed order would compile and test the wrong thing.
        const HomeKeyAction action = decideHomeKey({key, text, command, KeyPhase(phase)},
                                                   {promptsTab, viewMode, searchOpen, searchEmpty});
        QCOMPARE(int(action), expected);
    }

    void scrollingRules_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("last");
        QTest::addColumn<bool>("visible");
        QTest::newRow("at the start") << 0.0 << 0.0 << true;
        // The offset went from 400 to 500, which would hide the bars, but the end of the range
        // comes before the direction.
        QTest::newRow("at the end") << 500.0 << 400.0 << true;
        QTest::newRow("scrolling on") << 200.0 << 100.0 << false;
        QTest::newRow("scrolling back") << 100.0 << 200.0 << true;
    }
    void scrollingRules()
    {
        QFETCH(qreal, offset);
        QFETCH(qreal, last);
        QFETCH(bool, visible);
        QCOMPARE(barsVisibleAt(offset, 0, 500, last), visible);
    }

    void revealGeometry()
    {
        QCOMPARE(topRevealOffset(false, false, true, 0), 64.0);
        QCOMPARE(topRevealOffset(true, false, true, 10), 34.0);
        QCOMPARE(topRevealOffset(true, true, true, 0), 64.0);
        // A single item has no distance to divide by, so the count less one is zero here and the
        // start must come back.
        QCOMPARE(proportionalJumpTarget(0, 1, 0, 900), 0.0);
        // Position 250 of 501 is 250 / 500 of the way, so 500 out of 1000. The last position, 500,
        // reaches the end exactly.
        QCOMPARE(proportionalJumpTarget(250, 501, 0, 1000), 500.0);
        QCOMPARE(proportionalJumpTarget(500, 501, 0, 1000), 1000.0);
    }

    void syncSettled_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("settled");
        QTest::newRow("connected and idle") << true << false << false << false << true;
        QTest::newRow("still connecting") << true << true << false << false << false;
        QTest::newRow("downloading") << true << false << true << false << false;
        QTest::newRow("offline") << false << false << false << false << false;
        // The error outweighs the other flags: not connected, still connecting and busy, yet
        // settled, so that waiting for sync comes to an end.
        QTest::newRow("an error settles") << false << true << true << true << true;
    }
    void syncSettled()
    {
        QFETCH(bool, connected);
        QFETCH(bool, connecting);
        QFETCH(bool, busy);
        QFETCH(bool, error);
        QFETCH(bool, settled);
        // The busy column sets only the download flag and the error column only the upload error,
        // where a pointer that is set means failure.
        SyncStatus status;
        status.connected = connected;
        status.connecting = connecting;
        status.downloading = busy;
        if (error)
            status.uploadError = std::make_shared<AppException>(QStringLiteral("upload failed"));
        QCOMPARE(isSyncSettled(status), settled);
    }
};

// Runs with a core application and no GUI, which still gives the event loop that QTRY_VERIFY
// needs. The moc file has to be included after the class, because a Q_OBJECT class defined in a
// source file gets its meta-object code from there.
QTEST_GUILESS_MAIN(TestHomeLists)
#include "tst_homelists.moc"
