#pragma once
// One accepted connection as cpp-httplib's Stream. Reads are buffered and bounded by a deadline for
// the whole request (head and body), so a client trickling bytes cannot hold its connection
// thread; past the deadline the client is answered 408 and the request fails, and a head past its
// size limit is answered 431. Writes are gathered and leave in one send when the response is
// complete, when a streaming response asks (after each batch of lines, or when it checks that the
// client is still there), or when the buffer fills: a header write followed by a body write would
// let Nagle's algorithm hold the body back until the client's delayed acknowledgement.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

class BodyBudget;

class ConnectionStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // budget: what the bodies of all connections may hold together; none when null.
    explicit ConnectionStream(socket_t socket, BodyBudget *budget = nullptr);
    ~ConnectionStream() override;
    ConnectionStream(const ConnectionStream &) = delete;
    ConnectionStream &operator=(const ConnectionStream &) = delete;

    // Waits for the first byte of the next request. False when the client closed the connection,
    // stayed idle past `idle`, or `stopping` turned true.
    bool awaitRequest(std::chrono::milliseconds idle, const std::function<bool()> &stopping);
    void beginRequest(Clock::time_point deadline);
    // Takes the current request's declared body from the budget, once however often asked (the
    // head is checked before "100 Continue" and again before the body is read). False when the
    // budget is spent; the body must then stay unread.
    bool admitBody(size_t bytes);
    // Gives the current request's body back to the budget once its handler is done with it (a
    // streaming answer may go on for hours and must not hold it).
    void releaseBody();
    // Call once the request is gone: releases its body if that did not happen yet, and gives the
    // memory of a large body back to the system.
    void endRequest();
    // Sends what is gathered; false when the client is gone.
    bool flush();
    // The connection ends after the current response (a body was refused unread, or a deadline passed).
    void closeAfterResponse() { m_closeRequested = true; }
    bool closeRequested() const { return m_closeRequested || m_cutOff || m_broken; }
    // Sends the rest. When the connection ends early (refused body, deadline), half-closes and
    // drains briefly, so a client still sending reads the answer instead of a reset.
    void finish();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_socket; }

private:
    // Waits until a byte can be read, at most until the request deadline.
    bool waitReadable() const;
    bool sendAll(const char *data, size_t size) const;
    // Answers (when nothing went out yet) and fails the request.
    void cutOff(const char *answer, size_t size) const;
    // Counts bytes of the request head as the parser takes them; false past the head limit.
    bool countHead(const char *data, size_t size);

    socket_t m_socket;
    BodyBudget *m_budget;
    size_t m_admitted = 0;
    bool m_trimPending = false;
    Clock::time_point m_deadline;
    std::string m_in;
    size_t m_inPos = 0;
    // The stream's const checks (is_writable) flush, so the output side is mutable.
    mutable std::string m_out;
    mutable bool m_broken = false;
    mutable bool m_cutOff = false;
    mutable bool m_wroteThisRequest = false;
    bool m_closeRequested = false;
    size_t m_headBytes = 0;
    bool m_headDone = false;
    bool m_atLineStart = false;
};
