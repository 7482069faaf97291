// Store figures: the time from a committed upsert to the prompt list's new
// state with 10,000 prompts in the library, beside the bare watch query's
// delivery of the same rows, in rounds that alternate the two (each round
// the median of its edits, with only its own watcher alive); and the rows a
// reorder of 1,000 prompts writes when it moves one item; and seeding an
// empty library of 10,000 and of 30,000 prompts through the store's batch
// command (upsertPrompts, the path a user's import of many prompts takes)
// in alternating rounds, whose ratio is 3 when it grows linearly. Edits are spaced
// as a user's are, beyond the window in which commit notices are merged (a
// burst waits for its end).

#include "../benchmain.h"
#include "../rounds.h"
#include "account/powersyncservice.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "data/promptsprovider.h"
#include "data/writeprimitives.h"
#include "settings/settingssource.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace db;

namespace {

constexpr int kLibrary = 10000;
constexpr int kRounds = 5;
constexpr int kEditsPerRound = 5;
constexpr int kSeedSmall = 10000;
constexpr int kSeedLarge = 30000;
constexpr int kReordered = 1000;
constexpr int kMovedFrom = 500;
constexpr int kWaitMs = 30000;
constexpr int kEditSpacingMs = 3 * NoticeThrottle::kWindowMs;

class FixedSettings final : public SettingsSource {
public:
    SettingsState current() const override { return {}; }
};

void count(const char *name, qint64 value, const char *unit)
{
    std::printf("%s: %lld %s\n", name, qlonglong(value), unit);
}

template <class Pred>
void waitFor(Pred pred)
{
    if (!QTest::qWaitFor(pred, kWaitMs)) {
        std::fprintf(stderr, "bench_store: timed out waiting for the store\n");
        std::exit(1);
    }
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Table>
void seed(AppDatabase &db, const QString &userId, int count)
{
    const DateTime now = nowUtc();
    QList<typename Table::Companion> rows;
    for (int i = 0; i < count; ++i) {
        typename Table::Companion c;
        c.id = QStringLiteral("p%1").arg(i);
        c.userId = userId;
        c.originId = QStringLiteral("p%1").arg(i);
        c.categoryId = QStringLiteral("c%1").arg(i % 12);
        c.title = QStringLiteral("Prompt number %1").arg(i);
        c.prompt
            = QStringLiteral("Write a short text about [topic] in the style of [style:dropdown|formal|casual] (%1)")
                  .arg(i);
        c.sortOrder = double(i);
        rows << c.withTimestamps(now, now);
    }
    Batch batch;
    addUpsertStatements<Table>(batch, rows);
    runTask(db.run(std::move(batch)));
}

} // namespace

static int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    logging::setRootLevel(logging::kWarning);
    QTemporaryDir dir;
    auto sync = SyncDatabase::create(dir.filePath(QStringLiteral("brindle_wick.db")),
                                     logging::logger(QStringLiteral("PowerSync")));
    AppDatabase db(*sync);
    runTask(db.ensureOpen());
    PreferencesService prefs(dir.filePath(QStringLiteral("prefs.json")));
    PowerSyncService service(*sync, prefs);
    FixedSettings settings;
    const QString device = getOrCreateDeviceId(prefs);
    seed<PromptEntriesLocalTable>(db, device, kLibrary);

    QElapsedTimer clock;
    clock.start();
    qint64 committedAt = 0;
    // The commit notice of any connection, before the watch's throttle (the raw notice goes out
    // before the mapped one the store follows).
    QObject::connect(&sync->hub(), &UpdateHub::rawNotice, [&] {
        if (!committedAt)
            committedAt = clock.nsecsElapsed();
    });

