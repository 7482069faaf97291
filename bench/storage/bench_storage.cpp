// Storage figures: raw SQLite inserts into a plain table beside the app's
// batch upsert through the synced views with the sync core loaded, and the
// latency from a committed single-row edit to a watch query's delivery.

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

#include <algorithm>
#include <cstdio>

using namespace db;

namespace {

constexpr int kRows = 10000;
constexpr int kEdits = 100;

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

} // namespace

static int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    {
        // Reference: a plain table, one transaction, prepared statement.
        auto conn = SqliteConnection::open(dir.filePath(QStringLiteral("raw.db")));
        conn->executeScript(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY, user_id TEXT, origin_id TEXT, category_id TEXT, "
                                           "title TEXT, prompt TEXT, created_at TEXT, updated_at TEXT, deleted_at TEXT, "
                                           "sort_order REAL, last_modified_by TEXT)"));
        const DateTime now = nowUtc();
        QElapsedTimer timer;
        timer.start();
        conn->executeScript(QStringLiteral("BEGIN"));
        for (int i = 0; i < kRows; ++i) {
            const Statement s = insertStatement(QStringLiteral("t"), prompt(i, now).columnValues());
            conn->execute(s.sql, s.params);
        }
        conn->executeScript(QStringLiteral("COMMIT"));
        figure("raw_sqlite_inserts_per_second", kRows / (timer.nsecsElapsed() / 1e9), "rows/s");
    }

    auto sync = SyncDatabase::create(dir.filePath(QStringLiteral("brindle_wick.db")), logging::logger(QStringLiteral("PowerSync")));
    AppDatabase db(*sync);
    runTask(db.ensureOpen());
    {
        const DateTime now = nowUtc();
        QList<PromptEntriesCompanion> companions;
        for (int i = 0; i < kRows; ++i)
            companions << prompt(i, now);
        Batch batch;
        addUpsertStatements<PromptEntriesTable>(batch, companions);
        QElapsedTimer timer;
        timer.start();
        runTask(db.run(std::move(batch)));
        figure("store_batch_upsert_per_second", kRows / (timer.nsecsElapsed() / 1e9), "rows/s");
        figure("store_upload_entries", double(sync->uploadQueueStats().count), "entries");
    }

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
