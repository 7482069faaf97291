// Store writes survive a process that dies at any moment. The test program
// starts itself again as a writer that opens the database (with the real
// sync core), writes prompts and categories one batch at a time and prints
// each one's id once its commit has resolved. The test kills the writer
// with SIGKILL after a random pause, opens the database again, and checks
// that every printed write is there and that SQLite finds the file sound.
//
// The import variant does the same to an import: the writer replaces a
// library of 2,000 prompts by a file of 4,000 (or back), and is killed at
// any moment; the next start must find the old library or the new one
// whole, every row once, in the local and in the synced tables.
//
// A few kills run by default; BRINDLEWICK_CRASH_KILLS asks for more, and
// BRINDLEWICK_CRASH_SEED repeats the pauses of an earlier run.

#include "../settings/libraryfiles.h"
#include "settings/libraryimport.h"
#include "storefixture.h"

#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kWriterFlag[] = "--writer";
constexpr char kImporterFlag[] = "--importer";
constexpr int kOldLibrary = 2000;
constexpr int kNewLibrary = 4000;
constexpr int kMaxImportPauseMs = 350;
constexpr int kDefaultKills = 6;
constexpr int kMaxPauseMs = 400;
const DateTime kT0 = DateTime::fromMillis(1738324800000, true);
const QString kUser = QStringLiteral("user-cccc-0000-0000-cccc");

struct OpenStore {
    std::unique_ptr<SyncDatabase> sync;
    std::unique_ptr<db::AppDatabase> db;

    explicit OpenStore(const QString &path)
        : sync(SyncDatabase::create(path, logging::logger(QStringLiteral("PowerSync"))))
        , db(std::make_unique<db::AppDatabase>(*sync))
    {
        runTask(db->ensureOpen());
    }
    ~OpenStore()
    {
        db.reset();
        sync.reset();
    }
};

db::Batch writeOf(const QString &id, bool category)
{
    db::Batch batch;
    if (category) {
        db::PromptCategoriesCompanion c;
        c.id = id;
        c.userId = kUser;
        c.originId = id;
        c.name = QStringLiteral("Name ") + id;
        c.color = qint64(0x112233);
        c.icon = qint64(983627);
        c.sortOrder = 0.0;
        batch.upsert<db::PromptCategoriesLocalTable>(db::toLocalCompanion(c.withTimestamps(kT0, kT0)));
    } else {
        db::PromptEntriesCompanion p;
        p.id = id;
        p.userId = kUser;
        p.originId = id;
        p.categoryId = QStringLiteral("c1");
        p.title = QStringLiteral("Title ") + id;
        p.prompt = QStringLiteral("Body ") + id;
        p.sortOrder = 0.0;
        batch.upsert<db::PromptEntriesLocalTable>(db::toLocalCompanion(p.withTimestamps(kT0, kT0)));
    }
    return batch;
}

// The writer: "<flag> <database> <id prefix>"; prints "<c|p> <id>" per commit.
int runWriter(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    OpenStore store(args.at(2));
    for (int i = 0;; ++i) {
        const bool category = i % 3 == 0;
        const QString id = args.at(3) + QString::number(i);
        runTask(store.db->run(writeOf(id, category)));
        std::printf("%c %s\n", category ? 'c' : 'p', qPrintable(id));
        std::fflush(stdout);
    }
}

// The store as the app has it: the database, the preferences beside it
// and the sync service, signed in for the synced tables.
struct ImportStore {
    OpenStore store;
    PreferencesService prefs;
    PowerSyncService service;

    ImportStore(const QString &path, bool synced)
        : store(path), prefs(path + QStringLiteral(".prefs.json")), service(*store.sync, prefs)
    {
        if (synced) {
            prefs.setString(QStringLiteral("active_user_id"), kUser);
            service.setSyncAllowed(true);
            service.setSignedIn(true);
        }
    }
    QString user() { return service.syncFlagForUser() ? kUser : getOrCreateDeviceId(prefs); }
    QString table(bool synced) const
    {
        return synced ? db::PromptEntriesTable::tableName() : db::PromptEntriesLocalTable::tableName();
    }
};

