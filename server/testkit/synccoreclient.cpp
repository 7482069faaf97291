/*
 * Runs sync iterations of the PowerSync SQLite extension against a server on this machine.
 * registerCore has to succeed before a client is constructed, since SQLite runs registered
 * extensions as a connection opens. sync asks the core for its request, posts it, cuts the
 * response into BSON documents or text lines and hands each to the core; the instructions that
 * come back, together with the caller's hook, decide whether reading goes on. Each query and
 * control call is a transaction of its own on the one database handle.
 */
#include "synccoreclient.h"

#include <httplib.h>
#include <sqlite3.h>

#include <QJsonDocument>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {
constexpr const char *kAppAccept = "application/vnd.powersync.bson-stream;q=0.9,application/x-ndjson;q=0.8";
constexpr const char *kBsonType = "application/vnd.powersync.bson-stream";

QJsonObject tableSchema(const char *name, const std::vector<std::pair<const char *, const char *>> &columns)
{
    QJsonArray list;
    for (const auto &[column, type] : columns)
        list.append(QJsonObject{{"name", column}, {"type", type}});
    return QJsonObject{{"name", name}, {"view_name", QJsonValue::Null}, {"columns", list}, {"indexes", QJsonArray{}},
                       {"local_only", false}, {"insert_only", false}, {"ignore_empty_update", false},
                       {"include_metadata", false}};
}

// Each instruction is an object keyed by its name; an item that is not an object turns into an
// empty one and never matches.
bool hasInstruction(const QJsonArray &instructions, const char *name)
{
    for (const auto &item : instructions)
        if (item.toObject().contains(QLatin1String(name)))
            return true;
    return false;
}
} // namespace

bool SyncCoreClient::registerCore(std::string *error)
{
    static bool registered = false;
    if (registered)
        return true;
    const char *path = std::getenv("BRINDLEWICK_SYNC_CORE");
    void *handle = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    void *init = handle ? dlsym(handle, "sqlite3_powersync_init") : nullptr;
    if (!init) {
        *error = std::string("cannot load the sync core from BRINDLEWICK_SYNC_CORE: ") + (path ? dlerror() : "unset");
        return false;
    }
    // SQLite calls init on every connection opened from now on, so the library handle stays open:
    // closing it would leave a dangling function pointer.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(init));
    registered = true;
    return true;
}

std::string SyncCoreClient::schemaJson()
{
    // The id column is left out because PowerSync adds it to each table itself; the other names
    // equal those in the server's kTables.
    const QJsonObject schema{
        {"raw_tables", QJsonArray{}},
        {"tables", QJsonArray{
             tableSchema("prompt_categories", {{"user_id", "text"}, {"origin_id", "text"}, {"name", "text"},
                                               {"color", "integer"}, {"icon", "integer"}, {"created_at", "text"},
                                               {"updated_at", "text"}, {"deleted_at", "text"}, {"sort_order", "real"},
                                               {"last_modified_by", "text"}}),
             tableSchema("prompt_entries", {{"user_id", "text"}, {"origin_id", "text"}, {"category_id", "text"},
                                            {"title", "text"}, {"prompt", "text"}, {"created_at", "text"},
                                            {"updated_at", "text"}, {"deleted_at", "text"}, {"sort_order", "real"},
                                            {"last_modified_by", "text"}}),
         }}};
    return QJsonDocument(schema).toJson(QJsonDocument::Compact).toStdString();
}

SyncCoreClient::SyncCoreClient(Journal journal, const std::string &schema)
{
    const std::string path = (m_dir.path() + "/sync.db").toStdString();
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        // sqlite3_open usually hands out a handle even when it fails, so it is closed before the
        // null that isOpen reports.
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Run directly rather than through query, because SQLite cannot switch to WAL or change
    // synchronous inside a transaction.
    if (journal == Journal::appSettings)
        sqlite3_exec(m_db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA busy_timeout = 30000",
                     nullptr, nullptr, nullptr);
    // Both calls must run inside a transaction on core 0.5.3.
    query("SELECT powersync_init()");
    query("SELECT powersync_replace_schema(?)", {schema});
}

SyncCoreClient::~SyncCoreClient()
{
    // The body runs before m_dir is destroyed, so the file is closed before its directory is
    // removed.
    if (m_db)
        sqlite3_close(m_db);
}

// An SQL error is not reported: the caller gets the rows read so far, perhaps none. A NULL in the
// first column becomes an empty string.
std::vector<std::string> SyncCoreClient::query(const std::string &sql, const std::vector<std::string> &params)
{
    std::vector<std::string> out;
    sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *text = sqlite3_column_text(stmt, 0);
            out.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    return out;
}

