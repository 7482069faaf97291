// Storage figures: the app's batch upsert of 10,000 prompts through the
// synced views with the sync core loaded, beside a bare C loop inserting the
// same rows through the same views, and the latency from a committed
// single-row edit to a watch query's delivery.

#include "../benchmain.h"
#include "core/log.h"
#include "data/appdatabase.h"
#include "data/watchquery.h"
#include "data/writeprimitives.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace db;

namespace {

constexpr int kRows = 10000;
constexpr int kEdits = 100;
constexpr int kRounds = 5;

void figure(const char *name, double value, const char *unit) { std::printf("%s: %.1f %s\n", name, value, unit); }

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

static int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    logging::setRootLevel(logging::kWarning);
    QTemporaryDir dir;

    const DateTime now = nowUtc();
    QList<PromptEntriesCompanion> companions;
    for (int i = 0; i < kRows; ++i)
        companions << prompt(i, now);

    // Rounds alternate between the two on fresh files; the best of each
    // counts, which is the least disturbed by the machine's other work.
    double bare = 1e9;
    double store = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        {
            const QString path = dir.filePath(QStringLiteral("bare%1.db").arg(round));
            FreshDatabase f = freshDatabase(path);
            bare = std::min(bare, bareLoopSeconds(path, companions));
        }
        FreshDatabase f = freshDatabase(dir.filePath(QStringLiteral("store%1.db").arg(round)));
        store = std::min(store, storeSeconds(*f.db, companions));
        if (f.sync->uploadQueueStats().count != kRows) {
            std::fprintf(stderr, "bench_storage: %lld upload entries for %d rows\n",
                         qlonglong(f.sync->uploadQueueStats().count), kRows);
            return 1;
        }
    }
    figure("bare_loop_view_inserts_per_second", kRows / bare, "rows/s");
    figure("store_batch_upsert_per_second", kRows / store, "rows/s");
    std::printf("store_batch_upsert_ratio_to_bare_loop: %.2f x\n", bare / store);

    auto sync = SyncDatabase::create(dir.filePath(QStringLiteral("brindle_wick.db")), logging::logger(QStringLiteral("PowerSync")));
    AppDatabase db(*sync);
    runTask(db.ensureOpen());
    storeSeconds(db, companions);
    {
        WatchQuery *watch = db.watch(QStringLiteral("SELECT id, title FROM prompt_entries WHERE id = 'p0'"), {},
                                     {QStringLiteral("prompt_entries")}, &app);
        QEventLoop loop;
        QElapsedTimer timer;
        qint64 committedAt = 0;
        QList<double> latencies;
        QObject::connect(watch, &WatchQuery::updated, &app, [&](const SqlRows &) {
            if (committedAt)
                latencies << (timer.nsecsElapsed() - committedAt) / 1e6;
            loop.quit();
        });
        watch->start();
        loop.exec(); // first result
        timer.start();
        for (int i = 0; i < kEdits; ++i) {
            PromptEntriesCompanion edit;
            edit.id = QStringLiteral("p0");
            edit.title = QStringLiteral("Edited %1").arg(i);
            Batch batch;
            batch.upsert<PromptEntriesTable>(edit.withTimestamps({}, nowUtc()));
            runTask(db.run(std::move(batch)));
            committedAt = timer.nsecsElapsed();
            loop.exec();
            committedAt = 0;
        }
        std::sort(latencies.begin(), latencies.end());
        figure("commit_to_watch_median_latency", latencies.isEmpty() ? -1 : latencies[latencies.size() / 2], "ms");
    }
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
