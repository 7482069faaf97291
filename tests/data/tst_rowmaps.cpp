// The row maps of the merge of local data into an account: precedence,
// matching, indexes, conflict reports, sort placement, diagnostics and
// deletion markers.

#include "data/mergecontexts.h"

#include <QtTest>

using namespace rowmaps;

namespace {

const QString kT1 = QStringLiteral("2025-01-31T12:00:00.000Z");
const QString kT2 = QStringLiteral("2025-01-31T13:00:00.000Z");

// Times that are not given leave their key out instead of storing a null, so rows without these
// columns can be tested. The id and the origin are stored even when they are null.
RowMap row(const QVariant &id, const QVariant &origin, const QVariant &updated = {}, const QVariant &deleted = {})
{
    RowMap m{{QStringLiteral("id"), id}, {QStringLiteral("origin_id"), origin}};
    if (updated.isValid())
        m.insert(QStringLiteral("updated_at"), updated);
    if (deleted.isValid())
        m.insert(QStringLiteral("deleted_at"), deleted);
    return m;
}

// Has no origin id, and a creation time in UTC that defaults to the epoch, so items differ just in
// what a case sets.
SortPlacementItem item(const QString &id, double sortOrder, qint64 createdMs = 0)
{
    return {id, std::nullopt, sortOrder, DateTime::fromMillis(createdMs, true)};
}

// The key is given apart from the row, so an index by id and one by origin id can both be built
// here.
RowIndex indexOf(const QList<QPair<QString, RowMap>> &entries)
{
    RowIndex index;
    for (const auto &[key, r] : entries)
        index.insert(key, r);
    return index;
}

} // namespace

class TestRowMaps final : public QObject {
    Q_OBJECT

private slots:
    void preference_data()
    {
        QTest::addColumn<RowMap>("a");
        QTest::addColumn<RowMap>("b");
        QTest::addColumn<bool>("aWins");
        QTest::addColumn<bool>("bWins");
        // The later time wins although its id, b, is the larger one: the update time is looked at
        // before the id.
        QTest::newRow("later update wins") << row("b", "o", kT2) << row("a", "o", kT1) << true << false;
        // By id alone a would win over z, so this row shows that being live counts before the id
        // does.
        QTest::newRow("same time: live beats trashed")
            << row("z", "o", kT1) << row("a", "o", kT1, kT1) << true << false;
        QTest::newRow("same time, both live: smaller id") << row("a", "o", kT1) << row("b", "o", kT1) << true << false;
        QTest::newRow("no id beats any id") << row(QVariant(), "o", kT1) << row("a", "o", kT1) << true << false;
        // A missing updated_at is read as the epoch, so a row with a real time beats it whatever
        // the ids are.
        QTest::newRow("no updated_at loses") << row("a", "o") << row("b", "o", kT1) << false << true;
        QTest::newRow("equal rows: neither") << row("a", "o", kT1) << row("a", "o", kT1) << false << false;
        // The same instant with and without a zone are different time values.
        QTest::newRow("same instant, other zone flag")
            << row("a", "o", QVariant::fromValue(DateTime::fromMillis(0, false))) << row("b", "o") << false << false;
    }
    void preference()
    {
        QFETCH(RowMap, a);
        QFETCH(RowMap, b);
        QFETCH(bool, aWins);
        QFETCH(bool, bWins);
        // Asked both ways round, because a false answer alone does not tell a tie from a loss.
        QCOMPARE(isPreferredRow(a, b), aWins);
        QCOMPARE(isPreferredRow(b, a), bWins);
    }

    void newer_data()
    {
        QTest::addColumn<RowMap>("mine");
        QTest::addColumn<std::optional<RowMap>>("other");
        QTest::addColumn<bool>("newer");
        // A row without an id is refused first, even with a late time and nothing to compete with.
        QTest::newRow("no id") << row("", "o", kT2) << std::optional<RowMap>() << false;
        // With no counterpart there is nothing to compare, so the row counts as newer even without
        // a time.
        QTest::newRow("no counterpart") << row("a", "o") << std::optional<RowMap>() << true;
        QTest::newRow("own time unreadable")
            << row("a", "o", "soon") << std::optional<RowMap>(row("b", "o", kT1)) << false;
        // The number 5 is not time text, so the other side has no readable time and the row with
        // one wins.
        QTest::newRow("other time unreadable") << row("a", "o", kT1) << std::optional<RowMap>(row("b", "o", 5)) << true;
        QTest::newRow("later") << row("a", "o", kT2) << std::optional<RowMap>(row("b", "o", kT1)) << true;
        // 14:00 at +02:00 is 12:00 UTC, the same instant as kT1 in another form. A tie leaves the
        // other copy in place.
        QTest::newRow("equal is not newer")
            << row("a", "o", kT1) << std::optional<RowMap>(row("b", "o", "2025-01-31T14:00:00+02:00")) << false;
    }
    void newer()
    {
        QFETCH(RowMap, mine);
        QFETCH(std::optional<RowMap>, other);
        QFETCH(bool, newer);
        QCOMPARE(isNewerRow(mine, other), newer);
    }