    int edit = 0;
    // Reference: the bare watch query of the same rows, re-run after a commit.
    const auto bareWatch = [&] {
        QList<double> latencies;
        const Statement s
            = selectStatement(PromptEntriesLocalTable::tableName(), {QStringLiteral("user_id = ?"), {device}},
                              QStringLiteral("sort_order, created_at, id"));
        WatchQuery *watch = db.watch(s.sql, s.params, {PromptEntriesLocalTable::tableName()}, &app);
        qint64 deliveredAt = 0;
        QObject::connect(watch, &WatchQuery::updated, [&](const SqlRows &) { deliveredAt = clock.nsecsElapsed(); });
        watch->start();
        waitFor([&] { return deliveredAt != 0; });
        for (int i = 0; i < kEditsPerRound; ++i) {
            QTest::qWait(kEditSpacingMs);
            deliveredAt = 0;
            committedAt = 0;
            Batch change;
            PromptEntriesLocalCompanion c;
            c.title = QStringLiteral("Raw edit %1").arg(edit++);
            change.update<PromptEntriesLocalTable>(c, whereIdEquals(QStringLiteral("p7")));
            runTask(db.run(std::move(change)));
            waitFor([&] { return deliveredAt != 0; });
            latencies << (deliveredAt - committedAt) / 1e6;
        }
        watch->stop();
        delete watch;
        return median(latencies);
    };
    const auto storeUpsert = [&] {
        PromptsProvider prompts(prefs, db, service, settings);
        waitFor([&] { return prompts.state().prompts.size() == kLibrary; });
        qint64 publishedAt = 0;
        QObject::connect(&prompts, &PromptsProvider::stateChanged, [&] { publishedAt = clock.nsecsElapsed(); });
        QList<double> latencies;
        for (int i = 0; i < kEditsPerRound; ++i) {
            QTest::qWait(kEditSpacingMs);
            model::PromptEntry edited = prompts.state().prompts.at(42);
            edited.title = QStringLiteral("Edited %1").arg(edit++);
            publishedAt = 0;
            committedAt = 0;
            runTask(prompts.upsertPrompt(edited, true, true));
            waitFor([&] { return publishedAt != 0; });
            latencies << (publishedAt - committedAt) / 1e6;
        }
        return median(latencies);
    };
    const Rounds upserts = alternateRounds(kRounds, bareWatch, storeUpsert);
    printFigure("watch_query_delivery_10000_rows_ms", upserts.reference, "ms");
    printFigure("store_upsert_to_list_state_10000_prompts_ms", upserts.subject, "ms");
    printRatio("store_upsert_to_list_state_vs_bare_watch", upserts);

    {
        // Seeding through the store command on a fresh file each round, until the list holds every row.
        int seeded = 0;
        const auto seedCommand = [&](int n) {
            const QString path = dir.filePath(QStringLiteral("seed%1.db").arg(seeded++));
            auto seedSync = SyncDatabase::create(path, logging::logger(QStringLiteral("PowerSync")));
            AppDatabase seedDb(*seedSync);
            runTask(seedDb.ensureOpen());
            PreferencesService seedPrefs(dir.filePath(QStringLiteral("seed%1.json").arg(seeded)));
            PowerSyncService seedService(*seedSync, seedPrefs);
            PromptsProvider prompts(seedPrefs, seedDb, seedService, settings);
            QList<model::PromptEntry> records;
            const DateTime now = nowUtc();
            for (int i = 0; i < n; ++i) {
                const QString id = QStringLiteral("s%1").arg(i);
                records.append({id, id, QStringLiteral("Prompt %1").arg(i),
                                QStringLiteral("Write a short text about [topic] in the style of [style] (%1)").arg(i),
                                QStringLiteral("c%1").arg(i % 12), now, std::nullopt});
            }
            QElapsedTimer timer;
            timer.start();
            runTask(prompts.upsertPrompts(records, false, false));
            waitFor([&] { return prompts.state().prompts.size() == n; });
            return timer.nsecsElapsed() / 1e9;
        };
        const Rounds seeding = alternateRounds(
            kRounds, [&] { return seedCommand(kSeedSmall); }, [&] { return seedCommand(kSeedLarge); });
        printFigure("store_upsert_prompts_command_10000_seconds", seeding.reference, "s");
        printFigure("store_upsert_prompts_command_30000_seconds", seeding.subject, "s");
        printRatio("store_upsert_prompts_command_30000_over_10000", seeding);
    }

    {
        // The synced table, where every row written is one upload entry.
        prefs.setString(QStringLiteral("active_user_id"), QStringLiteral("bench-user-0000"));
        service.setSyncAllowed(true);
        service.setSignedIn(true);
        seed<PromptEntriesTable>(db, QStringLiteral("bench-user-0000"), kReordered);
        PromptsProvider prompts(prefs, db, service, settings);
        waitFor([&] { return prompts.state().prompts.size() == kReordered; });
        QStringList order;
        for (const auto &p : prompts.state().prompts)
            order << p.id;
        order.move(kMovedFrom, 0);
        const qint64 before = sync->uploadQueueStats().count;
        runTask(prompts.reorderPrompts(order));
        count("reorder_1000_prompts_rows_in_list", kReordered, "rows");
        count("reorder_1000_prompts_move_one_item_rows_written", sync->uploadQueueStats().count - before, "rows");
    }
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
