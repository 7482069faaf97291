// Storage figures, each from rounds that alternate on fresh files: the
// app's batch upsert of 10,000 prompts through the synced views with the
// sync core loaded, beside a bare C loop inserting the same rows through
// the same views with the same SQLite and core on a connection of its own;
// the batch upsert of 100,000 prompts beside that of 10,000 (linear growth
// gives 10) and beside the bare loop of 100,000; and the latency from a
// committed single-row edit to a watch query's delivery.

#include "../benchmain.h"
#include "../rounds.h"
#include "core/log.h"
#include "data/appdatabase.h"
#include "data/watchquery.h"
#include "data/writeprimitives.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace db;

namespace {

constexpr int kRows = 10000;
constexpr int kLargeRows = 100000;
constexpr int kEdits = 100;
constexpr int kRounds = 5;
constexpr int kLatencyRounds = 5;

PromptEntriesCompanion prompt(int i, const DateTime &now)
{
    PromptEntriesCompanion c;
    c.id = QStringLiteral("p%1").arg(i);
    c.userId = QStringLiteral("u1");
    c.originId = QStringLiteral("p%1").arg(i);
    c.categoryId = QStringLiteral("c%1").arg(i % 12);
    c.title = QStringLiteral("Prompt number %1").arg(i);
    c.prompt = QStringLiteral("Write a short text about [topic] in the style of [style:dropdown|formal|casual] (%1)").arg(i);
    c.sortOrder = double(i);
    c.lastModifiedBy = std::optional<QString>(QStringLiteral("device"));
    return c.withTimestamps(now, now);
}

// The rows as a bare C program holds them: UTF-8 texts and doubles.
struct CRow {
    std::vector<QByteArray> texts; // per column; null for NULL
    std::vector<double> reals;     // per column, used where isReal
    std::vector<bool> isReal;
};

// A fresh database file with the app's tables (the synced views over the
// core's tables), ready for writes.
struct FreshDatabase {
    std::unique_ptr<SyncDatabase> sync;
    std::unique_ptr<AppDatabase> db;
};

FreshDatabase freshDatabase(const QString &path)
{
    FreshDatabase f;
    f.sync = SyncDatabase::create(path, logging::logger(QStringLiteral("PowerSync")));
    f.db = std::make_unique<AppDatabase>(*f.sync);
    runTask(f.db->ensureOpen());
    return f;
}

// Reference: the same rows inserted through the same synced view with the
// sync core loaded, by a bare C loop on a connection of its own: one
// prepared statement re-bound per row, one transaction.
double bareLoopSeconds(const QString &path, const QList<PromptEntriesCompanion> &companions)
{
    const ColumnValues shape = companions.front().columnValues();
    QByteArray sql = "INSERT INTO \"prompt_entries\" (";
    QByteArray marks;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        sql += (i ? ", \"" : "\"") + shape[i].first.toUtf8() + '"';
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ')';
    std::vector<CRow> rows;
    rows.reserve(std::size_t(companions.size()));
    for (const auto &c : companions) {
        CRow r;
        for (const auto &[name, value] : c.columnValues()) {
            r.isReal.push_back(value.isReal());
            r.reals.push_back(value.isReal() ? value.real() : 0.0);
            r.texts.push_back(value.isText() ? value.text().toUtf8() : QByteArray());
        }
        rows.push_back(std::move(r));
    }

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        std::fprintf(stderr, "bench_storage: cannot open %s\n", qPrintable(path));
        std::exit(2);
    }
    sqlite3_exec(db, "PRAGMA busy_timeout = 30000; PRAGMA synchronous = NORMAL; PRAGMA recursive_triggers = TRUE",
                 nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench_storage: %s\n", sqlite3_errmsg(db));
        std::exit(2);
    }
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const CRow &r : rows) {
        for (std::size_t i = 0; i < r.texts.size(); ++i) {
            const int n = int(i) + 1;
            if (r.isReal[i])
                sqlite3_bind_double(stmt, n, r.reals[i]);
            else if (r.texts[i].isNull())
                sqlite3_bind_null(stmt, n);
            else
                sqlite3_bind_text(stmt, n, r.texts[i].constData(), int(r.texts[i].size()), SQLITE_STATIC);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            std::fprintf(stderr, "bench_storage: %s\n", sqlite3_errmsg(db));
            std::exit(2);
        }
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return seconds;
}