    void matching_data()
    {
        QTest::addColumn<RowMap>("local");
        QTest::addColumn<QString>("expected");
        QTest::newRow("copy under another id wins") << row("L", "O") << QStringLiteral("R");
        QTest::newRow("same id by id") << row("L", "none") << QStringLiteral("L");
        QTest::newRow("origin only") << row("X", "O") << QStringLiteral("R");
        QTest::newRow("nothing") << row("X", "none") << QString();
    }
    void matching()
    {
        QFETCH(RowMap, local);
        QFETCH(QString, expected);
        // The local row L with origin O finds both entries: L by id and R by origin. R is the
        // answer, because a copy under another id comes before the match by id.
        const RowIndex byId = indexOf({{QStringLiteral("L"), row("L", "other", kT2)}});
        const RowIndex byOrigin = indexOf({{QStringLiteral("O"), row("R", "O", kT2)}});
        QCOMPARE(matchingRowId(local, byId, byOrigin).value_or(QString()), expected);
        // A row of the same id under the origin is the same copy.
        const RowIndex selfOrigin = indexOf({{QStringLiteral("O"), row("L", "O")}});
        QCOMPARE(matchingRowId(row("L", "O"), byId, selfOrigin), std::optional<QString>(QStringLiteral("L")));

        SameUserMergeContext context;
        context.remotePromptsById = byId;
        context.remotePromptsByOrigin = byOrigin;
        // A staged row is written only when it is newer than the copy it matches.
        RowMap staged = local;
        staged.insert(QStringLiteral("updated_at"), kT1);
        // Both account copies carry kT2 and the staged row kT1, so it is held back wherever a
        // match exists. Only the row that matches nothing, the one with an empty expected id,
        // passes.
        QCOMPARE(context.isNewerThanMatchingPrompt(staged), expected.isEmpty());
    }

    void indexesKeepThePreferredCopy()
    {
        // o1 is a tie on time, so the smaller id a is kept; o3 keeps e, since d is trashed. The
        // row with an empty id and the one with a null origin get no entry in the index.
        const QList<RowMap> rows{row("b", "o1", kT1),       row("a", "o1", kT1),      row("", "o2", kT2),
                                 row("c", QVariant(), kT2), row("d", "o3", kT1, kT1), row("e", "o3", kT1)};
        const RowIndex index = indexRowsByOriginId(rows);
        QCOMPARE(index.keys(), QStringList({"o1", "o3"}));
        QCOMPARE(rowId(index.value("o1")), std::optional<QString>("a"));
        QCOMPARE(rowId(index.value("o3")), std::optional<QString>("e"));
        QCOMPARE(countActiveRows(index), 2);

        // The merge applies the same preference per origin: z at kT2 stays over a at kT1, o9 is
        // left as it is, and the new key o3 goes to the end.
        RowIndex target = indexOf({{"o1", row("z", "o1", kT2)}, {"o9", row("y", "o9", kT1)}});
        mergeOriginIdIndex(target, index);
        QCOMPARE(rowId(target.value("o1")), std::optional<QString>("z")); // held one is newer
        QCOMPARE(target.keys(), QStringList({"o1", "o9", "o3"}));

        QCOMPARE(idSet(rows), QSet<QString>({"a", "b", "c", "d", "e"}));
        // o2 is here though the index leaves it out: this set asks for an origin id, not for a row
        // id as well.
        QCOMPARE(originIdSet(rows), QSet<QString>({"o1", "o2", "o3"}));
        QCOMPARE(rowsWithIds(rows, {}).size(), 0);
        QCOMPARE(rowsWithIds(rows, {"e", "a"}).size(), 2);
        // Rows are translated through the target map. The empty target of b is dropped, and so are
        // c, d and e, which have no target.
        QCOMPARE(targetIdSet(rows, {{"a", "A"}, {"b", ""}}), QSet<QString>({"A"}));
    }