// Gives the core one event and parses the JSON array it answers with. A missing payload is bound
// as SQL NULL, not as empty text. An error or a NULL answer yields an empty array, the same as no
// instructions.
QJsonArray SyncCoreClient::control(const std::string &op, const std::optional<std::string> &payload)
{
    sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    QJsonArray result;
    if (sqlite3_prepare_v2(m_db, "SELECT powersync_control(?, ?)", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, op.c_str(), -1, SQLITE_TRANSIENT);
        if (payload)
            sqlite3_bind_text(stmt, 2, payload->c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, 2);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            result = QJsonDocument::fromJson(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).array();
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

// Works like control, but binds the payload as a blob with its explicit length, since BSON holds
// zero bytes that would cut a text binding short.
QJsonArray SyncCoreClient::controlBinary(const std::string &op, const std::string &bytes)
{
    sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    QJsonArray result;
    if (sqlite3_prepare_v2(m_db, "SELECT powersync_control(?, ?)", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, op.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(stmt, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            result = QJsonDocument::fromJson(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).array();
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

SyncCoreClient::StreamResult SyncCoreClient::sync(int port, const std::string &token, bool acceptBson,
                                                  const LineHook &hook)
{
    StreamResult outcome;
    const QJsonArray started = control("start", std::string("{}"));
    QJsonObject request;
    for (const auto &item : started)
        if (item.toObject().contains("EstablishSyncStream"))
            request = item.toObject().value("EstablishSyncStream").toObject().value("request").toObject();
    if (request.isEmpty()) {
        outcome.error = "the core asked for no stream";
        return outcome;
    }
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    httplib::Request req;
    req.method = "POST";
    req.path = "/sync/stream";
    req.headers = {{"Authorization", "Token " + token},
                   {"Accept", acceptBson ? kAppAccept : "application/x-ndjson"},
                   {"Content-Type", "application/json"}};
    req.body = QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
    bool binary = false;
    bool stop = false;
    std::string pending;
    // Counts the line, then decides whether to stop. CloseSyncStream is tested first, so the hook
    // is not called for that line.
    const auto feed = [&](const QJsonArray &instructions) {
        ++outcome.lines;
        outcome.completedSync |= hasInstruction(instructions, "DidCompleteSync");
        if (hasInstruction(instructions, "CloseSyncStream") || !hook(instructions))
            stop = true;
    };
    // Runs once the head is in and before any body bytes, so binary is settled when
    // content_receiver starts. A status other than 200 cancels the request, leaving both the
    // status and an error in the outcome.
    req.response_handler = [&](const httplib::Response &res) {
        outcome.status = res.status;
        outcome.contentType = res.get_header_value("Content-Type");
        binary = outcome.contentType == kBsonType;
        if (res.status == 200)
            control("connection", std::string("established"));
        return res.status == 200;
    };
    // Chunks need not match line borders, so pending carries the remainder over: 10 bytes of a
    // 25-byte document wait for more, while 30 bytes feed one document and keep 5.
    req.content_receiver = [&](const char *data, size_t length, uint64_t, uint64_t) {
        pending.append(data, length);
        while (!stop) {
            if (binary) {
                if (pending.size() < 4)
                    break;
                int32_t size = 0;
                std::memcpy(&size, pending.data(), 4);
                // A BSON length counts its own four bytes. Refusing small and negative values here
                // keeps the casts to size_t below from turning them into huge sizes.
                if (size < 9) {
                    outcome.error = "Invalid length for bson: " + std::to_string(size - 4);
                    return false;
                }
                if (pending.size() < static_cast<size_t>(size))
                    break;
                feed(controlBinary("line_binary", pending.substr(0, static_cast<size_t>(size))));
                pending.erase(0, static_cast<size_t>(size));
            } else {
                const auto newline = pending.find('\n');
                if (newline == std::string::npos)
                    break;
                const std::string line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                if (!line.empty())
                    feed(control("line_text", line));
            }
        }
        return !stop;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    client.send(req, response, error);
    // Returning false from the receiver makes httplib report a cancellation, so its error is kept
    // only when neither a stop nor a bad length ended the stream.
    if (!stop && outcome.error.empty() && error != httplib::Error::Success)
        outcome.error = httplib::to_string(error);
    // Ends the iteration in the core however the stream ended, before the next sync sends its
    // start.
    control("stop", std::nullopt);
    return outcome;
}
