// The category and prompt lists against the real sync core: which table they
// follow by sign-in and sync state, what they deliver and log, and what they
// clean up when rows go.

#include "core/privacy.h"
#include "data/promptpreferences.h"
#include "i18n/translationregistry.h"
#include "samples/samplecatalogue.h"
#include "storefixture.h"

using namespace db;

namespace {

void insertRaw(AppDatabase &db, const QString &table, const QString &id, const QString &userId, double sortOrder,
               const SqlValue &title, const SqlValue &createdAt)
{
    runTask(db.transaction([=](SqliteConnection &c) {
        c.execute(QStringLiteral("INSERT INTO \"%1\" (id, user_id, origin_id, category_id, title, prompt, created_at, "
                                 "updated_at, sort_order) VALUES (?, ?, ?, 'c1', ?, 'Body', ?, ?, ?)")
                      .arg(table),
                  {id, userId, id, title, createdAt, createdAt, sortOrder});
    }));
}

} // namespace

class TestListProviders final : public QObject {
    Q_OBJECT

    StoreFixture f;

private slots:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    // Signed out: the local-only tables under the device id; trashed rows
    // too; ordered by sort order, then the creation instant (whatever form
    // the time text has), then id.
    void signedOutShowsTheDeviceLibraryInOrder()
    {
        const QString device = f.deviceId();
        const QString table = PromptEntriesLocalTable::tableName();
        insertRaw(*f.db, table, "x-789123", device, 0, "t", "2025-01-31T12:34:56.789123Z");
        insertRaw(*f.db, table, "y-789", device, 0, "t", "2025-01-31T12:34:56.789Z");
        insertRaw(*f.db, table, "z-offset", device, 0, "t", "2025-01-31T13:34:56.700+01:00");
        insertRaw(*f.db, table, "b-tie", device, -1, "t", "2025-01-31T12:00:00Z");
        insertRaw(*f.db, table, "a-tie", device, -1, "t", "2025-01-31T12:00:00Z");
        f.seedPrompt(true, device, "trashed", 9, "c1", DateTime::fromMillis(1738324800000, true));
        f.seedPrompt(true, QStringLiteral("someone-else"), "foreign", 0);
        f.seedPrompt(false, device, "synced", 0);

        f.startProviders();
        QCOMPARE(promptIds(f.prompts->state()),
                 QStringList({"a-tie", "b-tie", "z-offset", "y-789", "x-789123", "trashed"}));
        QVERIFY(f.prompts->state().prompts.back().whenDeleted);
        QVERIFY(f.prompts->useLocal());
        QCOMPARE(f.prompts->storeUserId(), device);
    }

