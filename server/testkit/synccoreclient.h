#pragma once
// The real PowerSync core in a temporary SQLite database, driven the way the app's sync engine
// drives it: `powersync_control` gets the start, the connection events and every received line,
// and the instructions it returns decide what happens next. Used to check the server's stream.

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>

struct sqlite3;

class SyncCoreClient {
public:
    struct StreamResult {
        int status = 0;
        std::string contentType;
        int lines = 0;
        bool completedSync = false;
        std::string error;
    };
    // Called after each line with the core's instructions; false ends the stream.
    using LineHook = std::function<bool(const QJsonArray &instructions)>;

    // Loads the core named by BRINDLEWICK_SYNC_CORE and registers it for every new connection.
    static bool registerCore(std::string *error);
    // The app's two synced tables, as the schema JSON the core takes.
    static std::string schemaJson();

    // How the database file keeps its journal: SQLite's defaults (a rollback journal, synced on every
    // commit), or the app's (WAL, synchronous NORMAL), which a figure beside the app's own must use.
    enum class Journal { sqliteDefaults, appSettings };

    // schema: the schema JSON the core gets (the app's two synced tables without indexes, unless given).
    explicit SyncCoreClient(Journal journal = Journal::sqliteDefaults, const std::string &schema = schemaJson());
    ~SyncCoreClient();
    bool isOpen() const { return m_db != nullptr; }

    QJsonArray control(const std::string &op, const std::optional<std::string> &payload);
    QJsonArray controlBinary(const std::string &op, const std::string &bytes);
    // Runs a statement with text parameters inside its own transaction; returns the first column.
    std::vector<std::string> query(const std::string &sql, const std::vector<std::string> &params = {});

    // One sync iteration against the server: start, POST the core's request to /sync/stream with the
    // app's Accept header (or NDJSON only), feed every line, stop.
    StreamResult sync(int port, const std::string &token, bool acceptBson, const LineHook &hook);

private:
    QTemporaryDir m_dir;
    sqlite3 *m_db = nullptr;
};
