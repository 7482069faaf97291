/*
 * Serves one user's operation log as a long-lived stream of JSON lines or BSON documents, and
 * issues write checkpoints. stream() checks the token and body, builds the state of the connection
 * and takes a slot; the chunked provider is then called repeatedly, and each call sends what
 * changed, waits briefly or ends the stream. The state shared by those calls remembers the last op
 * and checkpoint sent, so later rounds send only the difference. writeCheckpoint() raises a
 * per-client counter that sendChanges() reads and reports.
 */
#include "syncapi.h"

#include "bsonwriter.h"
#include "httpreply.h"
#include "httpserver.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>
#include <memory>

namespace {
// Bounds the wait of an idle stream, so that shutdown, token expiry, a due token notice and a
// vanished client are noticed without any change in the data.
constexpr auto kWakeInterval = std::chrono::milliseconds(500);
// Limits how many rows are fetched and held for one data line: 2,500 new ops go out as lines of
// 1,000, 1,000 and 500.
constexpr int kOpsPerDataLine = 1000;
constexpr int kDefaultPriority = 3;
constexpr const char *kBsonType = "application/vnd.powersync.bson-stream";
constexpr const char *kNdjsonType = "application/x-ndjson";

void syncError(httplib::Response &res, int status, const char *code, const std::string &description, const char *name)
{
    httpreply::syncError(res, status, code, description, name);
}

// Op ids are sent as text because a JSON number read as a double is exact only up to 2^53.
QString opText(long long op)
{
    return QString::number(op);
}

// One connected client's progress through its bucket.
struct StreamState {
    std::string userId;
    std::string bucket;
    std::string clientId;
    long long expiresAt = 0;
    bool binary = false;
    bool rawData = true;
    // Tells the first provider call, which sends unconditionally, from the later ones.
    bool started = false;
    bool sentCheckpoint = false;
    // The last op the client holds: seeded from the position in its request, then moved forward
    // after each data line.
    long long sentOp = 0;
    long long checkpointOp = 0;
    // Kept next to the head because the number of rows can change while the highest op id stays.
    // No real count equals -1.
    long long checkpointCount = -1;
    std::optional<long long> writeCheckpoint;
    // The notifier generation last acted on; a different one means the log should be looked at
    // again.
    uint64_t generation = 0;
    int linesSent = 0;
    std::optional<FaultInjector::Fault> fault;
    std::chrono::steady_clock::time_point lastTokenNotice;
    // Owned by the state, which the provider owns in turn, so the slot goes back when the
    // connection lets go of its provider, however the stream ended.
    std::shared_ptr<void> slot;
};

// Turns objects into wire lines and applies a planned fault. A new writer is made for each
// provider call, so the line count lives in the state.
class StreamWriter {
public:
    StreamWriter(StreamState &state, httplib::DataSink &sink) : m_state(state), m_sink(sink) {}

