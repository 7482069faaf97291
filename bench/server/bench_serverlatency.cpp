// Back-to-back calls on one keep-alive connection, the way an upload makes them: a small POST
// answered by the server's own HTTP front beside the same POST answered by a stock cpp-httplib
// server (its response in two writes, no TCP_NODELAY), so the cost of Nagle's algorithm meeting
// the client's delayed acknowledgement can be read off the ratio; and a 400-row upload of one
// guarded upsert per row against brindlewick-server beside the bare POST of the server's own front.
// Each round's figure is the median (or 90th percentile) of its calls; rounds alternate each
// figure with its reference.
#include "../rounds.h"
#include "httpserver.h"
#include "testbackend.h"

#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {
constexpr int kUploadRows = 400;
constexpr int kEchoCalls = 200;
constexpr int kRounds = 5;
constexpr double kMillis = 1000.0;
const std::string kEchoBody(400, 'x');

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point began)
{
    return std::chrono::duration<double>(Clock::now() - began).count() * kMillis;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.at(static_cast<size_t>(fraction * static_cast<double>(values.size() - 1)));
}

// The app's HTTP stack sets TCP_NODELAY on its side and reuses the connection.
httplib::Client keepAliveClient(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
    return client;
}

// A server answering small POSTs on a port of its own, for as long as it lives.
class EchoServer {
public:
    explicit EchoServer(httplib::Server &server) : m_server(server)
    {
        m_server.Post("/echo", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(std::to_string(req.body.size()), "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_serving = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~EchoServer()
    {
        m_server.stop();
        m_serving.join();
    }
    int port() const { return m_port; }

private:
    httplib::Server &m_server;
    int m_port = 0;
    std::thread m_serving;
};

// Milliseconds of each of `calls` back-to-back small POSTs; exits when one fails.
std::vector<double> echoCalls(int port)
{
    std::vector<double> times;
    httplib::Client client = keepAliveClient(port);
    for (int i = 0; i < kEchoCalls; ++i) {
        const auto began = Clock::now();
        const auto reply = client.Post("/echo", kEchoBody, "application/json");
        if (!reply || reply->status != 200) {
            std::fprintf(stderr, "echo calls failed\n");
            std::exit(1);
        }
        times.push_back(millisSince(began));
    }
    return times;
}

// Rounds of call medians, with each round's 90th percentiles beside them.
struct CallRounds {
    Rounds medians;
    Samples referenceP90;
    Samples subjectP90;
};

CallRounds alternateCalls(const std::function<std::vector<double>()> &reference,
                          const std::function<std::vector<double>()> &subject)
{
    CallRounds r;
    r.medians = alternateRounds(
        kRounds,
        [&] {
            const auto times = reference();
            r.referenceP90.add(percentile(times, 0.9));
            return percentile(times, 0.5);
        },
        [&] {
            const auto times = subject();
            r.subjectP90.add(percentile(times, 0.9));
            return percentile(times, 0.5);
        });
    return r;
}
} // namespace

int main()
{
    httplib::Server stock;
    HttpServer ours(std::chrono::seconds(10), 64, ServerConfig().bodyBudgetBytes);
    EchoServer stockEcho(stock);
    EchoServer ourEcho(ours);
    const CallRounds echo =
        alternateCalls([&] { return echoCalls(stockEcho.port()); }, [&] { return echoCalls(ourEcho.port()); });
    printFigure("stock_httplib_back_to_back_call_median_ms", echo.medians.reference, "ms");
    printFigure("stock_httplib_back_to_back_call_p90_ms", echo.referenceP90, "ms");
    printFigure("server_http_back_to_back_call_median_ms", echo.medians.subject, "ms");
    printFigure("server_http_back_to_back_call_p90_ms", echo.subjectP90, "ms");
    // Stock over ours: how much faster our front answers.
    Rounds stockOverOurs;
    stockOverOurs.reference = echo.medians.subject;
    stockOverOurs.subject = echo.medians.reference;
    for (double v : echo.medians.ratio.values)
        stockOverOurs.ratio.add(v > 0 ? 1 / v : 0);
    printRatio("back_to_back_median_ratio", stockOverOurs);

    TestBackend backend;
    if (!backend.isRunning()) {
        std::fprintf(stderr, "server did not start: %s\n", backend.error().c_str());
        return 1;
    }
    const QJsonObject session = backend.signUp("latency@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    const QString userId = session.value("user").toObject().value("id").toString();
    const httplib::Headers headers{{"apikey", backend.publishableKey()}, {"Authorization", "Bearer " + token}};
    int round = 0;
    Samples uploadSeconds;
    const auto upload = [&] {
        httplib::Client client = keepAliveClient(backend.port());
        std::vector<double> times;
        const auto began = Clock::now();
        ++round;
        for (int i = 0; i < kUploadRows; ++i) {
            const QString id = QString("latency-%1-%2").arg(round).arg(i, 3, 10, QChar('0'));
            const QJsonObject row{{"id", id},
                                  {"user_id", userId},
                                  {"origin_id", id},
                                  {"category_id", "c1"},
                                  {"title", "Prompt " + id},
                                  {"prompt", "Write a short summary of [text] in [lang]."},
                                  {"created_at", "2025-01-31T12:34:56.789Z"},
                                  {"updated_at", "2025-01-31T12:34:56.789Z"},
                                  {"sort_order", double(i)},
                                  {"last_modified_by", "bench"}};
            const std::string body =
                QJsonDocument(QJsonObject{{"rows", QJsonArray{row}}}).toJson(QJsonDocument::Compact).toStdString();
            const auto callBegan = Clock::now();
            const auto reply =
                client.Post("/rest/v1/rpc/upsert_prompt_entries_guarded", headers, body, "application/json");
            if (!reply || reply->status != 200) {
                std::fprintf(stderr, "upload call %d failed\n", i);
                std::exit(1);
            }
            times.push_back(millisSince(callBegan));
        }
        uploadSeconds.add(millisSince(began) / kMillis);
        return times;
    };
    const CallRounds uploads = alternateCalls([&] { return echoCalls(ourEcho.port()); }, upload);
    printFigure("server_upload_400_rows_seconds", uploadSeconds, "s");
    printFigure("server_upload_call_median_ms", uploads.medians.subject, "ms");
    printFigure("server_upload_call_p90_ms", uploads.subjectP90, "ms");
    printRatio("server_upload_call_to_bare_post", uploads.medians);
    return 0;
}