    void conflictReportsCapTheirSamples()
    {
        QList<RowMap> local;
        RowIndex remote;
        QHash<QString, QString> targets;
        // Twelve real conflicts, more than the five samples a report keeps, so the count and the
        // samples can be told apart.
        for (int i = 0; i < 12; ++i) {
            local << row(QStringLiteral("l%1").arg(i), QStringLiteral("o%1").arg(i));
            remote.insert(QStringLiteral("o%1").arg(i),
                          row(QStringLiteral("r%1").arg(i), QStringLiteral("o%1").arg(i)));
            targets.insert(QStringLiteral("l%1").arg(i), QStringLiteral("r%1").arg(i));
        }
        // Two rows that must not count: one has the same id on both sides, the other shares origin
        // o0 with r0 but has no id of its own.
        local << row("same", "os") << row(QVariant(), "o0");
        remote.insert("os", row("same", "os"));
        targets.insert("same", "same");

        const ConflictReport origins = findOriginIdConflicts(local, remote);
        QCOMPARE(origins.count, 12);
        QCOMPARE(origins.samples.size(), 5);
        QCOMPARE(origins.samples.front().keys(), QStringList({"originId", "localId", "remoteId"}));
        QCOMPARE(origins.samples.front().value("remoteId").toString(), QStringLiteral("r0"));

        // The same twelve pairs seen through the target ids: a row counts when its target differs
        // from its own id, so "same" is left out again.
        const ConflictReport remapped = findRemappedIds(local, targets);
        QCOMPARE(remapped.count, 12);
        QCOMPARE(remapped.samples.size(), 5);
        QCOMPARE(remapped.samples.front().keys(), QStringList({"localId", "targetId", "originId"}));
    }

    void sortOrdersAhead_data()
    {
        QTest::addColumn<std::optional<double>>("lowest");
        QTest::addColumn<QList<double>>("expected"); // for the items of sort orders 5, 1, 3
        QTest::newRow("no lowest") << std::optional<double>() << QList<double>{2.0, 0.0, 1.0};
        // Sorted, the items are 1, 3, 5. Three places below 10 start at 10 - 3 = 7, giving one =
        // 7, three = 8 and five = 9, so the last one ends just under the lowest. Without a lowest
        // the places start at 0.
        QTest::newRow("lowest 10") << std::optional<double>(10.0) << QList<double>{9.0, 7.0, 8.0};
        QTest::newRow("lowest 1") << std::optional<double>(1.0) << QList<double>{0.0, -2.0, -1.0};
    }
    void sortOrdersAhead()
    {
        QFETCH(std::optional<double>, lowest);
        QFETCH(QList<double>, expected);
        // Not const, because the call sorts the list it is given. The original gaps between sort
        // orders are lost; just their sequence is kept.
        QList<SortPlacementItem> items{item("five", 5), item("one", 1), item("three", 3)};
        const QHash<QString, double> placed = sortOrdersAheadOf(items, lowest);
        QCOMPARE(placed.value("five"), expected[0]);
        QCOMPARE(placed.value("one"), expected[1]);
        QCOMPARE(placed.value("three"), expected[2]);
        QCOMPARE(items.front().id, QStringLiteral("one")); // sorted in place
        QList<SortPlacementItem> none;
        QVERIFY(sortOrdersAheadOf(none, lowest).isEmpty());
    }

