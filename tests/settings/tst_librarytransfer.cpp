// The library export file and its import, over a real database file with
// the real sync core: the exact bytes of the file, its name in UTC whatever
// the time zone, a round trip in the local and in the synced tables, ids
// that must not be taken over, files that must change nothing and say why,
// values no category can show, and files of real size: checked off the
// calling thread and written in steps while its event loop keeps turning.
#include "../data/storefixture.h"
#include "data/categorylooks.h"
#include "data/promptpreferences.h"
#include "libraryfiles.h"
#include "settings/libraryexport.h"
#include "settings/libraryimport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <ctime>

namespace {

using model::PromptCategory;
using model::PromptEntry;

// The parse result is dereferenced unchecked, so pass only well-formed ISO literals.
DateTime utc(const char *iso) { return *DateTime::parseIso(QString::fromLatin1(iso)); }

// Gives an empty array when the file cannot be opened, so a caller has to rule out empty before
// comparing; exportBytes does.
QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(BW_GOLDEN_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first colour is above the signed 32-bit maximum of 2147483647, so a narrower type anywhere
// on the way would show. The second category is a sample item in the trash, with a time that needs
// microseconds. The refusal tests edit the written form of these values by text search, so a
// change here has to be matched in their patterns.
QList<PromptCategory> mixedCategories()
{
    return {{"c1", "c1", QStringLiteral("Écriture \"créative\" ✍ 日本"), 4294198070, 983627, std::nullopt},
            {"c2", "sample:writing", "Writing", 0, 0, utc("2026-02-28T23:59:59.999001Z")}};
}

// p1 holds what JSON must escape (quotes, a backslash, a line break, a tab) next to characters
// beyond ASCII. p2 has empty texts, a timestamp 250 microseconds past the second and a trash time,
// and sits in the trashed category c2.
QList<PromptEntry> mixedPrompts()
{
    return {{"p1", "p1", "Say \"hi\" \\ back", QStringLiteral("Line 1\nLine 2 — ç\t[>Name]"), "c1",
             utc("2026-01-15T08:00:00Z"), std::nullopt},
            {"p2", "sample:writing.quick_proofread", "", "", "c2", utc("2026-01-15T08:00:00.000250Z"),
             utc("2026-03-01T00:00:00Z")}};
}

// The export time is fixed, so equal lists give equal bytes. The golden comparison and the edits
// by text search both depend on that.
QByteArray writeLibrary(const QList<PromptCategory> &categories, const QList<PromptEntry> &prompts)
{
    return buildExportJson(categories, prompts, utc("2026-03-01T09:05:07.123Z"));
}

// A library worth a round trip: live and trashed items, a sample category
// with one of its prompts, texts beyond ASCII.
QByteArray roundTripFile()
{
    QList<PromptCategory> categories = mixedCategories();
    categories << PromptCategory{"c3", "c3", "Code", 0xFF2196F3, 0xF0169, std::nullopt};
    QList<PromptEntry> prompts = mixedPrompts();
    // aFailedWriteKeepsTheLibrary picks out this prompt by "Translate:" in its body, so that word
    // must stay here and in no other prompt of the file. With p3 the file has three prompts and
    // three categories, the counts the tests wait for.
    prompts << PromptEntry{
        "p3", "p3", QStringLiteral("Перевод"), "Translate: [Text]", "c3", utc("2025-12-31T23:59:59.5Z"), std::nullopt};
    return writeLibrary(categories, prompts);
}

// Every row of both tables of a pair, as text, for "nothing changed".
QStringList tableSnapshot(StoreFixture &f)
{
    // One line per value, led by its table's name. Ordering by id keeps two snapshots comparable,
    // as SQLite promises no row order without it.
    QStringList out;
    for (const QString &table : db::allTableNames())
        for (const SqlRow &row : f.db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY id").arg(table)))
            for (const SqlValue &v : row.values())
                out << table + u':' + v.toText();
    return out;
}

// The fields of the lists as the export writes them: what a round trip keeps.
QByteArray listsAsFile(StoreFixture &f)
{
    // Reads the providers' current state, not the tables, so the providers must be started and the
    // expected list sizes awaited first; otherwise the file would hold whatever had arrived by
    // then.
    return writeLibrary(f.categories->state().categories, f.prompts->state().prompts);
}

// Passing the negated flag names the other pair's table, which is how the tests check that an
// import left it alone.
QString categoriesTable(bool synced)
{
    return synced ? QStringLiteral("prompt_categories") : QStringLiteral("prompt_categories_local");
}

QString entriesTable(bool synced)
{
    return synced ? QStringLiteral("prompt_entries") : QStringLiteral("prompt_entries_local");
}

// A tmpfs of a few pages mounted over a folder while it lives.
class SmallFileSystem {
public:
    // Mounting counts as done only on exit code 0. QProcess::execute returns a negative number
    // when the program cannot start or crashes, so a machine without mount also ends up as not
    // mounted. Declare the object after the temporary directory it covers and before any file
    // opened inside: destruction runs backwards, so files close first, then the unmount happens,
    // then the directory is removed.
    explicit SmallFileSystem(const QString &path) : m_path(path)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path})
                    == 0;
    }
    ~SmallFileSystem()
    {
        // Without a mount of its own the object has nothing to undo, and running umount on the
        // path would only fail.
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

// One category and one prompt with the given values, in the export's form.
QByteArray oneOfEach(const QByteArray &color, const QByteArray &icon, const QByteArray &name, const QByteArray &title,
                     const QByteArray &body)
{
    return R"({"categories": [{"id": "c", "originId": "c", "name": ")" + name + R"(", "color": )" + color
           + R"(, "icon": )" + icon + R"(}], "prompts": [{"id": "p", "originId": "p", "title": ")" + title
           + R"(", "prompt": ")" + body + R"(", "categoryId": "c", "timestamp": "2026-01-01T00:00:00Z"}]})";
}

} // namespace

