#pragma once
// cpp-httplib's routing and request parsing over connection handling of our own: every accepted
// socket gets TCP_NODELAY and a ConnectionStream (one send per response, a deadline per request),
// and connections get threads on demand (ConnectionThreads) rather than from a fixed pool. When
// the threads run out, connections idle between requests close and give theirs to the waiting.
// Request bodies in flight share one BodyBudget; a request holds its part until it was answered.

#include "bodybudget.h"

#include <httplib.h>

#include <atomic>
#include <chrono>

class ConnectionThreads;

class HttpServer final : public httplib::Server {
public:
    HttpServer(std::chrono::seconds requestReadLimit, size_t maxConnections, size_t bodyBudgetBytes);

    // Takes the body of the request being handled on this thread from the budget; false when the
    // budget is spent, and the body must then stay unread. Call before the body is read.
    static bool admitBody(size_t bytes);
    // Gives that body back to the budget once the request's handler is done with it.
    static void releaseBody();
    // Ends the connection of the request being handled on this thread after its response. For
    // answers given before a body was read: what is left of the body must not pass for the next request.
    static void closeAfterResponse();
    // Sends what the current response produced so far. Streaming responses call it after each
    // batch of lines; everything else leaves when the response is complete.
    static bool flushResponse();
    // Call after binding: the library listens with a backlog of 5, so a burst of connections saw
    // refused handshakes and waited out the client's retransmission delay of a second or more.
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;

    const std::chrono::seconds m_requestReadLimit;
    BodyBudget m_bodies;
    // The task queue of the running listen; its threads are the only readers.
    std::atomic<ConnectionThreads *> m_threads{nullptr};
};