    void placementOrderAndItems()
    {
        // At equal sort orders the creation time decides before the id, so b, created at 5 ms,
        // goes ahead of a, created at 9 ms.
        QVERIFY(compareSortPlacement(item("b", 1, 5), item("a", 1, 9)) < 0); // created earlier
        QVERIFY(compareSortPlacement(item("a", 1, 5), item("b", 1, 5)) < 0); // then id
        QCOMPARE(compareSortPlacement(item("a", 1, 5), item("a", 1, 5)), 0);

        const QList<RowMap> local{
            RowMap{{"id", "l1"}, {"origin_id", "o1"}, {"sort_order", 2.5}, {"created_at", kT1}},
            RowMap{{"id", "l2"}, {"sort_order", "x"}},                            // no number, no time
            RowMap{{"id", "l3"}, {"origin_id", "o3"}, {"sort_order", qint64(1)}}, // exists in the account
            RowMap{{"id", "l4"}},                                                 // not written
        };
        // The second argument maps local ids to target ids, and the third holds the targets to
        // leave out. l3 is dropped because its target t3 is in that set, and l4 because it has no
        // target, which leaves two of four rows.
        const auto items = sortPlacementItems(local, {{"l1", "t1"}, {"l2", "t2"}, {"l3", "t3"}}, {"t3"});
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0], (SortPlacementItem{"t1", QString("o1"), 2.5, *DateTime::parseIso(kT1)}));
        // Unreadable values do not drop a row: the sort order "x" becomes 0 and the missing
        // creation time becomes the epoch.
        QCOMPARE(items[1], (SortPlacementItem{"t2", std::nullopt, 0.0, epochUtc()}));
        QCOMPARE(minSortOrder(items), std::optional<double>(0.0));
        QCOMPARE(maxSortOrder(items), std::optional<double>(2.5));
        QCOMPARE(minSortOrder({}), std::optional<double>());

        CrossUserImportContext context;
        context.remotePromptSortItems = {item("r1", 0), item("r2", 1)};
        // Account items whose ids are among the given ones are taken out, so r2 alone remains.
        QCOMPARE(context.remoteOnlyPromptSortRows({"r1"}), QList<SortPlacementItem>{item("r2", 1)});
        QVERIFY(filterRowsByIdSet({}, {"r1"}).isEmpty());
    }

    void sortStatsAndCollisions()
    {
        OrderedMap log;
        // An empty list adds no keys at all, so the log does not show a minimum or maximum that
        // does not exist.
        addSortOrderStats(log, "local", {});
        QCOMPARE(log.size(), 0);
        QList<SortPlacementItem> items;
        // Filled from 6 down to 0, so the highest sort order stands first and the statistics
        // cannot depend on ascending input.
        for (int i = 6; i >= 0; --i)
            items << item(QStringLiteral("i%1").arg(i), i);
        items[0].originId = QStringLiteral("origin");
        addSortOrderStats(log, "local", items);
        QCOMPARE(log.keys(), QStringList({"localMinSortOrder", "localMaxSortOrder", "localPreview"}));
        QCOMPARE(log.value("localMaxSortOrder").toDouble(), 6.0);
        const QVariantList preview = log.value("localPreview").toList();
        // The preview stops at five of the seven items, while the minimum and maximum cover the
        // whole list.
        QCOMPARE(preview.size(), 5);
        const OrderedMap first = preview.front().value<OrderedMap>();
        QCOMPARE(first.keys(), QStringList({"id", "sortOrder", "createdAt"}));
        QCOMPARE(first.value("createdAt").toString(), QStringLiteral("1970-01-01T00:00:00.000Z"));

        QList<SortPlacementItem> local, remote;
        // Every sort order from 0 to 6 is on both sides, and the seven m items crowd onto 3.
        for (int i = 0; i < 7; ++i) {
            local << item(QStringLiteral("l%1").arg(i), i) << item(QStringLiteral("m%1").arg(i), 3);
            remote << item(QStringLiteral("r%1").arg(i), i);
        }
        const SortOrderCollisionReport collisions = findSortOrderCollisions(local, remote);
        // Sort order 3 holds 8 local ids (l3 and seven m), the others one each; one remote id each.
        QCOMPARE(collisions.total, 6 * 2 + (8 + 1));
        // Seven sort orders collide and five are sampled, in ascending order, so index 3 is sort
        // order 3. Its eight local ids are cut to five as well. The total above still counts every
        // id: 12 + 9 = 21.
        QCOMPARE(collisions.samples.size(), 5);
        QCOMPARE(collisions.samples[3].value("localIds").toList().size(), 5);
        QCOMPARE(findSortOrderCollisions(local, {}).total, 0);
    }

    void tombstones_data()
    {
        QTest::addColumn<QString>("accountUpdated");
        QTest::addColumn<bool>("marked");
        // One microsecond after the deletion is enough to keep the account's copy, so times must
        // not be rounded to milliseconds before they are compared.
        QTest::newRow("account copy changed later") << QStringLiteral("2025-02-01T00:00:00.000001Z") << false;
        QTest::newRow("same time") << QStringLiteral("2025-02-01T00:00:00.000Z") << true;
        QTest::newRow("earlier") << QStringLiteral("2025-01-01T00:00:00Z") << true;
    }
    void tombstones()
    {
        QFETCH(QString, accountUpdated);
        QFETCH(bool, marked);
        SameUserMergeContext context;
        RowMap account{{"id", "R"},     {"origin_id", "O"},  {"category_id", "c"},           {"title", "t"},
                       {"prompt", "p"}, {"created_at", kT1}, {"updated_at", accountUpdated}, {"sort_order", 4.0}};
        context.remotePromptsByOrigin.insert("O", account);
        // 01:00 at +01:00 is midnight UTC, the instant the data rows are set around. L is not an
        // id in the account; its recorded origin O leads to the row R.
        context.deletedPrompts.insert("L", QStringLiteral("2025-02-01T01:00:00+01:00"));
        context.promptOriginIds.insert("L", "O");
        context.deletedPrompts.insert("gone", kT1); // nothing in the account
        // R is found by its id, but a deletion time that cannot be read gives no marker. With
        // "gone" matching nothing, L is the one deletion that can produce a row.
        context.deletedPrompts.insert("R", QStringLiteral("not a time"));
        context.remotePromptsById.insert("R", account);

        const QList<SqlParams> rows = promptTombstoneRows(context, "device", "user");
        QCOMPARE(rows.size(), marked ? 1 : 0);
        if (!marked)
            return;
        const QString stamp = QStringLiteral("2025-02-01T00:00:00.000Z");
        // The marker carries the account's id R, not the local L, and keeps the other columns of
        // the account's row. The deletion time, rewritten as UTC text with milliseconds, fills
        // both updated_at and deleted_at.
        QCOMPARE(rows.front(), (SqlParams{"R", "user", "O", "c", "t", "p", kT1, stamp, stamp, 4.0, "device"}));
        QCOMPARE(stagedRowKey(rows.front()), QStringLiteral("R"));

        context.deletedCategories.insert("k", stamp);
        // Found directly by id, with no origin recorded. The row has no updated_at, which does not
        // stand in the way of the deletion.
        context.remoteCategoriesById.insert("k", RowMap{{"id", "k"}, {"name", "n"}, {"color", qint64(7)}, {"icon", 9}});
        const QList<SqlParams> categories = categoryTombstoneRows(context, "device", "user");
        QCOMPARE(categories.size(), 1);
        QCOMPARE(categories.front().mid(3, 3), (SqlParams{"n", qint64(7), 9}));
    }

    void summaries()
    {
        // The ids come as one comma-separated text. Seven are cut to five in the summary, and the
        // empty origin_ids leaves its key out.
        const RowMap group{
            {"sort_order", qint64(2)}, {"count", qint64(7)}, {"ids", "a,b,c,d,e,f,g"}, {"origin_ids", ""}};
        const OrderedMap summary = duplicateGroupSummary(group);
        QCOMPARE(summary.keys(), QStringList({"sortOrder", "count", "ids"}));
        QCOMPARE(summary.value("ids").toList().size(), 5);
        // A count held as text is not taken for a number, so nothing is reported.
        QCOMPARE(duplicateGroupSummary(RowMap{{"count", "7"}}).size(), 0);

        StagingDelta delta;
        delta.changedPrompts = {"a", "b"};
        delta.deletedCategories = {"c"};
        // The four keys are there even for the two sets left empty here, so the shape of a log
        // entry does not vary with the changes.
        const OrderedMap counts = changeCountsSummary(delta);
        QCOMPARE(counts.keys(),
                 QStringList({"changedCategories", "changedPrompts", "deletedCategories", "deletedPrompts"}));
        QCOMPARE(counts.value("changedPrompts").toLongLong(), 2);
        QVERIFY(!hasChangedIds({}));
        // An id in a single set is enough for the answer to be true.
        QVERIFY(hasChangedIds({{}, {"p"}, false, {}, {}}));
    }

    void readings()
    {
        QCOMPARE(nonEmptyTextOrNull(QString()), std::optional<QString>());
        QCOMPARE(nonEmptyTextOrNull(5), std::optional<QString>());
        // A looser form than the ISO text used above: a space for the T, one fraction digit and an
        // offset without minutes. The .5 is 500 ms, hence the last three digits of the number.
        QCOMPARE(asDateTimeOrNull(QStringLiteral("2025-01-31 12:00:00.5+00")),
                 std::optional<DateTime>(DateTime::fromMillis(1738324800500, true)));
        // The same instant as a number is refused: a row's time is read from text, not from
        // milliseconds.
        QCOMPARE(asDateTimeOrNull(qint64(1738324800500)), std::optional<DateTime>());
        // Unreadable text falls back to the epoch, the value that sortPlacementItems gives a row
        // without a creation time.
        QCOMPARE(timeOrEpoch(QStringLiteral("garbage")), epochUtc());
        const RowMap decoded = mapEntryOf(QJsonObject{{"id", "x"}, {"sort_order", 1.5}, {"deleted_at", QJsonValue()}});
        QCOMPARE(rowId(decoded), std::optional<QString>("x"));
        // A JSON null keeps its key, so the presence of deleted_at alone does not mean that a row
        // is trashed.
        QVERIFY(decoded.contains("deleted_at"));
    }
};

QTEST_APPLESS_MAIN(TestRowMaps)
#include "tst_rowmaps.moc"
