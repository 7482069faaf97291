// The sync client end to end over loopback HTTP, in rounds that alternate each figure with its reference: the
// initial sync of 10,000 rows into a fresh database through the worker, the stream, the core and the worker's
// connections (operations per second), beside the server-to-core figure of the same rows fed straight into the
// core on a connection of its own; and the upload of 1,000 local edits through the connector and the guarded
// procedures (edits per second), beside the same patch calls made directly.
#include "../benchmain.h"
#include "../rounds.h"
#include "core/log.h"
#include "sync/syncclient.h"
#include "sync/syncconnectionmanager.h"
#include "sync/syncdatabase.h"
#include "sync/syncschema.h"
#include "synccoreclient.h"
#include "testbackend.h"
#include "testconnector.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

namespace {
constexpr int kRows = 10000;
constexpr int kRowsPerUpload = 500;
constexpr int kEdits = 1000;
constexpr int kRounds = 5;
constexpr int kPollMs = 2;
constexpr int kWaitLimitMs = 300000;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point began)
{
    return std::chrono::duration<double>(Clock::now() - began).count();
}

QCoro::Task<void> settle(QCoro::Task<void> task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

void run(QCoro::Task<void> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    settle(std::move(task), error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// Runs the event loop until the condition holds; false after the limit.
bool waitUntil(const std::function<bool()> &condition)
{
    const auto began = Clock::now();
    while (!condition()) {
        if (secondsSince(began) * 1000 > kWaitLimitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QJsonObject row(int i, const QString &userId)
{
    const QString id = QString("bench-%1").arg(i, 5, 10, QChar('0'));
    return QJsonObject{{"id", id},
                       {"user_id", userId},
                       {"origin_id", id},
                       {"category_id", "c1"},
                       {"title", "Prompt " + id},
                       {"prompt", "Write a short summary of [text] in [lang]."},
                       {"created_at", "2025-01-31T12:34:56.789Z"},
                       {"updated_at", "2025-01-31T12:34:56.789Z"},
                       {"sort_order", double(i)},
                       {"last_modified_by", "bench"}};
}

// Runs the event loop until the published status satisfies the condition; false after the limit. Woken by
// each status the client publishes, so the figure carries no polling interval.
bool waitForStatus(SyncDatabase &db, const std::function<bool(const SyncStatus &)> &condition)
{
    SyncConnectionManager *manager = db.connectionManager();
    if (condition(manager->currentStatus()))
        return true;
    QEventLoop loop;
    bool met = false;
    const QMetaObject::Connection watching =
        QObject::connect(manager, &SyncConnectionManager::statusChanged, &loop, [&](const SyncStatus &status) {
            if (condition(status)) {
                met = true;
                loop.quit();
            }
        });
    QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(watching);
    return met;
}

qint64 count(SyncDatabase &db, const char *sql)
{
    return db.pool().readOne(QString::fromLatin1(sql))->at(0).toInteger().value_or(-1);
}
} // namespace

static int benchMain(int argc, char **argv)
{
    if (!std::getenv("BRINDLEWICK_SYNC_CORE"))
        setenv("BRINDLEWICK_SYNC_CORE", BW_SYNC_CORE_DEFAULT, 1);
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("BW_BENCH_LOG"))
        logging::onRecord(logging::printLogRecord);
    else
        logging::silenceLogging();
    std::string error;
    if (!SyncCoreClient::registerCore(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TestBackend backend;
    if (!backend.isRunning()) {
        std::fprintf(stderr, "server did not start: %s\n", backend.error().c_str());
        return 1;
    }
    const QJsonObject session = backend.signUp("bench-client@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    const QString userId = session.value("user").toObject().value("id").toString();
    for (int start = 0; start < kRows; start += kRowsPerUpload) {
        QJsonArray rows;
        for (int i = start; i < start + kRowsPerUpload; ++i)
            rows.append(row(i, userId));
        if (backend.call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded", QJsonObject{{"rows", rows}}, token)
                .status
            != 200) {
            std::fprintf(stderr, "server write failed\n");
            return 1;
        }
    }

    // The server-to-core figure: the same rows fed straight into the core, on a file kept as the app keeps
    // its own (WAL, synchronous NORMAL) and with the app's schema. With SQLite's defaults every line's commit
    // waits for the disk, and the figure measures the disk; without the app's indexes the core writes
    // none of the four index entries per row that the client's core writes when it applies the checkpoint.
    const std::string appSchema = appSyncSchema().toJsonText().toStdString();
    const auto direct = [&] {
        SyncCoreClient core(SyncCoreClient::Journal::appSettings, appSchema);
        const auto began = Clock::now();
        const auto result = core.sync(backend.port(), token, true, [](const QJsonArray &instructions) {
            for (const auto &item : instructions)
                if (item.toObject().contains("DidCompleteSync"))
                    return false;
            return true;
        });
        const double seconds = secondsSince(began);
        if (!result.completedSync) {
            std::fprintf(stderr, "reference sync did not complete: %s\n", result.error.c_str());
            std::exit(1);
        }
        return seconds;
    };
    const auto connector = std::make_shared<TestConnector>(QString::fromStdString(backend.baseUrl()),
                                                           QString::fromStdString(backend.publishableKey()),
                                                           QString::fromStdString(token), userId);
    // The client's initial sync into a fresh database, from connect until the status says it has synced.
    const auto client = [&] {
        QTemporaryDir dir;
        auto db = SyncDatabase::create(dir.filePath("bench.db"), logging::logger("PowerSync"));
        run(db->waitForInit());
        SyncClient sync(*db);
        const auto began = Clock::now();
        run(sync.connect(connector));
        const bool synced =
            waitForStatus(*db, [](const SyncStatus &s) { return s.hasSynced.value_or(false) && !s.downloading; });
        const double seconds = secondsSince(began);
        run(sync.disconnect());
        if (!synced || count(*db, "SELECT count(*) FROM prompt_entries") != kRows) {
            std::fprintf(stderr, "client sync did not complete\n");
            std::exit(1);
        }
        return seconds;
    };
    const Rounds sync = alternateRounds(kRounds, direct, client);
    const auto opsPerSecond = [](const Samples &seconds, int ops) {
        Samples out;
        for (double v : seconds.values)
            out.add(v > 0 ? ops / v : 0);
        return out;
    };
    // Speeds, so that a ratio above 1 means faster than the reference.
    const auto speeds = [&](const Rounds &seconds, int ops) {
        Rounds r;
        r.reference = opsPerSecond(seconds.reference, ops);
        r.subject = opsPerSecond(seconds.subject, ops);
        for (double v : seconds.ratio.values)
            r.ratio.add(v > 0 ? 1 / v : 0);
        return r;
    };
    const Rounds syncSpeeds = speeds(sync, kRows);
    std::printf("client_initial_sync_rows: %d rows\n", kRows);
    printFigure("server_to_core_initial_sync_ops_per_second", syncSpeeds.reference, "ops/s");
    printFigure("client_initial_sync_ops_per_second", syncSpeeds.subject, "ops/s");
    printFigure("client_initial_sync_seconds", sync.subject, "s");
    printRatio("client_initial_sync_ratio_to_server_to_core", syncSpeeds);

    // 1,000 local edits, one transaction each, uploaded while connected, beside the same patch calls made
    // directly, one row per call. The client is connected (and caught up) only for its own rounds, so the
    // server streams nothing to it while the reference runs.
    QTemporaryDir dir;
    auto db = SyncDatabase::create(dir.filePath("bench.db"), logging::logger("PowerSync"));
    run(db->waitForInit());
    SyncClient uploading(*db);
    int round = 0;
    const auto upload = [&] {
        run(uploading.connect(connector));
        if (!waitUntil([&] {
                const SyncStatus &s = db->connectionManager()->currentStatus();
                return s.connected && s.hasSynced.value_or(false) && !s.downloading;
            })) {
            std::fprintf(stderr, "client sync did not complete\n");
            std::exit(1);
        }
        const int before = connector->uploadedTransactions;
        ++round;
        const auto began = Clock::now();
        for (int i = 0; i < kEdits; ++i) {
            const QString id = QString("bench-%1").arg(i, 5, 10, QChar('0'));
            std::function<void(SqliteConnection &)> edit = [&id, i, r = round](SqliteConnection &c) {
                c.execute(
                    QStringLiteral("UPDATE prompt_entries SET title = ?, updated_at = ? WHERE id = ?"),
                    {QStringLiteral("Edited %1 %2").arg(r).arg(i), QStringLiteral("2025-03-01T00:00:00.000Z"), id});
            };
            run(db->pool().writeTransaction(std::move(edit)));
        }
        const bool uploaded = waitUntil(
            [&] { return connector->uploadedTransactions >= before + kEdits && db->uploadQueueStats().count == 0; });
        const double seconds = secondsSince(began);
        run(uploading.disconnect());
        if (!uploaded) {
            std::fprintf(stderr, "upload did not complete\n");
            std::exit(1);
        }
        return seconds;
    };
    const auto patch = [&] {
        const auto began = Clock::now();
        for (int i = 0; i < kEdits; ++i) {
            const QString id = QString("bench-%1").arg(i, 5, 10, QChar('0'));
            const QJsonArray rows{
                QJsonObject{{"id", id}, {"title", "Direct"}, {"updated_at", "2025-04-01T00:00:00.000Z"}}};
            if (backend.call("POST", "/rest/v1/rpc/patch_prompt_entries_guarded", QJsonObject{{"rows", rows}}, token)
                    .status
                != 200) {
                std::fprintf(stderr, "direct patch failed\n");
                std::exit(1);
            }
        }
        return secondsSince(began);
    };
    const Rounds uploads = alternateRounds(kRounds, patch, upload);
    const Rounds uploadSpeeds = speeds(uploads, kEdits);
    std::printf("client_upload_edits: %d edits\n", kEdits);
    printFigure("server_direct_patch_calls_per_second", uploadSpeeds.reference, "edits/s");
    printFigure("client_upload_edits_per_second", uploadSpeeds.subject, "edits/s");
    printRatio("client_upload_ratio_to_direct_patch_calls", uploadSpeeds);
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
