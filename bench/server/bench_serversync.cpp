// Initial sync of 10,000 rows: the time from opening the stream until the core has applied the
// checkpoint, over BSON and over NDJSON in alternating rounds (NDJSON's ratio to BSON beside
// them), and PowerSync's published client throughput of 2,000 to 20,000 operations per second.
#include "../rounds.h"
#include "synccoreclient.h"
#include "testbackend.h"

#include <QJsonArray>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kRows = 10000;
// Has to divide kRows evenly, since the upload loop does not clamp its last batch: 10000 / 500
// gives 20 uploads, while 300 would send 34 batches, 10200 rows, and fail the exact count check
// after each sync.
constexpr int kRowsPerUpload = 500;
constexpr int kPublishedLow = 2000;
constexpr int kPublishedHigh = 20000;
constexpr int kRounds = 5;
} // namespace

// Uploads the rows once for a new user, then downloads the same rows in every timed round, so the
// rounds differ only in the wire format. Any failed step ends the run with code 1 before a figure
// is printed.
int main()
{
    // A value already in the environment wins over the built-in default.
    if (!std::getenv("BRINDLEWICK_SYNC_CORE"))
        setenv("BRINDLEWICK_SYNC_CORE", BW_SYNC_CORE_DEFAULT, 1);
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
    const QJsonObject session = backend.signUp("bench@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    const QString userId = session.value("user").toObject().value("id").toString();
    for (int start = 0; start < kRows; start += kRowsPerUpload) {
        QJsonArray rows;
        for (int i = start; i < start + kRowsPerUpload; ++i) {
            // Zero-padded to five digits, so row 7 is bench-00007.
            const QString id = QString("bench-%1").arg(i, 5, 10, QChar('0'));
            rows.append(QJsonObject{{"id", id}, {"user_id", userId}, {"origin_id", id}, {"category_id", "c1"},
                                    {"title", "Prompt " + id}, {"prompt", "Write a short summary of [text] in [lang]."},
                                    {"created_at", "2025-01-31T12:34:56.789Z"}, {"updated_at", "2025-01-31T12:34:56.789Z"},
                                    {"sort_order", double(i)}, {"last_modified_by", "bench"}});
        }
        if (backend.call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded", QJsonObject{{"rows", rows}}, token).status
            != 200) {
            std::fprintf(stderr, "upload failed\n");
            return 1;
        }
    }
    std::printf("server_initial_sync_rows: %d rows\n", kRows);
    // Gives the seconds of one sync. Each call builds its own client, before the clock starts, so
    // no round reuses another's client and its construction is not counted.
    const auto sync = [&](bool bson) {
        SyncCoreClient core;
        const auto began = std::chrono::steady_clock::now();
        const auto result = core.sync(backend.port(), token, bson, [](const QJsonArray &instructions) {
            for (const auto &item : instructions)
                if (item.toObject().contains("DidCompleteSync"))
                    return false;
            return true;
        });
        // Taken before the count query below, which therefore stays out of the figure.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const auto applied = core.query("SELECT count(*) FROM prompt_entries");
        // The emptiness test must come before front(), which is undefined on an empty result. A
        // partial sync would look fast, so anything but exactly kRows rows ends the run.
        if (!result.completedSync || applied.empty() || std::stoi(applied.front()) != kRows) {
            std::fprintf(stderr, "sync did not complete: %s\n", result.error.c_str());
            std::exit(1);
        }
        return seconds;
    };
    // BSON is the reference and NDJSON the subject.
    const Rounds seconds = alternateRounds(
        kRounds, [&] { return sync(true); }, [&] { return sync(false); });
    Rounds speeds;
    for (double v : seconds.reference.values)
        speeds.reference.add(kRows / v);
    for (double v : seconds.subject.values)
        speeds.subject.add(kRows / v);
    // Speed is the inverse of time, so the ratio flips: 0.5 s against 0.8 s is 1.6 in time, but
    // 20000 against 12500 ops/s, or 0.625, in speed.
    for (double v : seconds.ratio.values)
        speeds.ratio.add(v > 0 ? 1 / v : 0);
    printFigure("server_initial_sync_bson_seconds", seconds.reference, "s");
    printFigure("server_initial_sync_bson_ops_per_second", speeds.reference, "ops/s");
    printFigure("server_initial_sync_ndjson_seconds", seconds.subject, "s");
    printFigure("server_initial_sync_ndjson_ops_per_second", speeds.subject, "ops/s");
    printRatio("server_initial_sync_ndjson_ratio_to_bson", speeds);
    // Constants printed for comparison, not measured here.
    std::printf("powersync_published_client_ops_per_second_low: %d ops/s\n", kPublishedLow);
    std::printf("powersync_published_client_ops_per_second_high: %d ops/s\n", kPublishedHigh);
    return 0;
}
