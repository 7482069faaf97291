// The library export file and its import, over a real database file with
// the real sync core: the exact bytes of the file, its name in UTC whatever
// the time zone, a round trip in the local and in the synced tables, ids
// that must not be taken over, and files that must change nothing.
#include "../data/storefixture.h"
#include "data/promptpreferences.h"
#include "settings/libraryexport.h"
#include "settings/libraryimport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <ctime>

namespace {

using model::PromptCategory;
using model::PromptEntry;

DateTime utc(const char *iso) { return *DateTime::parseIso(QString::fromLatin1(iso)); }

QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(BW_GOLDEN_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<PromptCategory> mixedCategories()
{
    return {{"c1", "c1", QStringLiteral("Écriture \"créative\" ✍ 日本"), 4294198070, 983627, std::nullopt},
            {"c2", "sample:writing", "Writing", 0, 0, utc("2026-02-28T23:59:59.999001Z")}};
}

QList<PromptEntry> mixedPrompts()
{
    return {{"p1", "p1", "Say \"hi\" \\ back", QStringLiteral("Line 1\nLine 2 — ç\t[>Name]"), "c1",
             utc("2026-01-15T08:00:00Z"), std::nullopt},
            {"p2", "sample:writing.quick_proofread", "", "", "c2", utc("2026-01-15T08:00:00.000250Z"),
             utc("2026-03-01T00:00:00Z")}};
}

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
    prompts << PromptEntry{
        "p3", "p3", QStringLiteral("Перевод"), "Translate: [Text]", "c3", utc("2025-12-31T23:59:59.5Z"), std::nullopt};
    return writeLibrary(categories, prompts);
}

// Every row of both tables of a pair, as text, for "nothing changed".
QStringList tableSnapshot(StoreFixture &f)
{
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
    return writeLibrary(f.categories->state().categories, f.prompts->state().prompts);
}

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
    explicit SmallFileSystem(const QString &path) : m_path(path)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path})
                    == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace

class TestLibraryTransfer final : public QObject {
    Q_OBJECT

    void runImport(StoreFixture &f, const QByteArray &text)
    {
        runTask(importLibraryFile(text, *f.db, *f.service, *f.prefs));
    }

private slots:
    void initTestCase()
    {
        // Nine hours ahead of UTC: the file's name and times must not follow it.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
    }