    void signInSwitchesOnce_data()
    {
        QTest::addColumn<bool>("allowFirst");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sync allowed, then signed in") << true << QStringLiteral("auth");
        QTest::newRow("signed in, then sync allowed") << false << QStringLiteral("sync enabled");
    }
    void signInSwitchesOnce()
    {
        QFETCH(bool, allowFirst);
        QFETCH(QString, reason);
        f.seedCategory(true, f.deviceId(), "local-cat", 0);
        f.seedCategory(false, StoreFixture::kUserA, "cat-a", 0);
        f.seedCategory(false, StoreFixture::kUserB, "cat-b", 0);
        f.startProviders();
        QCOMPARE(categoryIds(f.categories->state()), QStringList({"local-cat"}));

        LogCapture logs;
        QSignalSpy states(f.prompts.get(), &PromptsProvider::stateChanged);
        f.prefs->setString("active_user_id", StoreFixture::kUserA);
        if (allowFirst) {
            f.service->setSyncAllowed(true);
            f.service->setSignedIn(true);
        } else {
            f.service->setSignedIn(true);
            f.service->setSyncAllowed(true);
        }
        const QString tail
            = QStringLiteral(" -> sync, userId=") + maskId(StoreFixture::kUserA) + QStringLiteral(", reason=") + reason;
        QCOMPARE(logs.containing("data source changed"),
                 QStringList({"CategoriesProvider: Category data source changed: local" + tail,
                              "PromptsProvider: Prompt data source changed: local" + tail}));
        // Screens see the switch as an empty list that is not loaded.
        QVERIFY(!states.isEmpty());
        const auto first = states.first().first().value<PromptListState>();
        QVERIFY(!first.loaded && first.prompts.isEmpty());
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return categoryIds(s) == QStringList{"cat-a"}; }));

        // An event that finds the same table and user changes nothing.
        f.service->setSignedIn(true);
        QCOMPARE(logs.containing("data source changed").size(), 2);

        f.service->setSignedIn(false);
        QCOMPARE(logs.containing("sync -> local").size(), 2);
        QVERIFY(
            f.waitCategories([](const CategoryListState &s) { return categoryIds(s) == QStringList{"local-cat"}; }));
    }

    // What a whole delivery added and removed, against the list before it
    // (each in its own list's order): what gets pruned and logged.
    void deliveriesTellAddedAndRemovedIds_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("removed");
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("the first") << QStringList() << abc << abc << QStringList();
        QTest::newRow("emptied") << abc << QStringList() << QStringList() << abc;
        QTest::newRow("the same again") << abc << abc << QStringList() << QStringList();
        QTest::newRow("reordered") << abc << QStringList{"c", "a", "b"} << QStringList() << QStringList();
        QTest::newRow("one replaced") << abc << QStringList{"a", "d", "c"} << QStringList{"d"} << QStringList{"b"};
        QTest::newRow("grown and shrunk") << abc << QStringList{"e", "c", "d"} << QStringList{"e", "d"}
                                          << QStringList{"a", "b"};
    }
    void deliveriesTellAddedAndRemovedIds()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        struct Row {
            QString id;
        };
        const auto rows = [](const QStringList &ids) {
            QList<Row> out;
            for (const QString &id : ids)
                out.append({id});
            return out;
        };
        const listdelivery::IdDiff diff = listdelivery::diffIds(rows(before), rows(after));
        QTEST(diff.added, "added");
        QTEST(diff.removed, "removed");
    }

    void rowUpdatesAreLogged()
    {
        f.startProviders();
        LogCapture logs;
        Batch batch;
        QStringList ids;
        for (int i = 0; i < 7; ++i) {
            ids << QStringLiteral("p%1").arg(i);
            PromptEntriesCompanion c;
            c.id = ids.back();
            c.userId = f.deviceId();
            c.originId = ids.back();
            c.categoryId = QStringLiteral("c");
            c.title = QStringLiteral("t");
            c.prompt = QStringLiteral("b");
            c.sortOrder = double(i);
            batch.upsert<PromptEntriesLocalTable>(toLocalCompanion(c.withTimestamps(nowUtc(), nowUtc())));
        }
        runTask(f.db->run(std::move(batch)));
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 7; }));
        QCOMPARE(logs.containing("Prompt rows update: "),
                 QStringList({"PromptsProvider: Prompt rows update: {source: local, userId: " + maskId(f.deviceId())
                              + ", prevRowCount: 0, nextRowCount: 7, addedCount: 7, removedCount: 0, "
                                "replaceDispatched: true, addedPreview: [p0, p1, p2, p3, p4]}"}));

        // A commit that changes nothing in this list logs nothing.
        f.seedPrompt(true, QStringLiteral("someone-else"), "foreign", 0);
        f.seedPrompt(true, f.deviceId(), "p8", 8);
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 8; }));
        QCOMPARE(logs.containing("Prompt rows update: ").size(), 2);
        QVERIFY(logs.containing("Prompt rows update: ").last().contains("addedPreview: [p8]"));
    }

    void mergedItemsComeFirst()
    {
        for (const auto &[id, sort] : QList<QPair<QString, double>>{{"c", 0}, {"d", 1}, {"a", 5}, {"b", 6}})
            f.seedCategory(false, StoreFixture::kUserA, id, sort);
        f.signIn(StoreFixture::kUserA);
        f.service->setRecentlyMergedIds({"a", "b"}, {});
        LogCapture logs;
        f.startProviders();
        QCOMPARE(categoryIds(f.categories->state()), QStringList({"a", "b", "c", "d"}));
        QVERIFY(
            logs.containing("Category rows update: ").front().contains("mergeLocalCount: 2, replaceDispatched: true"));

        // A refresh keeps the delivered order, without the merged ids first.
        f.service->clearRecentlyMergedIds();
        f.categories->refreshListRecords();
        QCOMPARE(categoryIds(f.categories->state()), QStringList({"c", "d", "a", "b"}));
    }

    // Once the merge's ids are let go, both lists follow the sort orders
    // alone, at once and without waiting for another delivery, so a new
    // item lands where the sort order the store gave it puts it.
    void releasedMergedIdsLeaveTheSortOrder()
    {
        for (const auto &[id, sort] : QList<QPair<QString, double>>{{"c", 0}, {"d", 1}, {"a", 5}, {"b", 6}}) {
            f.seedCategory(false, StoreFixture::kUserA, id, sort);
            f.seedPrompt(false, StoreFixture::kUserA, "p" + id, sort);
        }
        f.signIn(StoreFixture::kUserA);
        f.service->setRecentlyMergedIds({"a", "b"}, {"pa", "pb"});
        f.startProviders();
        QCOMPARE(categoryIds(f.categories->state()), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(promptIds(f.prompts->state()), QStringList({"pa", "pb", "pc", "pd"}));

        LogCapture logs;
        f.service->clearRecentlyMergedIds();
        QCOMPARE(categoryIds(f.categories->state()), QStringList({"c", "d", "a", "b"}));
        QCOMPARE(promptIds(f.prompts->state()), QStringList({"pc", "pd", "pa", "pb"}));
        QVERIFY(
            logs.containing("Prompt rows update: ").front().contains("mergeLocalCount: 0, replaceDispatched: true"));
        // Letting go of nothing changes nothing.
        f.service->clearRecentlyMergedIds();
        QCOMPARE(logs.containing("rows update: ").size(), 2);

        // A new prompt at the top is shown first.
        const model::PromptEntry fresh{"new", "new", "New", "Body", "c1", DateTime::nowUtc(), std::nullopt};
        runTask(f.prompts->upsertPrompt(fresh, true, true));
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return promptIds(s).value(0) == QLatin1String("new"); }));
    }

    // A body is written and read back as it was, whatever its characters
    // (the list keeps Latin-1 ones in a byte each, others as they are).
    void bodiesComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("ascii") << QStringLiteral("Summarise [Text] in [>Tone|dropdown:plain|warm] words.");
        QTest::newRow("latin-1") << QStringLiteral("Résumé für Åsa: ½ Seite");
        QTest::newRow("other scripts") << QString::fromUtf16(u"Напиши 提示词 \U0001F600 مرحبا");
    }
    void bodiesComeBackAsWritten()
    {
        QFETCH(QString, body);
        f.startProviders();
        const model::PromptEntry entry{"written", "written", "Title", body, "c1", DateTime::nowUtc(), std::nullopt};
        runTask(f.prompts->upsertPrompt(entry, true, true));
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return promptIds(s).contains(QLatin1String("written")); }));
        QCOMPARE(f.prompts->state().prompts.front().prompt.toString(), body);
        QCOMPARE(f.rowOf(PromptEntriesLocalTable::tableName(), QStringLiteral("written")).value(u"prompt").toText(), body);
        f.startProviders();
        QCOMPARE(f.prompts->state().prompts.front().prompt.toString(), body);
    }

    // One unreadable row (a NULL title, a time that does not parse) is left
    // out and logged once; the rest keeps coming.
    void anUnreadableRowIsSkipped()
    {
        const QString device = f.deviceId();
        f.seedPrompt(true, device, "good", 0);
        insertRaw(*f.db, PromptEntriesLocalTable::tableName(), "no-title", device, 1, SqlValue(),
                  "2025-01-31T12:00:00Z");
        insertRaw(*f.db, PromptEntriesLocalTable::tableName(), "bad-time", device, 2, "t", "yesterday");
        LogCapture logs;
        f.startProviders();
        QCOMPARE(promptIds(f.prompts->state()), QStringList({"good"}));
        QCOMPARE(logs.containing("Skipped an unreadable prompt row").size(), 2);

        f.seedPrompt(true, device, "later", 3);
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return promptIds(s) == QStringList({"good", "later"}); }));
        QCOMPARE(logs.containing("Skipped an unreadable prompt row").size(), 2);
    }

    void sampleTextsFollowTheLanguage()
    {
        const QString device = f.deviceId();
        f.seedCategory(true, device, "s", 0, {}, QStringLiteral("sample:writing"));
        f.seedPrompt(true, device, "sp", 0, "s", {}, QStringLiteral("sample:writing.quick_proofread"));
        f.seedCategory(true, device, "own", 1, {}, QStringLiteral("sample:not-in-catalogue"));
        f.startProviders();
        const auto english = *sampleCategoryById("sample:writing");
        const auto category = f.categories->state().categories.front();
        QCOMPARE(category.name, english.name);
        QCOMPARE(category.color, qint64(english.color));
        QCOMPARE(category.icon, qint64(english.icon));
        QCOMPARE(f.categories->state().categories.back().name, QStringLiteral("Name own"));
        const QString englishTitle = buildSamplePromptIndex().value("sample:writing.quick_proofread").title;
        QCOMPARE(f.prompts->state().prompts.front().title, englishTitle);

        runTask(TranslationRegistry::instance().switchLocale(AppLocale::de, false));
        SettingsState german = f.settings.value;
        german.locale = AppLocale::de;
        f.settings.change(german);
        const QString germanName = sampleCategoryById("sample:writing")->name;
        const QString germanTitle = buildSamplePromptIndex().value("sample:writing.quick_proofread").title;
        QCOMPARE(f.prompts->state().prompts.front().title, germanTitle);
        QVERIFY(germanTitle != englishTitle);
        QCOMPARE(f.categories->state().categories.back().name, QStringLiteral("Name own"));
        runTask(TranslationRegistry::instance().switchLocale(AppLocale::en, false));
        QVERIFY(germanName != english.name);
        QCOMPARE(f.categories->state().categories.front().name, germanName);
    }

    // Collapsed cards and remembered inputs go only for prompts known to be
    // deleted; a table that is just not in force (signed in elsewhere) keeps them.
    void onlyDeletedPromptsLoseTheirState()
    {
        const QString device = f.deviceId();
        for (const QString id : {"p1", "p2", "p3"}) {
            f.seedPrompt(true, device, id, 0);
            f.prefs->setString("prompt_inputs_" + id, "{}");
        }
        f.prefs->setStringList("collapsed_prompt_ids", {"p1", "p2"});
        f.startProviders();
        QCOMPARE(f.prompts->state().collapsedIds.toSet(), QSet<QString>({"p1", "p2"}));

        f.signIn(StoreFixture::kUserA);
        QVERIFY(f.waitLoaded());
        f.service->setSignedIn(false);
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 3; }));
        QCOMPARE(f.prefs->getStringList("collapsed_prompt_ids"), std::optional<QStringList>(QStringList{"p1", "p2"}));
        QCOMPARE(listPromptInputKeys(*f.prefs).size(), 3);

        Batch remove;
        remove.deleteWhere(PromptEntriesLocalTable::tableName(), whereIdEquals("p1"));
        runTask(f.db->run(std::move(remove)));
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 2; }));
        QCOMPARE(f.prompts->state().collapsedIds.toSet(), QSet<QString>({"p2"}));
        QCOMPARE(f.prefs->getStringList("collapsed_prompt_ids"), std::optional<QStringList>(QStringList{"p2"}));
        QCOMPARE(listPromptInputKeys(*f.prefs), QStringList({"prompt_inputs_p2", "prompt_inputs_p3"}));

        runTask(f.prompts->setPromptsDeletedAt([](const model::PromptEntry &p) { return p.id == "p2"; }, nowUtc()));
        QVERIFY(f.waitPrompts(
            [](const PromptListState &s) { return !s.prompts.isEmpty() && s.prompts.front().whenDeleted; }));
        QCOMPARE(listPromptInputKeys(*f.prefs), QStringList({"prompt_inputs_p3"}));
        QCOMPARE(f.prompts->state().collapsedIds.toSet(), QSet<QString>({"p2"})); // a trashed card keeps its state
    }

    // The stored closed cards are made into a set on another thread as the app starts. Taps that come
    // before it is made wait for it: the set holds the stored ids with the taps, and so does the stored list.
    void tapsBeforeTheStoredSetIsMadeKeepBoth()
    {
        QStringList stored;
        for (int i = 0; i < 20000; ++i)
            stored << QStringLiteral("closed-%1").arg(i);
        f.prefs->setStringList("collapsed_prompt_ids", stored);
        const QString device = f.deviceId();
        f.seedPrompt(true, device, "closed-1", 0);
        f.seedPrompt(true, device, "open", 1);
        f.categories = std::make_unique<CategoriesProvider>(*f.prefs, *f.db, *f.service, f.settings);
        f.prompts = std::make_unique<PromptsProvider>(*f.prefs, *f.db, *f.service, f.settings);
        QVERIFY(!f.prompts->state().loaded);
        runTask(f.prompts->setPromptCollapsed("open", true));
        runTask(f.prompts->setPromptCollapsed("closed-1", false));
        QVERIFY(f.waitLoaded());

        stored.removeOne("closed-1");
        stored << "open";
        QCOMPARE(f.prompts->state().collapsedIds.toSet(), QSet<QString>(stored.cbegin(), stored.cend()));
        f.prompts->storePendingCollapsedChanges();
        QCOMPARE(f.prefs->getStringList("collapsed_prompt_ids").value_or(QStringList()), stored);
    }

    // The stored closed cards, read from the file as JSON, are held once the list has come: as the set's list,
    // whose ids are the texts of the records' own ids. Taps then keep the store and the set in step.
    void theStoredClosedCardsAreHeldOnce()
    {
        const QString key = QStringLiteral("collapsed_prompt_ids");
        QStringList ids = seedLargeLibrary(*f.db, true, f.deviceId(), 3000);
        // As a file holds it: a JSON array, which is not a list of the store's texts yet.
        f.prefs->setArray(key, QJsonArray::fromStringList(ids));
        QVERIFY(!f.prefs->heldStringList(key));
        f.startProviders();
        QVERIFY(f.waitLoaded());
        QCOMPARE(f.prompts->state().prompts.size(), ids.size());

        const std::optional<QStringList> held = f.prefs->heldStringList(key);
        QVERIFY(held);
        QCOMPARE(*held, ids);
        QHash<QString, const QChar *> recordTexts;
        for (const model::PromptEntry &p : f.prompts->state().prompts)
            recordTexts.insert(p.id, p.id.constData());
        int shared = 0;
        for (const QString &id : *held)
            shared += id.constData() == recordTexts.value(id);
        QCOMPARE(shared, ids.size());

        runTask(f.prompts->setPromptCollapsed(ids.at(5), false));
        runTask(f.prompts->setPromptCollapsed(ids.at(5), true));
        f.prompts->storePendingCollapsedChanges();
        ids.move(5, ids.size() - 1);
        QCOMPARE(f.prefs->getStringList(key), std::optional<QStringList>(ids));
        QCOMPARE(f.prompts->collapsedPromptIds().toList(), ids);
        // Written whole as the file's JSON, beside the other values.
        f.prefs->setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
        const QJsonObject file = readPreferencesFile(f.prefs->filePath());
        QCOMPARE(file.value(key).toArray(), QJsonArray::fromStringList(ids));
        QCOMPARE(file.value(QStringLiteral("theme_mode")).toString(), QStringLiteral("dark"));
    }

    // Another account clears the per-user preferences first. When that fails
    // the list stays as it was, and the next attempt clears them.
    void aUserSwitchClearsPerUserStateAndRetries()
    {
        f.seedPrompt(false, StoreFixture::kUserA, "pa", 0);
        f.seedPrompt(false, StoreFixture::kUserB, "pb", 0);
        f.signIn(StoreFixture::kUserA);
        f.startProviders();
        QCOMPARE(promptIds(f.prompts->state()), QStringList({"pa"}));
        runTask(f.prompts->setPromptCollapsed("pa", true));
        f.prefs->setString("prompt_inputs_pa", "{}");
        f.prefs->setString("active_user_id", StoreFixture::kUserB);

        const QString path = f.prefs->filePath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path)); // every write fails now
        LogCapture logs;
        f.service->setSignedIn(true);
        QCOMPARE(logs.containing("Prompt data source switch failed").size(), 1);
        QCOMPARE(promptIds(f.prompts->state()), QStringList({"pa"}));
        QCOMPARE(f.prompts->storeUserId(), StoreFixture::kUserA);

        QVERIFY(QDir(path).removeRecursively());
        f.service->setSignedIn(true);
        QCOMPARE(
            logs.containing("Prompt data source changed: sync -> sync, userId=" + maskId(StoreFixture::kUserB)).size(),
            1);
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return promptIds(s) == QStringList({"pb"}); }));
        QVERIFY(f.prompts->state().collapsedIds.isEmpty());
        QVERIFY(!f.prefs->containsKey("collapsed_prompt_ids"));
        QVERIFY(listPromptInputKeys(*f.prefs).isEmpty());

        // Back to the local library: its stored collapsed ids come back.
        f.prefs->setStringList("collapsed_prompt_ids", {"kept"});
        f.service->setSignedIn(false);
        QVERIFY(f.waitLoaded());
        QCOMPARE(f.prompts->state().collapsedIds.toSet(), QSet<QString>({"kept"}));
    }
};

QTEST_GUILESS_MAIN(TestListProviders)
#include "tst_listproviders.moc"