double storeSeconds(AppDatabase &db, const QList<PromptEntriesCompanion> &companions)
{
    Batch batch;
    QElapsedTimer timer;
    timer.start();
    addUpsertStatements<PromptEntriesTable>(batch, companions);
    runTask(db.run(std::move(batch)));
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

// The rows per second of `rows` rows, from rounds of seconds.
Samples perSecond(const Samples &seconds, int rows)
{
    Samples out;
    for (double v : seconds.values)
        out.add(v > 0 ? rows / v : 0);
    return out;
}

// Rounds seeing the store's and the bare loop's speed as rows per second,
// whose ratio is store / bare (1 means as fast as the bare loop).
Rounds asSpeeds(const Rounds &seconds, int rows)
{
    Rounds r;
    r.reference = perSecond(seconds.reference, rows);
    r.subject = perSecond(seconds.subject, rows);
    for (std::size_t i = 0; i < seconds.ratio.values.size(); ++i)
        r.ratio.add(seconds.ratio.values[i] > 0 ? 1 / seconds.ratio.values[i] : 0);
    return r;
}

static int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    logging::setRootLevel(logging::kWarning);
    QTemporaryDir dir;

    const DateTime now = nowUtc();
    QList<PromptEntriesCompanion> large;
    for (int i = 0; i < kLargeRows; ++i)
        large << prompt(i, now);
    const QList<PromptEntriesCompanion> small = large.mid(0, kRows);

    int files = 0;
    bool queueOk = true;
    const auto bare = [&](const QList<PromptEntriesCompanion> &rows) {
        const QString path = dir.filePath(QStringLiteral("bare%1.db").arg(files++));
        FreshDatabase f = freshDatabase(path);
        const double seconds = bareLoopSeconds(path, rows);
        f = {};
        QFile::remove(path);
        return seconds;
    };
    const auto store = [&](const QList<PromptEntriesCompanion> &rows) {
        const QString path = dir.filePath(QStringLiteral("store%1.db").arg(files++));
        double seconds = 0;
        {
            FreshDatabase f = freshDatabase(path);
            seconds = storeSeconds(*f.db, rows);
            queueOk = queueOk && f.sync->uploadQueueStats().count == rows.size();
        }
        QFile::remove(path);
        return seconds;
    };

    const Rounds seconds = alternateRounds(
        kRounds, [&] { return bare(small); }, [&] { return store(small); });
    const Rounds speeds = asSpeeds(seconds, kRows);
    printFigure("bare_loop_view_inserts_per_second", speeds.reference, "rows/s");
    printFigure("store_batch_upsert_per_second", speeds.subject, "rows/s");
    printRatio("store_batch_upsert_ratio_to_bare_loop", speeds);

    const Rounds growth = alternateRounds(
        kRounds, [&] { return store(small); }, [&] { return store(large); });
    printFigure("store_batch_upsert_10000_seconds", growth.reference, "s");
    printFigure("store_batch_upsert_100000_seconds", growth.subject, "s");
    printRatio("store_batch_upsert_100000_over_10000", growth);

    const Rounds largeSeconds = alternateRounds(
        kRounds, [&] { return bare(large); }, [&] { return store(large); });
    const Rounds largeSpeeds = asSpeeds(largeSeconds, kLargeRows);
    printFigure("bare_loop_view_inserts_100000_per_second", largeSpeeds.reference, "rows/s");
    printFigure("store_batch_upsert_100000_per_second", largeSpeeds.subject, "rows/s");
    printRatio("store_batch_upsert_100000_ratio_to_bare_loop", largeSpeeds);
    if (!queueOk) {
        std::fprintf(stderr, "bench_storage: the upload queue does not hold one entry per row\n");
        return 1;
    }

    auto sync = SyncDatabase::create(dir.filePath(QStringLiteral("brindle_wick.db")), logging::logger(QStringLiteral("PowerSync")));
    AppDatabase db(*sync);
    runTask(db.ensureOpen());
    storeSeconds(db, small);
    {
        WatchQuery *watch = db.watch(QStringLiteral("SELECT id, title FROM prompt_entries WHERE id = 'p0'"), {},
                                     {QStringLiteral("prompt_entries")}, &app);
        QEventLoop loop;
        QElapsedTimer timer;
        qint64 committedAt = 0;
        std::vector<double> latencies;
        QObject::connect(watch, &WatchQuery::updated, &app, [&](const SqlRows &) {
            if (committedAt)
                latencies.push_back((timer.nsecsElapsed() - committedAt) / 1e6);
            loop.quit();
        });
        watch->start();
        loop.exec(); // first result
        timer.start();
        // Each round's figure is the median of its edits.
        Samples rounds;
        int edit = 0;
        for (int round = 0; round < std::max(kLatencyRounds, kMinRounds); ++round) {
            latencies.clear();
            for (int i = 0; i < kEdits / kLatencyRounds; ++i) {
                PromptEntriesCompanion c;
                c.id = QStringLiteral("p0");
                c.title = QStringLiteral("Edited %1").arg(edit++);
                Batch batch;
                batch.upsert<PromptEntriesTable>(c.withTimestamps({}, nowUtc()));
                runTask(db.run(std::move(batch)));
                committedAt = timer.nsecsElapsed();
                loop.exec();
                committedAt = 0;
            }
            Samples edits;
            for (double v : latencies)
                edits.add(v);
            rounds.add(edits.median());
        }
        printFigure("commit_to_watch_median_latency", rounds, "ms");
    }
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