// The importer: "<flag> <database> <file> <synced 0|1>"; prints "writing"
// once the file is checked and "done" once the import has committed.
int runImporter(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ImportStore s(args.at(2), args.at(4) == QLatin1String("1"));
    ImportedLibrary library = runTask(checkLibraryFile(args.at(3)));
    std::printf("writing\n");
    std::fflush(stdout);
    runTask(replaceLibraryWithImport(std::move(library), *s.store.db, s.service, s.prefs));
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class TestCrashSafety final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void acknowledgedWritesSurviveAKill()
    {
        const QString path = m_dir.filePath(QStringLiteral("crash.db"));
        const int kills = envNumber("BRINDLEWICK_CRASH_KILLS", kDefaultKills);
        const auto seed = quint32(envNumber("BRINDLEWICK_CRASH_SEED", int(QRandomGenerator::global()->generate() >> 1)));
        qInfo("%d kills, BRINDLEWICK_CRASH_SEED=%u", kills, seed);
        QRandomGenerator random(seed);
        QList<std::pair<bool, QString>> acknowledged;
        for (int round = 0; round < kills; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(),
                         { kWriterFlag, path, QStringLiteral("r%1-").arg(round) });
            QVERIFY(writer.waitForStarted());
            // Every other kill lands among the writes, the others may land in
            // the open and its migrations.
            if (round % 2 == 1)
                QVERIFY(QTest::qWaitFor([&] { return writer.canReadLine() || writer.state() != QProcess::Running; },
                                        kWaitMs));
            QTest::qWait(int(random.bounded(kMaxPauseMs)));
            // A writer that ended by itself failed: its errors say why.
            QVERIFY2(writer.state() == QProcess::Running, writer.readAllStandardError().constData());
            writer.kill();
            QVERIFY(writer.waitForFinished(kWaitMs));
            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            // The last piece is empty or a line the kill cut short.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                acknowledged.append({ lines[i].startsWith('c'), QString::fromLatin1(lines[i].mid(2)) });

            OpenStore store(path);
            for (const auto &[category, id] : acknowledged) {
                const QString table = category ? db::PromptCategoriesLocalTable::tableName()
                                               : db::PromptEntriesLocalTable::tableName();
                const SqlRows rows
                    = store.db->select(QStringLiteral("SELECT 1 FROM \"%1\" WHERE id = ?").arg(table), { id });
                QVERIFY2(!rows.isEmpty(), qPrintable(QStringLiteral("lost ") + id));
            }
            const SqlRows check = store.db->select(QStringLiteral("PRAGMA integrity_check"));
            QCOMPARE(check.size(), 1);
            QCOMPARE(check.front().at(0).toText(), QStringLiteral("ok"));
        }
        QVERIFY(!acknowledged.isEmpty());
        qInfo("%lld acknowledged writes kept", static_cast<long long>(acknowledged.size()));
    }

    void anImportIsWholeOrNotAtAll_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::newRow("local tables") << false;
        QTest::newRow("synced tables") << true;
    }
    void anImportIsWholeOrNotAtAll()
    {
        QFETCH(bool, synced);
        const QString path = m_dir.filePath(synced ? QStringLiteral("import-synced.db") : QStringLiteral("import.db"));
        const QString files[] = {m_dir.filePath(QStringLiteral("old.json")),
                                 m_dir.filePath(QStringLiteral("new.json"))};
        writeExportFile(files[0],
                        largeLibraryFile(kOldLibrary, 12, LibraryFileForm::asExported, QStringLiteral("old")));
        writeExportFile(files[1],
                        largeLibraryFile(kNewLibrary, 12, LibraryFileForm::asExported, QStringLiteral("new")));
        {
            ImportStore s(path, synced);
            runTask(replaceLibraryWithImport(
                parseLibraryFile(largeLibraryFile(kOldLibrary, 12, LibraryFileForm::asExported, QStringLiteral("old"))),
                *s.store.db, s.service, s.prefs));
        }
        const int kills = envNumber("BRINDLEWICK_CRASH_KILLS", kDefaultKills);
        const auto seed =
            quint32(envNumber("BRINDLEWICK_CRASH_SEED", int(QRandomGenerator::global()->generate() >> 1)));
        qInfo("%d kills, BRINDLEWICK_CRASH_SEED=%u", kills, seed);
        QRandomGenerator random(seed);
        // Which library is in place: 0 the old one, 1 the new one.
        int current = 0;
        int completed = 0;
        int cutShort = 0;
        for (int round = 0; round < kills; ++round) {
            const int next = 1 - current;
            QProcess importer;
            importer.start(QCoreApplication::applicationFilePath(),
                           {kImporterFlag, path, files[next], synced ? QStringLiteral("1") : QStringLiteral("0")});
            QVERIFY(importer.waitForStarted());
            // Most kills land inside the write; the others anywhere before it.
            if (round % 3 != 2)
                QVERIFY(QTest::qWaitFor([&] { return importer.canReadLine() || importer.state() != QProcess::Running; },
                                        kWaitMs));
            QTest::qWait(int(random.bounded(kMaxImportPauseMs)));
            // An import may end before the kill: then it must have said so.
            if (importer.state() != QProcess::NotRunning) {
                importer.kill();
                QVERIFY(importer.waitForFinished(kWaitMs));
            }
            const QByteArray out = importer.readAllStandardOutput();
            QVERIFY2(importer.exitStatus() == QProcess::CrashExit || out.contains("done"),
                     importer.readAllStandardError().constData());

            ImportStore s(path, synced);
            const QString table = s.table(synced);
            const QString mine = QStringLiteral("user_id = '%1'").arg(s.user());
            const SqlRow counts =
                s.store.db
                    ->select(QStringLiteral("SELECT count(*), count(DISTINCT origin_id), "
                                            "sum(origin_id LIKE 'old-%'), sum(origin_id LIKE 'new-%') "
                                            "FROM \"%1\" WHERE %2")
                                 .arg(table, mine))
                    .front();
            const qint64 rows = counts.at(0).toInteger().value_or(0);
            // Each row once, and only one library's rows.
            QCOMPARE(counts.at(1).toInteger().value_or(0), rows);
            const qint64 oldRows = counts.at(2).toInteger().value_or(0);
            const qint64 newRows = counts.at(3).toInteger().value_or(0);
            const bool wasOld = oldRows == kOldLibrary && newRows == 0 && rows == kOldLibrary;
            const bool wasNew = newRows == kNewLibrary && oldRows == 0 && rows == kNewLibrary;
            const int inPlace = current == 0 ? (wasOld ? 0 : wasNew ? 1 : -1) : (wasNew ? 1 : wasOld ? 0 : -1);
            QVERIFY2(
                inPlace >= 0,
                qPrintable(QStringLiteral("round %1: %2 old and %3 new rows").arg(round).arg(oldRows).arg(newRows)));
            // An import that said it was done is there.
            if (out.contains("done"))
                QCOMPARE(inPlace, next);
            (inPlace == next ? completed : cutShort)++;
            current = inPlace;
            QCOMPARE(s.store.db
                         ->select(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2")
                                      .arg(synced ? db::PromptCategoriesTable::tableName()
                                                  : db::PromptCategoriesLocalTable::tableName(),
                                           mine))
                         .front()
                         .at(0)
                         .toInteger()
                         .value_or(0),
                     qint64(12));
            const SqlRows check = s.store.db->select(QStringLiteral("PRAGMA integrity_check"));
            QCOMPARE(check.front().at(0).toText(), QStringLiteral("ok"));
        }
        qInfo("%d imports completed, %d cut short", completed, cutShort);
    }
};

int main(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], kWriterFlag) == 0)
        return runWriter(argc, argv);
    if (argc > 4 && qstrcmp(argv[1], kImporterFlag) == 0)
        return runImporter(argc, argv);
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
