#include "httpserver.h"

#include "connectionstream.h"
#include "connectionthreads.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr auto kKeepAliveIdle = std::chrono::seconds(30);
constexpr size_t kRequestsPerConnection = 1000;
// While connections wait for a thread, a connection idle this long gives its thread up; a client
// of a closed keep-alive connection opens a new one.
constexpr auto kIdleUnderPressure = std::chrono::milliseconds(500);

thread_local ConnectionStream *t_connection = nullptr;

// Names the connection this thread serves, for handlers that must end it.
class ServingConnection {
public:
    explicit ServingConnection(ConnectionStream &stream) { t_connection = &stream; }
    ~ServingConnection() { t_connection = nullptr; }
};
} // namespace

HttpServer::HttpServer(std::chrono::seconds requestReadLimit, size_t maxConnections, size_t bodyBudgetBytes)
    : m_requestReadLimit(requestReadLimit), m_bodies(bodyBudgetBytes)
{
    // What the Keep-Alive header tells clients, the limits the connection loop keeps.
    set_keep_alive_timeout(kKeepAliveIdle.count());
    set_keep_alive_max_count(kRequestsPerConnection);
    new_task_queue = [this, maxConnections] {
        auto *threads = new ConnectionThreads(maxConnections);
        m_threads = threads;
        return threads;
    };
}

void HttpServer::closeAfterResponse()
{
    if (t_connection)
        t_connection->closeAfterResponse();
}

bool HttpServer::admitBody(size_t bytes) { return !t_connection || t_connection->admitBody(bytes); }

void HttpServer::releaseBody()
{
    if (t_connection)
        t_connection->releaseBody();
}

bool HttpServer::flushResponse()
{
    return !t_connection || t_connection->flush();
}

void HttpServer::widenBacklog()
{
    // listen() again on a listening socket only changes its backlog.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    bool ok = true;
    {
        ConnectionStream stream(sock, &m_bodies);
        ServingConnection serving(stream);
        for (size_t served = 0; served < kRequestsPerConnection; ++served) {
            // The listening socket is closed first on stop, while is_running() still holds.
            const auto idleSince = ConnectionStream::Clock::now();
            const auto giveUp = [this, idleSince] {
                return svr_sock_ == INVALID_SOCKET
                    || (ConnectionStream::Clock::now() - idleSince >= kIdleUnderPressure && m_threads
                        && m_threads.load()->connectionsWaiting());
            };
            if (!stream.awaitRequest(kKeepAliveIdle, giveUp))
                break;
            stream.beginRequest(ConnectionStream::Clock::now() + m_requestReadLimit);
            bool closedByClient = false;
            ok = process_request(stream, served + 1 == kRequestsPerConnection, closedByClient, nullptr);
            // The request, its body with it, is gone once process_request returns.
            stream.endRequest();
            if (!stream.flush() || !ok || closedByClient || stream.closeRequested())
                break;
        }
        stream.finish();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