    void exportBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("goldenFile");
        QTest::newRow("empty library") << buildExportJson({}, {}, utc("2026-03-01T09:05:07Z")) << "empty.json";
        QTest::newRow("mixed library") << writeLibrary(mixedCategories(), mixedPrompts()) << "mixed.json";
    }
    void exportBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, goldenFile);
        const QByteArray expected = golden(goldenFile);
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
        QTest::newRow("microseconds") << utc("2026-03-01T09:05:07.123456Z")
                                      << "Brindlewick Data Export_20260301_090507.json"
                                      << "2026-03-01T09:05:07.123456Z";
    }
    void fileNameAndTimeAreUtc()
    {
        QFETCH(DateTime, instant);
        QFETCH(QString, name);
        QFETCH(QString, exportedAt);
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 9 * 3600);
        QCOMPARE(exportFileName(QStringLiteral("Brindlewick Data Export"), instant), name);
        const QJsonObject file = QJsonDocument::fromJson(buildExportJson({}, {}, instant)).object();
        QCOMPARE(file.value("exportedAt").toString(), exportedAt);
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::addColumn<bool>("wipe");
        QTest::newRow("local tables, after a wipe") << false << true;
        QTest::newRow("local tables, over the same library") << false << false;
        QTest::newRow("synced tables, after a wipe") << true << true;
        QTest::newRow("synced tables, over the same library") << true << false;
    }
    void roundTrip()
    {
        QFETCH(bool, synced);
        QFETCH(bool, wipe);
        StoreFixture f;
        f.open();
        if (synced)
            f.signIn(StoreFixture::kUserA);
        f.startProviders();
        runImport(f, roundTripFile());
        QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.size() == 3; }));
        QVERIFY(f.waitCategories([](const CategoryListState &s) { return s.categories.size() == 3; }));
        const QList<PromptCategory> categoriesBefore = f.categories->state().categories;
        const QList<PromptEntry> promptsBefore = f.prompts->state().prompts;
        const QByteArray exported = listsAsFile(f);

        if (wipe) {
            const QString user = synced ? StoreFixture::kUserA : f.deviceId();
            runTask(f.db->transaction([&](SqliteConnection &c) {
                c.execute("DELETE FROM \"" + entriesTable(synced) + "\" WHERE user_id = ?", {user});
                c.execute("DELETE FROM \"" + categoriesTable(synced) + "\" WHERE user_id = ?", {user});
            }));
            QVERIFY(f.waitPrompts([](const PromptListState &s) { return s.prompts.isEmpty(); }));
        }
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
        QHash<QString, QString> newCategoryId;
        for (qsizetype i = 0; i < categoriesBefore.size(); ++i) {
            PromptCategory expected = categoriesBefore[i];
            const PromptCategory &actual = categoriesAfter[i];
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
        QTest::newRow("prompt not an object")
            << edited("\"prompts\": [", "\"prompts\": [\"x\", ") << false << "Invalid prompt at index 0.";
        QTest::newRow("origin id a number")
            << edited("\"originId\": \"c1\"", "\"originId\": 7") << false << "Category at index 0 is missing originId.";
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
        QTest::newRow("timestamp not a time") << edited("2026-01-15T08:00:00.000Z", "yesterday") << false
                                              << "Prompt at index 0 has an invalid timestamp.";
        QTest::newRow("trash time a number")
            << edited("\"2026-03-01T00:00:00.000Z\"", "17") << false << "Prompt at index 1 has an invalid whenDeleted.";
        QTest::newRow("blank category id")
            << edited("\"id\": \"c2\"", "\"id\": \" \"") << false << "Category at index 1 has an empty id.";
        QTest::newRow("huge text") << edited("\"prompt\": \"\"",
                                             "\"prompt\": \"" + QByteArray(kMaxImportTextChars + 1, 'x') + "\"")
                                   << false << "Prompt at index 1: the prompt is too long.";
        QTest::newRow("huge id") << edited("\"id\": \"p1\"",
                                           "\"id\": \"" + QByteArray(kMaxImportIdChars + 1, 'p') + "\"")
                                 << false << "Prompt at index 0: the id is too long.";
        QTest::newRow("deep nesting") << edited("\"version\": 1",
                                                "\"version\": " + QByteArray(100000, '[') + QByteArray(100000, ']'))
                                      << false << "File is nested too deeply.";
        QTest::newRow("invalid UTF-8") << edited("Writing", "Wr\xC3\x28ting") << false << "Invalid JSON file.";
        QTest::newRow("a folder in the file's place") << QByteArray() << true << "A folder is in the file's place.";
    }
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
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        try {
            runImport(f, readImportFile(path));
            QFAIL("the file was taken");
        } catch (const ImportFormatError &e) {
            QCOMPARE(e.message(), reason);
        }
        QCOMPARE(tableSnapshot(f), before);
        QVERIFY(f.prefs->containsKey(QStringLiteral("collapsed_prompt_ids")));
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
            c.execute("CREATE TRIGGER refuse BEFORE INSERT ON \"" + table
                      + "\" WHEN NEW.data LIKE '%Translate:%' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }));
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
        QVERIFY_THROWS_EXCEPTION(AppException, writeExportFile(dir.filePath("missing/library.json"), "x"));
    }

    void aFullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        SmallFileSystem small(dir.path());
        if (!small.mounted())
            QSKIP("A tmpfs cannot be mounted here (needs root or CAP_SYS_ADMIN)");
        const QString path = dir.filePath("library.json");
        writeExportFile(path, "old library");
        // More than the file system holds: the write fails and says so.
        QVERIFY_THROWS_EXCEPTION(AppException, writeExportFile(path, QByteArray(128 * 1024, 'x')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old library"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"library.json"}));
    }
};

QTEST_GUILESS_MAIN(TestLibraryTransfer)
#include "tst_librarytransfer.moc"