    // False when the stream must end now: the client went away or a fault cut it.
    bool line(const QJsonObject &object)
    {
        // With afterLines at 3, three lines go out and the fourth call ends the stream instead of
        // writing.
        if (m_state.fault && m_state.linesSent == m_state.fault->afterLines) {
            if (m_state.fault->kind == FaultInjector::Kind::BadBson) {
                // A header announcing a 5-byte document: shorter than any valid BSON document.
                static const char kBadDocument[] = {5, 0, 0, 0, 0};
                m_sink.write(kBadDocument, sizeof(kBadDocument));
                m_sink.done();
            }
            return false;
        }
        // A BSON document starts with its own length, while JSON lines need the newline to be told
        // apart.
        QByteArray bytes = m_state.binary ? BsonWriter::document(object)
                                          : QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
        ++m_state.linesSent;
        return m_sink.write(bytes.constData(), static_cast<size_t>(bytes.size()));
    }

private:
    StreamState &m_state;
    httplib::DataSink &m_sink;
};

// Also the keep-alive: the schedule is shorter than any idle limit between the client and us.
bool tokenNotice(StreamWriter &writer, StreamState &state)
{
    state.lastTokenNotice = std::chrono::steady_clock::now();
    // Clamped so that a token already expired is reported as 0 and not as a negative time.
    const long long remaining = std::max(0LL, state.expiresAt - RequestAuth::nowSeconds());
    return writer.line(QJsonObject{{"token_expires_in", static_cast<double>(remaining)}});
}

// Sends whatever changed since the last checkpoint: a checkpoint (or diff), the new ops, and the
// completion. False when the stream must end.
bool sendChanges(PgPool &pool, StreamState &state, StreamWriter &writer)
{
    auto conn = pool.acquire();
    // Head, count and checksum come from one statement and so from one snapshot, which makes them
    // describe the same set of ops. The sum is reduced to 32 bits: 4294967301 becomes 5.
    const PgResult stats = conn->run("SELECT coalesce(max(op_id), 0), count(*), coalesce(sum(checksum), 0) % 4294967296 "
                                     "FROM sync.oplog WHERE bucket = $1",
                                     {state.bucket});
    const long long head = stats.integer(0, 0);
    const long long count = stats.integer(0, 1);
    const long long checksum = stats.integer(0, 2);
    const PgResult written = conn->run(
        "SELECT checkpoint FROM sync.write_checkpoints WHERE user_id = $1 AND client_id = $2",
        {state.userId, state.clientId});
    // There is no row until this client first asks for a write checkpoint; the stream then reports
    // null.
    const std::optional<long long> writeCheckpoint =
        written.rows() ? std::optional<long long>(written.integer(0, 0)) : std::nullopt;

    const bool bucketChanged = head != state.checkpointOp || count != state.checkpointCount;
    // The generation is not tied to one user, so a wake-up may concern another bucket; nothing is
    // sent then. The first round always gets past this test, so an empty bucket still receives its
    // checkpoint.
    if (state.sentCheckpoint && !bucketChanged && writeCheckpoint == state.writeCheckpoint)
        return true;
    const QJsonValue writeValue = writeCheckpoint ? QJsonValue(opText(*writeCheckpoint)) : QJsonValue(QJsonValue::Null);
    const QJsonObject bucketEntry{{"bucket", QString::fromStdString(state.bucket)},
                                  {"checksum", static_cast<double>(checksum)},
                                  {"priority", kDefaultPriority},
                                  {"count", static_cast<double>(count)}};
    bool ok = true;
    // The full checkpoint goes out once per stream and later rounds send a diff. If only the write
    // checkpoint moved, the diff carries no updated bucket.
    if (!state.sentCheckpoint) {
        ok = writer.line(QJsonObject{{"checkpoint", QJsonObject{{"last_op_id", opText(head)},
                                                                {"write_checkpoint", writeValue},
                                                                {"buckets", QJsonArray{bucketEntry}}}}});
    } else {
        ok = writer.line(QJsonObject{
            {"checkpoint_diff", QJsonObject{{"last_op_id", opText(head)},
                                            {"write_checkpoint", writeValue},
                                            {"updated_buckets", bucketChanged ? QJsonArray{bucketEntry} : QJsonArray{}},
                                            {"removed_buckets", QJsonArray{}}}}});
    }
    // Reads stop at the head taken above. Ops written since then wait for the next round,
    // otherwise the client would hold more than the announced count and checksum cover.
    while (ok && state.sentOp < head) {
        const PgResult ops = conn->run(
            "SELECT op_id, op, object_type, object_id, data, checksum FROM sync.oplog "
            "WHERE bucket = $1 AND op_id > $2::bigint AND op_id <= $3::bigint ORDER BY op_id LIMIT $4::int",
            {state.bucket, std::to_string(state.sentOp), std::to_string(head), std::to_string(kOpsPerDataLine)});
        // Rows below the head may have gone since the first query; without this exit sentOp would
        // never reach the head and the loop would not end.
        if (ops.rows() == 0)
            break;
        QJsonArray data;
        for (int r = 0; r < ops.rows(); ++r) {
            QJsonValue rowData(QJsonValue::Null);
            if (!ops.isNull(r, 4)) {
                const QString text = QString::fromStdString(ops.value(r, 4));
                // Raw mode passes the stored JSON on as a string; otherwise it is parsed so that
                // the client gets a nested object.
                rowData = state.rawData ? QJsonValue(text) : QJsonValue(QJsonDocument::fromJson(text.toUtf8()).object());
            }
            data.append(QJsonObject{{"op_id", QString::fromStdString(ops.value(r, 0))},
                                    {"op", QString::fromStdString(ops.value(r, 1))},
                                    {"object_type", QString::fromStdString(ops.value(r, 2))},
                                    {"object_id", QString::fromStdString(ops.value(r, 3))},
                                    {"data", rowData},
                                    {"checksum", static_cast<double>(ops.integer(r, 5))},
                                    {"subkey", QJsonValue::Null}});
        }
        // The last id of this page is both its end and the start of the next query. Ids may have
        // gaps, so it is read from the rows instead of being computed from the page size.
        const long long last = ops.integer(ops.rows() - 1, 0);
        ok = writer.line(QJsonObject{{"data", QJsonObject{{"bucket", QString::fromStdString(state.bucket)},
                                                          {"has_more", last < head},
                                                          {"after", opText(state.sentOp)},
                                                          {"next_after", opText(last)},
                                                          {"data", data}}}});
        state.sentOp = last;
    }
    // Sent only after the data lines went through, because it tells the client that everything up
    // to this head has arrived.
    if (ok)
        ok = writer.line(QJsonObject{{"checkpoint_complete", QJsonObject{{"last_op_id", opText(head)}}}});
    // What was just announced becomes the baseline that the next round compares with.
    state.sentCheckpoint = true;
    state.checkpointOp = head;
    state.checkpointCount = count;
    state.writeCheckpoint = writeCheckpoint;
    return ok;
}
} // namespace

