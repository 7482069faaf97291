// Store writes survive a process that dies at any moment. The test program
// starts itself again as a writer that opens the database (with the real
// sync core), writes prompts and categories one batch at a time and prints
// each one's id once its commit has resolved. The test kills the writer
// with SIGKILL after a random pause, opens the database again, and checks
// that every printed write is there and that SQLite finds the file sound.
//
// A few kills run by default; BRINDLEWICK_CRASH_KILLS asks for more, and
// BRINDLEWICK_CRASH_SEED repeats the pauses of an earlier run.

#include "storefixture.h"

#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kWriterFlag[] = "--writer";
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
};

int main(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], kWriterFlag) == 0)
        return runWriter(argc, argv);
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
