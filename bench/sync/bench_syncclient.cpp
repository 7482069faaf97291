// The sync client end to end over loopback HTTP: the initial sync of 10,000 rows through the worker, the stream,
// the core and the worker's connections (operations per second), beside the server-to-core figure of the same
// rows fed straight into the core; and the upload of 1,000 local edits through the connector and the guarded
// procedures (edits per second), beside the same patch calls made directly.
#include "../benchmain.h"
#include "core/log.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"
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

    // The server-to-core figure: the same rows fed straight into the core.
    double directSeconds = 0;
    {
        SyncCoreClient core;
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
            return 1;
        }
        std::printf("server_to_core_initial_sync_ops_per_second: %.0f ops/s\n", kRows / seconds);
        directSeconds = seconds;
    }

    QTemporaryDir dir;
    auto db = SyncDatabase::create(dir.filePath("bench.db"), logging::logger("PowerSync"));
    run(db->waitForInit());
    auto connector = std::make_shared<TestConnector>(QString::fromStdString(backend.baseUrl()),
                                                     QString::fromStdString(backend.publishableKey()),
                                                     QString::fromStdString(token), userId);
    SyncClient client(*db);
    const auto syncBegan = Clock::now();
    run(client.connect(connector));
    const bool synced = waitUntil([&] {
        const SyncStatus &s = db->connectionManager()->currentStatus();
        return s.hasSynced.value_or(false) && !s.downloading;
    });
    const double syncSeconds = secondsSince(syncBegan);
    if (!synced || count(*db, "SELECT count(*) FROM prompt_entries") != kRows) {
        std::fprintf(stderr, "client sync did not complete\n");
        return 1;
    }
    std::printf("client_initial_sync_rows: %d rows\n", kRows);
    std::printf("client_initial_sync_seconds: %.3f s\n", syncSeconds);
    std::printf("client_initial_sync_ops_per_second: %.0f ops/s\n", kRows / syncSeconds);
    std::printf("client_initial_sync_ratio_to_server_to_core: %.2f x\n", directSeconds / syncSeconds);

    // 1,000 local edits, one transaction each, uploaded while connected.
    const auto uploadBegan = Clock::now();
    for (int i = 0; i < kEdits; ++i) {
        const QString id = QString("bench-%1").arg(i, 5, 10, QChar('0'));
        std::function<void(SqliteConnection &)> edit = [&id, i](SqliteConnection &c) {
            c.execute(QStringLiteral("UPDATE prompt_entries SET title = ?, updated_at = ? WHERE id = ?"),
                      {QStringLiteral("Edited %1").arg(i), QStringLiteral("2025-03-01T00:00:00.000Z"), id});
        };
        run(db->pool().writeTransaction(std::move(edit)));
    }
    const bool uploaded =
        waitUntil([&] { return connector->uploadedTransactions >= kEdits && db->uploadQueueStats().count == 0; });
    const double uploadSeconds = secondsSince(uploadBegan);
    run(client.disconnect());
    if (!uploaded) {
        std::fprintf(stderr, "upload did not complete\n");
        return 1;
    }
    std::printf("client_upload_edits: %d edits\n", kEdits);
    std::printf("client_upload_edits_per_second: %.0f edits/s\n", kEdits / uploadSeconds);

    // The same patch calls made directly, one row per call.
    const auto directBegan = Clock::now();
    for (int i = 0; i < kEdits; ++i) {
        const QString id = QString("bench-%1").arg(i, 5, 10, QChar('0'));
        const QJsonArray rows{QJsonObject{{"id", id}, {"title", "Direct"}, {"updated_at", "2025-04-01T00:00:00.000Z"}}};
        if (backend.call("POST", "/rest/v1/rpc/patch_prompt_entries_guarded", QJsonObject{{"rows", rows}}, token).status
            != 200) {
            std::fprintf(stderr, "direct patch failed\n");
            return 1;
        }
    }
    const double directPatchSeconds = secondsSince(directBegan);
    std::printf("server_direct_patch_calls_per_second: %.0f edits/s\n", kEdits / directPatchSeconds);
    std::printf("client_upload_ratio_to_direct_patch_calls: %.2f x\n", directPatchSeconds / uploadSeconds);
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