// Tests that touch the database open a StoreFixture of their own, so no rows pass from one slot or
// data row to the next. The common course is: open, sign in if the synced tables are wanted, seed,
// start the providers, import, then wait for the lists before reading them. The time zone is the
// exception to this separation, as it is set once for the process.
class TestLibraryTransfer final : public QObject {
    Q_OBJECT

    void runImport(StoreFixture &f, const QByteArray &text)
    {
        // Takes the text through the whole import and returns when it is finished. A refusal or
        // database error comes out of this call as an exception, which the failure tests catch.
        // The provider lists may still lag behind the tables at that point, hence the waits that
        // follow most calls.
        runTask(importLibraryFile(text, *f.db, *f.service, *f.prefs));
    }

private slots:
    void initTestCase()
    {
        // Nine hours ahead of UTC: the file's name and times must not follow it.
        qputenv("TZ", "Asia/Tokyo");
        // Changing the variable alone does not oblige the C library to read it again; tzset does.
        // Tokyo has no summer time, so the nine hours hold on any day the test runs.
        tzset();
    }

    void exportBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("goldenFile");
        // The empty library pins how empty lists and the surrounding members are written; the
        // mixed one pins escapes, null and set trash times, and both lengths of fractional
        // seconds.
        QTest::newRow("empty library") << buildExportJson({}, {}, utc("2026-03-01T09:05:07Z")) << "empty.json";
        QTest::newRow("mixed library") << writeLibrary(mixedCategories(), mixedPrompts()) << "mixed.json";
    }
    void exportBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, goldenFile);
        const QByteArray expected = golden(goldenFile);
        // A golden file that is missing or unreadable arrives as an empty array, and this reports
        // it as such before the texts are compared.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(QString::fromUtf8(bytes), QString::fromUtf8(expected));
        // What the writer produces, the reader takes.
        const ImportedLibrary back = parseLibraryFile(bytes);
        QCOMPARE(back.categories.size(), goldenFile == "empty.json" ? 0 : 2);
    }

    void fileNameAndTimeAreUtc_data()
    {
        QTest::addColumn<DateTime>("instant");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("exportedAt");
        // 05:30 on 1 March in Tokyo is still 28 February in UTC.
        QTest::newRow("local-time value") << DateTime::fromMicros(utc("2026-02-28T20:30:00Z").microsSinceEpoch(), false)
                                          << "Brindlewick Data Export_20260228_203000.json"
                                          << "2026-02-28T20:30:00.000Z";
        // The file name stops at whole seconds, while exportedAt keeps all six digits. The row
        // above, with no fraction, is written with three zeros.
        QTest::newRow("microseconds") << utc("2026-03-01T09:05:07.123456Z")
                                      << "Brindlewick Data Export_20260301_090507.json"
                                      << "2026-03-01T09:05:07.123456Z";
    }
    void fileNameAndTimeAreUtc()
    {
        QFETCH(DateTime, instant);
        QFETCH(QString, name);
        QFETCH(QString, exportedAt);
        // Proves that the zone set in initTestCase is in force. On a machine running in UTC, the
        // local and UTC names would be equal and the checks below would show nothing.
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 9 * 3600);
        QCOMPARE(exportFileName(QStringLiteral("Brindlewick Data Export"), instant), name);
        const QJsonObject file = QJsonDocument::fromJson(buildExportJson({}, {}, instant)).object();
        QCOMPARE(file.value("exportedAt").toString(), exportedAt);
    }

    // Crosses the two table pairs with two starting points: the user's rows deleted before the
    // second import, or still there. Only the synced pair after a wipe is expected to give new
    // ids.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::addColumn<bool>("wipe");
        QTest::newRow("local tables, after a wipe") << false << true;
        QTest::newRow("local tables, over the same library") << false << false;
        QTest::newRow("synced tables, after a wipe") << true << true;
        QTest::newRow("synced tables, over the same library") << true << false;
    }
    // Imports a known file, exports the resulting lists, imports that export, and compares the
    // lists before and after. Going through the lists once first means that the second import
    // reads what a real export would contain, not the hand-made data.
    void roundTrip()
    {
        QFETCH(bool, synced);
        QFETCH(bool, wipe);
        StoreFixture f;
        f.open();
        // Signing in makes the synced tables the ones in use, with rows owned by the user. Without
        // it the rows go to the _local tables and are owned by the device id, which is why the
        // owner is worked out from the same flag further down.
        if (synced)
            f.signIn(StoreFixture::kUserA);
        f.startProviders();
        runImport(f, roundTripFile());
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 3; }));
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return s.categories.size() == 3; }));
        // Kept as copies, since the providers' state moves on with the wipe and the second import.
        const QList<PromptCategory> categoriesBefore = f.categories->state().categories;
        const QList<PromptEntry> promptsBefore = f.prompts->state().prompts;
        const QByteArray exported = listsAsFile(f);

        if (wipe) {
            const QString user = synced ? StoreFixture::kUserA : f.deviceId();
            runTask(f.db->transaction([&](SqliteConnection &c) {
                c.execute("DELETE FROM \"" + entriesTable(synced) + "\" WHERE user_id = ?", {user});
                c.execute("DELETE FROM \"" + categoriesTable(synced) + "\" WHERE user_id = ?", {user});
            }));
            // The emptied list has to be seen before importing again. Otherwise the next wait for
            // three prompts could be met at once by the old list, and the comparison would run on
            // stale data.
            QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.isEmpty(); }));
        }
        // Planted so that the import has something to clear: both keys belong to prompt p1 of the
        // library being replaced, and both must be gone at the end.
        f.prefs->setStringList(QStringLiteral("collapsed_prompt_ids"), {QStringLiteral("p1")});
        f.prefs->setString(QStringLiteral("prompt_inputs_p1"), QStringLiteral("{}"));
        runImport(f, exported);
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 3; }));
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return s.categories.size() == 3; }));
        const QList<PromptCategory> categoriesAfter = f.categories->state().categories;
        const QList<PromptEntry> promptsAfter = f.prompts->state().prompts;

        // Ids the synced tables no longer hold may belong to anyone on the
        // server: those rows come back under fresh ids, all else the same.
        const bool freshIds = synced && wipe;
        // Old category id to new one, filled while the categories are compared and read by the
        // prompt loop, so the categories have to come first. If c1 came back as x, a prompt
        // expected in c1 is then expected in x; where ids are kept, the map leads each id to
        // itself.
        QHash<QString, QString> newCategoryId;
        for (qsizetype i = 0; i < categoriesBefore.size(); ++i) {
            PromptCategory expected = categoriesBefore[i];
            const PromptCategory &actual = categoriesAfter[i];
            // The id must differ exactly when fresh ids are due. It is then copied into the
            // expected value, so the full comparison covers every other field. Pairing by index
            // also requires the order of the list to survive.
            QCOMPARE(actual.id != expected.id, freshIds);
            newCategoryId.insert(expected.id, actual.id);
            expected.id = actual.id;
            QCOMPARE(actual, expected);
        }
        for (qsizetype i = 0; i < promptsBefore.size(); ++i) {
            PromptEntry expected = promptsBefore[i];
            const PromptEntry &actual = promptsAfter[i];
            QCOMPARE(actual.id != expected.id, freshIds);
            expected.id = actual.id;
            expected.categoryId = newCategoryId.value(expected.categoryId);
            QCOMPARE(actual, expected);
        }
        // The sample items keep no texts of their own; the other table pair is untouched.
        const SqlRow sample = f.db->select("SELECT name, color, icon FROM \"" + categoriesTable(synced)
                                           + "\" WHERE origin_id = 'sample:writing'")
                                  .front();
        QCOMPARE(sample.at(0).toText(), QString());
        QCOMPARE(sample.at(1).toText(), QString("0"));
        QVERIFY(f.db->select("SELECT 1 FROM \"" + categoriesTable(!synced) + "\"").isEmpty());
        // The per-prompt preferences of the old library are gone.
        QVERIFY(!f.prefs->containsKey(QStringLiteral("collapsed_prompt_ids")));
        QVERIFY(!f.prefs->containsKey(QStringLiteral("prompt_inputs_p1")));
        // The rows are the user's, stamped by this device.
        const QString user = synced ? StoreFixture::kUserA : f.deviceId();
        // DISTINCT folds all prompts into one row only if they agree on both owner and device, so
        // a single result covers every prompt in the table.
        const SqlRows owners =
            f.db->select("SELECT DISTINCT user_id, last_modified_by FROM \"" + entriesTable(synced) + "\"");
        QCOMPARE(owners.size(), 1);
        QCOMPARE(owners.front().at(0).toText(), user);
        QCOMPARE(owners.front().at(1).toText(), f.deviceId());
    }

    void anotherUsersRowsAreNeverTaken_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::newRow("local tables") << false;
        QTest::newRow("synced tables") << true;
    }
    // The ids c1 and p1 are already held by another user's rows in the same tables. The import has
    // to give its own items new ids, keep the file's ids as origin ids, and point the prompt at
    // its category's new id. This holds for the local pair too, not just for the synced one.
    void anotherUsersRowsAreNeverTaken()
    {
        QFETCH(bool, synced);
        StoreFixture f;
        f.open();
        if (synced)
            f.signIn(StoreFixture::kUserA);
        f.startProviders();
        // Rows of another user hold the ids the file names.
        f.seedCategory(!synced, StoreFixture::kUserB, "c1", 0);
        f.seedPrompt(!synced, StoreFixture::kUserB, "p1", 0, "c1");
        // Taken after the seeding and before the import, so it holds the other user's rows alone.
        const QStringList otherBefore = tableSnapshot(f);
        runImport(f, writeLibrary(mixedCategories(), mixedPrompts()));
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 2; }));
        QCOMPARE(f.rowOf(entriesTable(synced), "p1").value(u"user_id").toText(), StoreFixture::kUserB);
        QCOMPARE(f.rowOf(categoriesTable(synced), "c1").value(u"user_id").toText(), StoreFixture::kUserB);
        const PromptEntry imported = f.prompts->state().prompts.first();
        QVERIFY(imported.id != "p1");
        QCOMPARE(imported.originId, QString("p1"));
        const PromptCategory category = f.categories->state().categories.first();
        QVERIFY(category.id != "c1");
        QCOMPARE(category.originId, QString("c1"));
        QCOMPARE(imported.categoryId, category.id);
        // The other user's rows are as they were.
        for (const QString &line : otherBefore)
            QVERIFY2(tableSnapshot(f).contains(line), qPrintable(line));
    }

    void parseRules()
    {
        // Two categories of one id: the second's fields in the first's place.
        const QByteArray text = R"({"categories": [
            {"id": "a", "originId": "a", "name": "First", "color": 1, "icon": 2, "whenDeleted": null},
            {"id": "b", "originId": "b", "name": "B", "color": 1, "icon": 2},
            {"id": "a", "originId": "a", "name": "Second", "color": 3, "icon": 4, "whenDeleted": null}],
          "prompts": [
            {"id": "p", "originId": "p", "title": "t", "prompt": "x", "categoryId": "a", "timestamp": "2026-01-01T00:00:00Z"},
            {"id": " ", "originId": "q", "title": "t", "prompt": "x", "categoryId": "a", "timestamp": "2026-01-01T00:00:00Z"},
            {"id": "r", "originId": "r", "title": "t", "prompt": "x", "categoryId": "nowhere", "timestamp": "2026-01-01T00:00:00Z"},
            {"id": "s", "originId": "s", "title": "t", "prompt": "x", "categoryId": " a", "timestamp": "2026-01-01T00:00:00Z"}]})";
        // Of four prompts only p is left. The blank id, the unknown category and the category " a"
        // each cost that one prompt and not the file; " a" is not trimmed to match a. Three
        // category records become two, in the order a, b, and b is accepted without a whenDeleted
        // member. A blank id on a category is treated differently: it refuses the whole file.
        const ImportedLibrary lib = parseLibraryFile(text);
        QCOMPARE(lib.categories.size(), 2);
        QCOMPARE(lib.categories[0].name, QString("Second"));
        QCOMPARE(lib.categories[0].color, 3);
        QCOMPARE(lib.categories[1].id, QString("b"));
        QCOMPARE(lib.prompts.size(), 1);
        QCOMPARE(lib.prompts[0].id, QString("p"));
    }

    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("reason");
        const QByteArray good = writeLibrary(mixedCategories(), mixedPrompts());
        // Copies the good file and replaces every occurrence of the pattern. If the pattern is not
        // found, the file stays good, the import takes it and the row fails, so a stale pattern
        // cannot pass unnoticed.
        const auto edited = [&](const char *from, const QByteArray &to) {
            QByteArray b = good;
            b.replace(from, to);
            return b;
        };
        QTest::newRow("truncated") << good.left(good.size() / 2) << false << "Invalid JSON file.";
        QTest::newRow("empty file") << QByteArray() << false << "Invalid JSON file.";
        QTest::newRow("not JSON") << QByteArray("type,version\nx,1\n") << false << "Invalid JSON file.";
        QTest::newRow("a list, not an object") << QByteArray("[]") << false << "Invalid file format.";
        QTest::newRow("no prompts list") << QByteArray(R"({"type": "brindle_wick_data", "categories": []})") << false
                                         << "File must include categories and prompts lists.";
        QTest::newRow("categories not a list") << QByteArray(R"({"categories": {}, "prompts": []})") << false
                                               << "File must include categories and prompts lists.";
        QTest::newRow("category not an object")
            << QByteArray(R"({"categories": [1], "prompts": []})") << false << "Invalid category at index 0.";
        // The text goes in ahead of the real prompts, so it is the record at index 0 and p1 moves
        // to 1.
        QTest::newRow("prompt not an object")
            << edited("\"prompts\": [", "\"prompts\": [\"x\", ") << false << "Invalid prompt at index 0.";
        QTest::newRow("origin id a number")
            << edited("\"originId\": \"c1\"", "\"originId\": 7") << false << "Category at index 0 is missing originId.";
        // An origin id of blanks alone counts as missing, like one of the wrong type.
        QTest::newRow("origin id blank") << edited("\"originId\": \"p1\"", "\"originId\": \"  \"") << false
                                         << "Prompt at index 0 is missing originId.";
        QTest::newRow("colour a text") << edited("4294198070", "\"red\"") << false
                                       << "Category at index 0 has an invalid color.";
        QTest::newRow("colour a fraction")
            << edited("4294198070", "1.5") << false << "Category at index 0 has an invalid color.";
        QTest::newRow("name a number") << edited("\"name\": \"Writing\"", "\"name\": 5") << false
                                       << "Category at index 1 has an invalid name.";
        QTest::newRow("title missing") << edited("\"title\": \"\",", "") << false
                                       << "Prompt at index 1 has an invalid title.";
        // Hits p1 only. p2 has the same second but is written with six digits, .000250Z, which
        // this pattern does not match.
        QTest::newRow("timestamp not a time") << edited("2026-01-15T08:00:00.000Z", "yesterday") << false
                                              << "Prompt at index 0 has an invalid timestamp.";
        QTest::newRow("trash time a number")
            << edited("\"2026-03-01T00:00:00.000Z\"", "17") << false << "Prompt at index 1 has an invalid whenDeleted.";
        // The quote before id keeps the pattern away from p2's "categoryId": "c2", which would
        // otherwise change as well.
        QTest::newRow("blank category id")
            << edited("\"id\": \"c2\"", "\"id\": \" \"") << false << "Category at index 1 has an empty id.";
        // One character over the limit, so the row also guards against a check that is off by one
        // in the lenient direction.
        QTest::newRow("huge text") << edited("\"prompt\": \"\"",
                                             "\"prompt\": \"" + QByteArray(kMaxImportTextChars + 1, 'x') + "\"")
                                   << false << "Prompt at index 1: the prompt is too long.";
        QTest::newRow("huge id") << edited("\"id\": \"p1\"",
                                           "\"id\": \"" + QByteArray(kMaxImportIdChars + 1, 'p') + "\"")
                                 << false << "Prompt at index 0: the id is too long.";
        // The brackets balance, so the text is well formed and depth alone is the reason. It gets
        // a message of its own instead of the one for invalid JSON.
        QTest::newRow("deep nesting") << edited("\"version\": 1",
                                                "\"version\": " + QByteArray(100000, '[') + QByteArray(100000, ']'))
                                      << false << "File is nested too deeply.";
        // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 cannot continue it. The damage sits
        // inside a string, where the JSON structure around it is still intact.
        QTest::newRow("invalid UTF-8") << edited("Writing", "Wr\xC3\x28ting") << false << "Invalid JSON file.";
        QTest::newRow("a folder in the file's place") << QByteArray() << true << "A folder is in the file's place.";
    }
    // Fills a library, offers the bad file through the path a user's file takes (disk,
    // readImportFile, import), and expects the stated message with tables and preferences as
    // before. The preference matters because a successful import removes it: still finding it
    // shows that clearing did not start ahead of the checks.
    void refusedFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, folder);
        QFETCH(QString, reason);
        StoreFixture f;
        f.open();
        f.startProviders();
        runImport(f, roundTripFile());
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 3; }));
        f.prefs->setStringList(QStringLiteral("collapsed_prompt_ids"), {QStringLiteral("p1")});
        const QStringList before = tableSnapshot(f);

        const QString path = f.dir.filePath(QStringLiteral("import.json"));
        if (folder) {
            QVERIFY(QDir().mkpath(path));
        } else {
            // The file object ends with this block, which closes it and flushes its buffer before
            // readImportFile opens the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        try {
            // A folder is refused by readImportFile, before the import is reached; the other rows
            // may be refused by either call. QFAIL reports and returns from the slot, so it is not
            // mistaken for the expected exception.
            runImport(f, readImportFile(path));
            QFAIL("the file was taken");
        } catch (const ImportFormatError &e) {
            QCOMPARE(e.message(), reason);
        }
        QCOMPARE(tableSnapshot(f), before);
        QVERIFY(f.prefs->containsKey(QStringLiteral("collapsed_prompt_ids")));
    }

    // The refusal names the record (by kind and place) and the member, so
    // the screens can say why in the user's language.
    void refusalsNameTheRecordAndTheMember_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        const QByteArray good = writeLibrary(mixedCategories(), mixedPrompts());
        const auto edited = [&](const char *from, const QByteArray &to) {
            QByteArray b = good;
            b.replace(from, to);
            return b;
        };
        const int category = int(ImportRecordKind::category);
        const int prompt = int(ImportRecordKind::prompt);
        const int file = int(ImportRecordKind::file);
        // A refusal of the whole file has no place in a list, so its index is -1 and its field is
        // empty.
        QTest::newRow("not JSON") << QByteArray("{") << int(ImportProblem::notJson) << file << -1 << "";
        QTest::newRow("no lists") << QByteArray("{}") << int(ImportProblem::missingLists) << file << -1 << "";
        QTest::newRow("colour a text") << edited("4294198070", "\"red\"") << int(ImportProblem::invalidField)
                                       << category << 0 << "color";
        QTest::newRow("second prompt without a title")
            << edited("\"title\": \"\",", "") << int(ImportProblem::invalidField) << prompt << 1 << "title";
        QTest::newRow("prompt not an object") << edited("\"prompts\": [", "\"prompts\": [\"x\", ")
                                              << int(ImportProblem::notAnObject) << prompt << 0 << "";
        // The problem emptyId already says which member is meant, so the field stays empty. An id
        // that is too long shares its problem with other members and therefore has to name "id".
        QTest::newRow("blank category id")
            << edited("\"id\": \"c2\"", "\"id\": \" \"") << int(ImportProblem::emptyId) << category << 1 << "";
        QTest::newRow("huge id") << edited("\"id\": \"p1\"",
                                           "\"id\": \"" + QByteArray(kMaxImportIdChars + 1, 'p') + "\"")
                                 << int(ImportProblem::fieldTooLong) << prompt << 0 << "id";
    }
    void refusalsNameTheRecordAndTheMember()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, problem);
        QFETCH(int, record);
        QFETCH(int, index);
        QFETCH(QString, field);
        try {
            parseLibraryFile(bytes);
            QFAIL("the file was taken");
        } catch (const ImportFormatError &e) {
            // The enums travel as int in the rows, so they need no metatype of their own, and are
            // converted the same way here.
            QCOMPARE(int(e.refusal().problem), problem);
            QCOMPARE(int(e.refusal().record), record);
            QCOMPARE(e.refusal().index, qsizetype(index));
            QCOMPARE(e.refusal().field, field);
        }
    }

    // Values no category can show are stored as the default look; titles
    // and names lose the characters that no single line should hold.
    void importedValuesAreBroughtIntoRange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("color");
        QTest::addColumn<qint64>("icon");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString plain = QStringLiteral("Plain");
        // Each bad value is replaced alone: with the colour out of range, the icon from the file
        // is still stored.
        QTest::newRow("colour -1") << oneOfEach("-1", "983627", "Plain", "Plain", "Plain") << kDefaultCategoryColor
                                   << qint64(983627) << plain << plain << plain;
        QTest::newRow("colour 2^40") << oneOfEach("1099511627776", "983627", "Plain", "Plain", "Plain")
                                     << kDefaultCategoryColor << qint64(983627) << plain << plain << plain;
        // 2^53 is the point past which a double no longer holds every integer, so this tries a
        // value at the edge of what a JSON number can carry exactly.
        QTest::newRow("colour 2^53") << oneOfEach("9007199254740992", "983627", "Plain", "Plain", "Plain")
                                     << kDefaultCategoryColor << qint64(983627) << plain << plain << plain;
        // Above 2^31 but below 2^32, so it is in range although a signed 32-bit integer could not
        // hold it.
        QTest::newRow("colour with alpha kept") << oneOfEach("4294198070", "983627", "Plain", "Plain", "Plain")
                                                << qint64(4294198070) << qint64(983627) << plain << plain << plain;
        QTest::newRow("icon -99,999") << oneOfEach("0", "-99999", "Plain", "Plain", "Plain") << qint64(0)
                                      << kDefaultCategoryIcon << plain << plain << plain;
        QTest::newRow("icon past the font") << oneOfEach("0", "990488", "Plain", "Plain", "Plain") << qint64(0)
                                            << kDefaultCategoryIcon << plain << plain << plain;
        QTest::newRow("another icon of the font kept") << oneOfEach("0", "983401", "Plain", "Plain", "Plain")
                                                       << qint64(0) << qint64(983401) << plain << plain << plain;
        // The double backslash leaves a JSON escape in the file, so the characters come into being
        // when the JSON is parsed. Both are dropped and nothing takes their place: "Ti", NUL, "tle
        // " and U+202E, "evil" join to "Title evil".
        QTest::newRow("NUL and U+202E in a title")
            << oneOfEach("0", "983627", "Plain", "Ti\\u0000tle \\u202Eevil", "Plain") << qint64(0) << qint64(983627)
            << plain << QStringLiteral("Title evil") << plain;
        QTest::newRow("isolates, C1 and line breaks in a name")
            << oneOfEach("0", "983627", "\\u2066Na\\u0085me\\u2069\\n\\t\\u202A!", "Plain", "Plain") << qint64(0)
            << qint64(983627) << QStringLiteral("Name!") << plain << plain;
        // A body follows looser rules than a title. CRLF becomes LF, NUL and U+007F are dropped,
        // but line breaks, the tab and even U+202E stay.
        QTest::newRow("a body keeps its lines and tabs")
            << oneOfEach("0", "983627", "Plain", "Plain", "Line 1\\r\\nLine\\u0000 2\\n\\tIndented \\u202Eright\\u007F")
            << qint64(0) << qint64(983627) << plain << plain
            << QStringLiteral("Line 1\nLine 2\n\tIndented \u202Eright");
    }
    void importedValuesAreBroughtIntoRange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, color);
        QFETCH(qint64, icon);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, body);
        StoreFixture f;
        f.open();
        runImport(f, bytes);
        // Read from the tables, not from the lists, so the check sees what was stored and no
        // provider has to run. Nobody is signed in and the tables start empty, so the rows are in
        // the local pair and keep the file's ids.
        const SqlRow c = f.rowOf(QStringLiteral("prompt_categories_local"), QStringLiteral("c"));
        QCOMPARE(c.value(u"color").toInteger().value(), color);
        QCOMPARE(c.value(u"icon").toInteger().value(), icon);
        QCOMPARE(c.value(u"name").toText(), name);
        const SqlRow p = f.rowOf(QStringLiteral("prompt_entries_local"), QStringLiteral("p"));
        QCOMPARE(p.value(u"title").toText(), title);
        QCOMPARE(p.value(u"prompt").toText(), body);
    }

    // A file of 200,000 prompts (16 MB; a quarter of it in the sanitizer
    // builds) is read and checked on another thread: this thread's event
    // loop keeps turning meanwhile, and the progress reaches it here, in
    // order, up to every prompt.
    void aLargeFileIsCheckedOffTheCallingThread()
    {
        constexpr int kPrompts = testsupport::largeCount(200000);
        const QByteArray bytes = largeLibraryFile(kPrompts, 12, LibraryFileForm::compact);
        // Guards the test's own premise: at 200,000 prompts this asks for more than 16,000,000
        // bytes. A much smaller file might be checked before the loop had a chance to turn.
        QVERIFY(bytes.size() > kPrompts * 80);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.json"));
        writeExportFile(path, bytes);

        testsupport::LoopTurns turns;
        QList<qsizetype> done;
        bool everyReportHere = true;
        QThread *here = QThread::currentThread();
        // The reports are gathered in a flag and a list and judged later. A QVERIFY in here would
        // on failure return from the lambda only, and the test would run on.
        auto checking = checkLibraryFile(path, [&](qsizetype n, qsizetype total) {
            everyReportHere = everyReportHere && QThread::currentThread() == here && total == kPrompts;
            done << n;
        });
        // Counting stops as soon as the check is done, so turns made afterwards cannot hide a loop
        // that stood still. The lambda's captures are references, which stay valid because the
        // closure lives until runTask has returned.
        const ImportedLibrary library = runTask([&]() -> QCoro::Task<ImportedLibrary> {
            ImportedLibrary checked = co_await std::move(checking);
            turns.end();
            co_return checked;
        }());
        QCOMPARE(library.prompts.size(), kPrompts);
        QCOMPARE(library.categories.size(), 12);
        QVERIFY2(turns.turns() > 0, "the event loop stood still while the file was checked");
        QVERIFY(everyReportHere);
        // Must come before done.last(), which requires a list that is not empty.
        QVERIFY(!done.isEmpty());
        QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
        QCOMPARE(done.last(), qsizetype(kPrompts));
    }

    // A library of 50,000 prompts (a quarter of it in the sanitizer builds)
    // is built into its file and written on another thread: this thread's
    // event loop keeps turning meanwhile, the progress reaches it here, in
    // order, up to every prompt, and the file holds what buildExportJson
    // makes of the same lists here.
    void aLargeLibraryIsExportedOffTheCallingThread()
    {
        constexpr int kPrompts = testsupport::largeCount(50000);
        // Parsed back from a generated file to get lists of realistic size; the parse runs here
        // and is over before the turns are counted.
        const ImportedLibrary library = parseLibraryFile(largeLibraryFile(kPrompts, 12, LibraryFileForm::asExported));
        QCOMPARE(library.prompts.size(), kPrompts);
        const DateTime instant = utc("2026-03-01T09:05:07Z");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.json"));

        testsupport::LoopTurns turns;
        QList<qsizetype> done;
        bool everyReportHere = true;
        QThread *here = QThread::currentThread();
        auto exporting =
            exportLibraryFile(library.categories, library.prompts, instant, path, [&](qsizetype n, qsizetype total) {
                everyReportHere = everyReportHere && QThread::currentThread() == here && total == kPrompts;
                done << n;
            });
        runTask([&]() -> QCoro::Task<void> {
            co_await std::move(exporting);
            turns.end();
        }());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Built again on this thread with the same instant. With another time, exportedAt would
        // differ and the bytes could not match.
        QCOMPARE(written.readAll(), buildExportJson(library.categories, library.prompts, instant));
        QVERIFY2(turns.turns() > 0, "the event loop stood still while the file was built and written");
        QVERIFY(everyReportHere);
        QVERIFY(!done.isEmpty());
        QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
        QCOMPARE(done.last(), qsizetype(kPrompts));
    }

    // The build of an export starts when it is asked for, before anyone
    // awaits it (the app asks where the file goes meanwhile), and gives the
    // bytes buildExportJson makes of the lists as they were then; written
    // apart, they are the file. A build dropped unawaited runs out alone.
    void anExportIsBuiltBeforeItIsAwaited()
    {
        constexpr int kPrompts = testsupport::largeCount(20000);
        const ImportedLibrary library = parseLibraryFile(largeLibraryFile(kPrompts, 12, LibraryFileForm::asExported));
        const DateTime instant = utc("2026-03-01T09:05:07Z");
        QList<model::PromptEntry> prompts = library.prompts;
        qsizetype built = 0;
        auto building = buildExportInBackground(library.categories, prompts, instant,
                                                [&built](qsizetype n, qsizetype) { built = n; });
        // The background build has its lists by now. Changing this copy detaches it from
        // library.prompts, which therefore still has the old title and serves as the expected
        // value below.
        prompts.first().title = QStringLiteral("changed after the export was asked for");
        // Turns the event loop until every prompt is reported built, although the task has not
        // been awaited. A build that began only on co_await would stay at 0 and run into the
        // 60-second limit.
        QTRY_COMPARE_WITH_TIMEOUT(built, qsizetype(kPrompts), 60000);
        const QByteArray bytes = runTask(std::move(building));
        QCOMPARE(bytes, buildExportJson(library.categories, library.prompts, instant));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.json"));
        runTask(writeExportInBackground(path, bytes));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);

        {
            // The task is destroyed at the closing brace while its build may still be running.
            auto dropped = buildExportInBackground(library.categories, library.prompts, instant);
        }
        // Keeps the loop turning for a moment, so that anything the dropped build still delivers
        // to this thread arrives while the test is running.
        QTest::qWait(200);
    }

    // A refused file is refused the same way on the worker thread.
    void aRefusedFileIsRefusedOffTheCallingThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.json"));
        writeExportFile(path, R"({"categories": [7], "prompts": []})");
        // The exception starts on the worker and has to arrive here as the same type, with its
        // message and its refusal data. If it were flattened into a general error, the screens
        // could not name the record.
        try {
            runTask(checkLibraryFile(path));
            QFAIL("the file was taken");
        } catch (const ImportFormatError &e) {
            QCOMPARE(e.message(), QString("Invalid category at index 0."));
            QCOMPARE(e.refusal().problem, ImportProblem::notAnObject);
        }
        try {
            runTask(checkLibraryFile(dir.path()));
            QFAIL("the folder was taken");
        } catch (const ImportFormatError &e) {
            QCOMPARE(e.refusal().problem, ImportProblem::folder);
        }
    }

    // 20,000 prompts (5,000 in the sanitizer builds) over a library of
    // 5,000: the old library goes whole, every prompt of the file is there
    // once, and the write leaves the event loop turning between its steps.
    void aLargeFileReplacesALargeLibrary_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::newRow("local tables") << false;
        QTest::newRow("synced tables") << true;
    }
    // Seeds 5,000 prompts for the user plus one of another user, replaces the library with a
    // parsed file, and counts rows in the tables. Parsing is finished before the turns are
    // counted, so they measure the writing alone.
    void aLargeFileReplacesALargeLibrary()
    {
        QFETCH(bool, synced);
        constexpr int kFile = testsupport::largeCount(20000);
        constexpr int kLibrary = 5000;
        StoreFixture f;
        f.open();
        if (synced)
            f.signIn(StoreFixture::kUserA);
        const QString user = synced ? StoreFixture::kUserA : f.deviceId();
        // Seeded before the providers start, so they meet a full library and the wait below shows
        // that they have loaded it.
        f.seedLargeLibrary(!synced, user, kLibrary);
        // Another user's rows in the same tables stay as they are.
        f.seedCategory(!synced, StoreFixture::kUserB, "other-c", 0);
        f.seedPrompt(!synced, StoreFixture::kUserB, "other-p", 0, "other-c");
        f.startProviders();
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == kLibrary; }));
        // Taken after the seeding, so the growth checked later comes from the replacement.
        const qint64 queuedBefore = f.crudCount();

        ImportedLibrary library = parseLibraryFile(largeLibraryFile(kFile));
        testsupport::LoopTurns turns;
        QList<qsizetype> written;
        runTask([&]() -> QCoro::Task<void> {
            auto replacing = replaceLibraryWithImport(std::move(library), *f.db, *f.service, *f.prefs,
                                                      [&](qsizetype n, qsizetype) { written << n; });
            // The callback and the counter are captured by reference and outlive the task, as
            // runTask does not return before it ends.
            co_await std::move(replacing);
            turns.end();
        }());
        QVERIFY2(turns.turns() > 0, "the event loop stood still while the import was written");
        QCOMPARE(written.last(), qsizetype(kFile));
        QVERIFY(std::is_sorted(written.cbegin(), written.cend()));

        const QString prompts = entriesTable(synced);
        const QString mine = QStringLiteral("user_id = '%1'").arg(user);
        QCOMPARE(f.count(prompts, mine), qint64(kFile));
        // The row count alone would not be enough: in the sanitizer builds the file has 5,000
        // prompts, as many as the old library.
        QCOMPARE(f.count(prompts, mine + QStringLiteral(" AND origin_id LIKE 'lib-%'")), qint64(0));
        // With the total equal to kFile, the same number of distinct origin ids and of distinct
        // ids means that no prompt was written twice and none left out.
        const SqlRows distinct = f.db->select(QStringLiteral("SELECT count(DISTINCT origin_id), count(DISTINCT id) "
                                                             "FROM \"%1\" WHERE %2")
                                                  .arg(prompts, mine));
        QCOMPARE(distinct.front().at(0).toInteger().value(), qint64(kFile));
        QCOMPARE(distinct.front().at(1).toInteger().value(), qint64(kFile));
        QCOMPARE(f.count(categoriesTable(synced), mine), qint64(12));
        QCOMPARE(f.count(prompts, QStringLiteral("user_id = '%1'").arg(StoreFixture::kUserB)), qint64(1));
        // Every prompt sits in one of the new categories.
        QCOMPARE(
            f.count(
                prompts,
                mine + QStringLiteral(" AND category_id NOT IN (SELECT id FROM \"%1\")").arg(categoriesTable(synced))),
            qint64(0));
        // Replacing rows in the synced tables must add to the queue of local changes; nothing is
        // asked of it for the local pair.
        if (synced)
            QVERIFY(f.crudCount() > queuedBefore);
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == kFile; }));
    }

    void aFailedWriteKeepsTheLibrary()
    {
        // Another user's row takes an id only inside the transaction: the
        // plain insert fails there and the deletes roll back with it.
        StoreFixture f;
        f.open();
        f.startProviders();
        runImport(f, roundTripFile());
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 3; }));
        const QStringList before = tableSnapshot(f);
        // The table under the local prompts view refuses the last prompt.
        const SqlRows under = f.db->select("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND name LIKE 'ps_data%prompt_entries_local'");
        QCOMPARE(under.size(), 1);
        const QString table = under.front().at(0).toText();
        runTask(f.db->transaction([table](SqliteConnection &c) {
            // Matches p3 by its body, so the failure comes after the import has begun to write.
            // ABORT undoes the failing statement only; taking back the deletes and earlier inserts
            // is left to the transaction, which is what the snapshot comparison checks.
            c.execute("CREATE TRIGGER refuse BEFORE INSERT ON \"" + table
                      + "\" WHEN NEW.data LIKE '%Translate:%' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }));
        // The same file was taken a moment ago, so the trigger is the only reason for it to fail
        // now.
        QVERIFY_THROWS_EXCEPTION(SqliteException, runImport(f, roundTripFile()));
        QCOMPARE(tableSnapshot(f), before);
    }

    void exportWriteReplacesOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("library.json");
        writeExportFile(path, "first");
        writeExportFile(path, "second");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        // A folder in the file's place is not an export target.
        QVERIFY(QDir().mkpath(dir.filePath("folder.json")));
        QVERIFY_THROWS_EXCEPTION(AppException, writeExportFile(dir.filePath("folder.json"), "x"));
        // The parent folder does not exist, and writing does not create it.
        QVERIFY_THROWS_EXCEPTION(AppException, writeExportFile(dir.filePath("missing/library.json"), "x"));
    }

    void aFullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        SmallFileSystem small(dir.path());
        // Has to come before any write: on the ordinary disk under the directory the large file
        // would fit, and the expected failure would not occur.
        if (!small.mounted())
            QSKIP("A tmpfs cannot be mounted here (needs root or CAP_SYS_ADMIN)");
        const QString path = dir.filePath("library.json");
        writeExportFile(path, "old library");
        // More than the file system holds: the write fails and says so.
        QVERIFY_THROWS_EXCEPTION(AppException, writeExportFile(path, QByteArray(128 * 1024, 'x')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old library"));
        // Hidden entries are listed as well, so a partly written temporary file left behind would
        // show up under any name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"library.json"}));
    }
};

// Creates a QCoreApplication, whose event loop the tasks, timers and cross-thread reports need; no
// window system is required.
QTEST_GUILESS_MAIN(TestLibraryTransfer)
#include "tst_librarytransfer.moc"
