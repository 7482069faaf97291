// Back-to-back calls on one keep-alive connection, the way an upload makes them: a 400-row upload
// of one guarded upsert per row against brindlewick-server, and a small POST answered by the
// server's own HTTP front beside the same POST answered by a stock cpp-httplib server (its
// response in two writes, no TCP_NODELAY), so the cost of Nagle's algorithm meeting the client's
// delayed acknowledgement can be read off the ratio.
#include "httpserver.h"
#include "testbackend.h"

#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
constexpr int kUploadRows = 400;
constexpr int kEchoCalls = 200;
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

// Milliseconds of each of `calls` back-to-back small POSTs, or empty when one failed.
std::vector<double> echoCalls(httplib::Server &server)
{
    server.Post("/echo", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content(std::to_string(req.body.size()), "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    std::vector<double> times;
    {
        httplib::Client client = keepAliveClient(port);
        for (int i = 0; i < kEchoCalls; ++i) {
            const auto began = Clock::now();
            const auto reply = client.Post("/echo", kEchoBody, "application/json");
            if (!reply || reply->status != 200) {
                times.clear();
                break;
            }
            times.push_back(millisSince(began));
        }
    }
    server.stop();
    serving.join();
    return times;
}

void printCalls(const char *name, const std::vector<double> &times)
{
    std::printf("%s_call_median_ms: %.2f ms\n", name, percentile(times, 0.5));
    std::printf("%s_call_p90_ms: %.2f ms\n", name, percentile(times, 0.9));
}
} // namespace

int main()
{
    httplib::Server stock;
    const auto stockTimes = echoCalls(stock);
    HttpServer ours(std::chrono::seconds(10), 64, ServerConfig().bodyBudgetBytes);
    const auto ourTimes = echoCalls(ours);
    if (stockTimes.empty() || ourTimes.empty()) {
        std::fprintf(stderr, "echo calls failed\n");
        return 1;
    }
    printCalls("stock_httplib_back_to_back", stockTimes);
    printCalls("server_http_back_to_back", ourTimes);
    std::printf("back_to_back_median_ratio: %.1f x\n", percentile(stockTimes, 0.5) / percentile(ourTimes, 0.5));

    TestBackend backend;
    if (!backend.isRunning()) {
        std::fprintf(stderr, "server did not start: %s\n", backend.error().c_str());
        return 1;
    }
    const QJsonObject session = backend.signUp("latency@example.org");
    const std::string token = session.value("access_token").toString().toStdString();
    const QString userId = session.value("user").toObject().value("id").toString();
    const httplib::Headers headers{{"apikey", backend.publishableKey()}, {"Authorization", "Bearer " + token}};
    httplib::Client client = keepAliveClient(backend.port());
    std::vector<double> times;
    const auto began = Clock::now();
    for (int i = 0; i < kUploadRows; ++i) {
        const QString id = QString("latency-%1").arg(i, 3, 10, QChar('0'));
        const QJsonObject row{{"id", id}, {"user_id", userId}, {"origin_id", id}, {"category_id", "c1"},
                              {"title", "Prompt " + id}, {"prompt", "Write a short summary of [text] in [lang]."},
                              {"created_at", "2025-01-31T12:34:56.789Z"}, {"updated_at", "2025-01-31T12:34:56.789Z"},
                              {"sort_order", double(i)}, {"last_modified_by", "bench"}};
        const std::string body =
            QJsonDocument(QJsonObject{{"rows", QJsonArray{row}}}).toJson(QJsonDocument::Compact).toStdString();
        const auto callBegan = Clock::now();
        const auto reply = client.Post("/rest/v1/rpc/upsert_prompt_entries_guarded", headers, body, "application/json");
        if (!reply || reply->status != 200) {
            std::fprintf(stderr, "upload call %d failed\n", i);
            return 1;
        }
        times.push_back(millisSince(callBegan));
    }
    std::printf("server_upload_%d_rows_seconds: %.3f s\n", kUploadRows, millisSince(began) / kMillis);
    printCalls("server_upload", times);
    return 0;
}