// A user id abc gives `user_data["abc"]`. The log is searched by equality on this text, so even an
// added blank would make the stream find no ops.
std::string SyncApi::bucketFor(const QString &userId)
{
    // The same text as sync.bucket_for(): the definition name and the JSON array of its parameter.
    const QByteArray param = QJsonDocument(QJsonArray{userId}).toJson(QJsonDocument::Compact);
    return "user_data" + param.toStdString();
}

// Picks the type with the highest q and compares it with the BSON type. A missing q counts as 1,
// an unreadable one as 0, and on a tie the first entry wins because only a greater q replaces it.
// "application/x-ndjson;q=0.5, application/vnd.powersync.bson-stream" chooses BSON; a missing
// header chooses JSON lines.
bool SyncApi::prefersBson(const std::string &accept)
{
    double bestQ = -1;
    std::string best;
    size_t start = 0;
    while (start <= accept.size()) {
        const auto comma = accept.find(',', start);
        const std::string item = accept.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto semicolon = item.find(';');
        QString type = QString::fromStdString(item.substr(0, semicolon)).trimmed().toLower();
        double q = 1.0;
        if (semicolon != std::string::npos) {
            const QString params = QString::fromStdString(item.substr(semicolon + 1)).trimmed();
            if (params.startsWith("q=")) {
                bool ok = false;
                const double parsed = params.mid(2).toDouble(&ok);
                q = ok ? parsed : 0;
            }
        }
        if (!type.isEmpty() && q > bestQ) {
            bestQ = q;
            best = type.toStdString();
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return best == kBsonType;
}

// Every refusal has to happen before the provider is set. Afterwards the status is 200 and a
// problem can only end the stream.
void SyncApi::stream(const httplib::Request &req, httplib::Response &res)
{
    std::string error;
    const auto caller = m_auth.syncToken(req, &error);
    if (!caller) {
        syncError(res, 401, "PSYNC_S2101", "Authentication required: " + error, "AuthorizationError");
        return;
    }
    bool ok = false;
    const QJsonObject body = httpreply::parseObject(req.body, &ok);
    if (!ok) {
        syncError(res, 400, "PSYNC_S2001", "The request body must be a JSON object", "ValidationError");
        return;
    }
    auto state = std::make_shared<StreamState>();
    state->userId = caller->userId.toStdString();
    state->bucket = bucketFor(caller->userId);
    state->clientId = body.value("client_id").toString().toStdString();
    state->expiresAt = caller->expiresAt;
    state->binary = prefersBson(req.get_header_value("Accept"));
    state->rawData = body.value("raw_data").toBool(true);
    // Lets a reconnecting client resume. Buckets with other names are ignored, and a missing or
    // unreadable `after` converts to 0, which sends the log from its start.
    for (const auto &held : body.value("buckets").toArray()) {
        const QJsonObject bucket = held.toObject();
        if (bucket.value("name").toString().toStdString() == state->bucket)
            state->sentOp = bucket.value("after").toString().toLongLong();
    }
    // Taken after the token and body checks, so a request refused by them never uses up a slot.
    state->slot = m_slots.take(state->userId);
    if (!state->slot) {
        syncError(res, 429, "PSYNC_S2304", "Too many open sync streams; close one and retry", "ServiceError");
        return;
    }
    if (m_faults)
        state->fault = m_faults->takeStream(req.path);

    res.status = 200;
    // The lambda copies the shared pointer, which keeps the state alive between calls. Returning
    // true asks for another call unless done() was called; returning false drops the connection.
    // It also uses `this`, so the SyncApi must outlive its streams.
    res.set_chunked_content_provider(state->binary ? kBsonType : kNdjsonType,
                                     [this, state](size_t, httplib::DataSink &sink) {
        StreamWriter writer(*state, sink);
        try {
            if (!state->started) {
                state->started = true;
                // Read before the log is queried: a change arriving during sendChanges() raises
                // the generation again, and the next call sends it. Read afterwards, that change
                // could be missed.
                state->generation = m_notifier.generation();
                return tokenNotice(writer, *state) && sendChanges(m_pool, *state, writer)
                    && HttpServer::flushResponse();
            }
            if (m_notifier.isStopping() || state->expiresAt <= RequestAuth::nowSeconds()) {
                // An expired token ends the stream; the client reconnects with a fresh one.
                if (!m_notifier.isStopping())
                    tokenNotice(writer, *state);
                sink.done();
                return true;
            }
            // Before the changes, so a stream that always has changes still keeps the schedule.
            if (std::chrono::steady_clock::now() - state->lastTokenNotice >= m_tokenNotice
                && !tokenNotice(writer, *state))
                return false;
            // Stored before the query below for the same reason as in the first call.
            const uint64_t generation = m_notifier.generation();
            if (generation != state->generation) {
                state->generation = generation;
                return sendChanges(m_pool, *state, writer) && HttpServer::flushResponse();
            }
            // Pushes out what is still buffered and checks the connection before waiting, so a
            // client that has gone frees its thread and slot.
            if (!HttpServer::flushResponse() || !sink.is_writable())
                return false;
            // The wait gets the generation compared above. A fresh reading could already include a
            // change that was not sent yet, and the stream would wait past it.
            m_notifier.waitForChange(generation, kWakeInterval);
            return true;
        } catch (const PgError &) {
            // The database went away mid-stream: end it so the client retries.
            return false;
        }
    });
}

// One statement creates or raises the counter of this user and client, giving 1, then 2, then 3;
// the row lock taken by the upsert gives concurrent calls different numbers. Postgres delivers the
// notification at commit, so a listener woken by it can already read the new value.
void SyncApi::writeCheckpoint(const httplib::Request &req, httplib::Response &res)
{
    std::string error;
    const auto caller = m_auth.syncToken(req, &error);
    if (!caller) {
        syncError(res, 401, "PSYNC_S2101", "Authentication required: " + error, "AuthorizationError");
        return;
    }
    // Comes from the query string here but from the JSON body in stream(). Both must carry the
    // same text, or the stream will not find the counter.
    const std::string clientId = req.get_param_value("client_id");
    if (clientId.empty()) {
        syncError(res, 400, "PSYNC_S2001", "client_id is required", "ValidationError");
        return;
    }
    try {
        auto conn = m_pool.acquire();
        // Uploads commit before the client asks, and the op log is written in their transactions,
        // so every upload is already in the op log when this checkpoint exists.
        const PgResult result = conn->run(
            "WITH next AS (INSERT INTO sync.write_checkpoints (user_id, client_id, checkpoint) VALUES ($1, $2, 1) "
            "ON CONFLICT (user_id, client_id) DO UPDATE SET checkpoint = sync.write_checkpoints.checkpoint + 1 "
            "RETURNING checkpoint) SELECT checkpoint, pg_notify('brindlewick_sync', $3) FROM next",
            {caller->userId.toStdString(), clientId, bucketFor(caller->userId)});
        httpreply::json(res, 200,
                        QJsonObject{{"data", QJsonObject{{"write_checkpoint", QString::fromStdString(result.value(0, 0))}}}});
    } catch (const PgError &e) {
        syncError(res, 503, "PSYNC_S2002", e.message, "ServiceUnavailable");
    }
}
