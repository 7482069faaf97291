/*
 * Brings up a PostgreSQL database of its own with a server on top, and sends HTTP requests to that
 * server. The constructor works in a fixed order: find or start a cluster, read its port and
 * password from the state directory, create the database, fill in the settings, start the server.
 * A failure before the last step leaves its reason in m_error and m_port at 0, so callers check
 * isRunning() before they make calls. The destructor takes things down in the opposite order.
 * Requests all end in raw(); call() adds the usual headers first, and signUp() builds on call().
 */
#include "testbackend.h"

#include "cryptoutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
// A file that cannot be opened reads as an empty string, so a missing port or password only shows
// when the connection fails. Trimming drops the line end, which would otherwise land inside the
// connection string.
std::string readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine().trimmed().toStdString();
}

QString jsonText(const QJsonValue &value)
{
    // A value that is not an object is written as an array, so a bare string or number would go
    // out as [].
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}
} // namespace

TestBackend::TestBackend(int accessTokenSeconds, const std::function<void(ServerConfig &)> &adjust)
{
    const char *state = std::getenv("BW_PG_STATE");
    // The variable counts only while a port file exists in that directory. m_ownCluster then stays
    // false, and the destructor leaves the shared cluster running.
    if (state && QFile::exists(QString::fromUtf8(state) + "/port")) {
        m_stateDir = state;
    } else if (!startCluster()) {
        return;
    }
    const std::string port = readLine(QString::fromStdString(m_stateDir) + "/port");
    const std::string password = readLine(QString::fromStdString(m_stateDir) + "/password");
    const std::string base = "host=127.0.0.1 port=" + port + " user=postgres password=" + password;
    m_adminConninfo = base + " dbname=postgres";
    // Only hex digits from the random generator reach the statement.
    m_database = "bw_test_" + cryptoutil::sha256Hex(cryptoutil::randomToken(16)).substr(0, 16);
    {
        PgConnection admin(m_adminConninfo);
        if (!admin.isOpen() || !admin.exec("CREATE DATABASE " + m_database).ok()) {
            m_error = "could not create the test database: " + admin.errorMessage();
            // An empty name tells the destructor that there is no database to drop.
            m_database.clear();
            return;
        }
    }
    m_conninfo = base + " dbname=" + m_database;
    m_key = "sb_publishable_" + cryptoutil::randomToken(24).substr(0, 31);
    m_secret = cryptoutil::randomToken(32);
    ServerConfig config;
    config.database = m_conninfo;
    config.publishableKey = m_key;
    config.jwtSecret = m_secret;
    config.accessTokenSeconds = accessTokenSeconds;
    config.applySchema = true;
    config.testMode = true;
    // Runs last, so it can override each setting above. The key, secret and connection string kept
    // in the members are not read back from config.
    if (adjust)
        adjust(config);
    m_server = std::make_unique<BackendServer>(config);
    m_port = m_server->start(&m_error);
}

TestBackend::~TestBackend()
{
    // The server goes first because it uses the database. The drop runs from the postgres
    // database, since a session cannot drop the one it is connected to, and FORCE ends sessions
    // that are still open.
    if (m_server)
        m_server->stop();
    m_server.reset();
    if (!m_database.empty()) {
        PgConnection admin(m_adminConninfo);
        admin.exec("DROP DATABASE IF EXISTS " + m_database + " WITH (FORCE)");
    }
    // Also true after a failed start, so a half-started cluster is stopped and its directory
    // removed.
    if (m_ownCluster) {
        QProcess::execute(QStringLiteral(BW_PG_CLUSTER_SCRIPT), {"stop", QString::fromStdString(m_stateDir)});
        QDir(QString::fromStdString(m_stateDir)).removeRecursively();
    }
}

bool TestBackend::startCluster()
{
    QTemporaryDir dir(QDir::tempPath() + "/bw-pgstate-XXXXXX");
    // The directory must outlive this local object, which would otherwise delete it on return
    // while the cluster is using it.
    dir.setAutoRemove(false);
    m_stateDir = dir.path().toStdString();
    m_ownCluster = true;
    QProcess start;
    // The script prints the port; the benchmark's output must stay "name: value" lines only.
    start.setStandardOutputFile(QProcess::nullDevice());
    start.start(QStringLiteral(BW_PG_CLUSTER_SCRIPT), {"start", dir.path()});
    if (!start.waitForFinished(60000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        m_error = "pg-cluster start failed";
        return false;
    }
    return true;
}

TestBackend::Reply TestBackend::call(const std::string &method, const std::string &path,
                                     const std::optional<QJsonValue> &body, const std::string &bearer,
                                     const httplib::Headers &extra) const
{
    httplib::Headers headers{{"apikey", m_key}, {"Authorization", "Bearer " + (bearer.empty() ? m_key : bearer)}};
    // Headers is a multimap: an extra header with a name already present is added beside the first
    // and does not replace it.
    headers.insert(extra.begin(), extra.end());
    return raw(method, path, body ? jsonText(*body).toStdString() : std::string(), headers);
}

TestBackend::Reply TestBackend::raw(const std::string &method, const std::string &path, const std::string &body,
                                    const httplib::Headers &headers) const
{
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(10, 0);
    const char *type = "application/json";
    const auto send = [&]() -> httplib::Result {
        if (method == "GET")
            return client.Get(path, headers);
        if (method == "POST")
            return client.Post(path, headers, body, type);
        if (method == "PATCH")
            return client.Patch(path, headers, body, type);
        if (method == "PUT")
            return client.Put(path, headers, body, type);
        // Whatever is not one of the four names above is sent as DELETE, and the names are
        // case-sensitive.
        return client.Delete(path, headers, body, type);
    };
    const httplib::Result result = send();
    Reply reply;
    // Without a response, as on a refused connection or a timeout, the status stays 0.
    if (result) {
        reply.status = result->status;
        reply.body = result->body;
        reply.headers = result->headers;
    }
    return reply;
}

QJsonObject TestBackend::signUp(const std::string &email, const std::string &password) const
{
    const Reply reply = call("POST", "/auth/v1/signup",
                             QJsonObject{{"email", QString::fromStdString(email)},
                                         {"password", QString::fromStdString(password)}});
    return reply.status == 200 ? reply.json().object() : QJsonObject();
}
