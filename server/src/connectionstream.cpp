#include "connectionstream.h"

#include "bodybudget.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kReadBuffer = 16384;
// A response larger than this leaves in parts; the parts are large enough for Nagle not to matter.
constexpr size_t kWriteBuffer = 256 * 1024;
// A client that does not take what is sent for this long is gone.
constexpr int kWriteTimeoutMs = 10000;
constexpr int kIdlePollMs = 200;
// What a client still sending a refused body gets read before the connection closes.
constexpr size_t kDrainBytes = 1024 * 1024;
// After a body this large the allocator is asked to give its free pages back: glibc keeps what a
// thread's arena freed, so a burst of uploads would leave the server at its peak for good.
constexpr size_t kTrimAfterBytes = 1024 * 1024;
constexpr int kDrainMs = 1000;
// A request head (request line and header lines) may be this long; each line is also held to the
// library's 8 KiB. Without it a client could send header lines for as long as its deadline lasts.
constexpr size_t kHeadLimit = 64 * 1024;
constexpr char kTimeoutAnswer[] = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Type: text/plain\r\n"
                                  "Content-Length: 16\r\n\r\nRequest timeout\n";
constexpr char kHeadTooLargeAnswer[] = "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n"
                                       "Content-Type: text/plain\r\nContent-Length: 26\r\n\r\n"
                                       "Request headers too large\n";

int pollFor(socket_t socket, short events, int timeoutMs)
{
    pollfd entry{socket, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) ? ready : std::min(ready, 0);
}

void addressOf(const sockaddr_storage &address, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}
} // namespace

ConnectionStream::ConnectionStream(socket_t socket, BodyBudget *budget)
    : m_socket(socket), m_budget(budget), m_deadline(Clock::now())
{}

ConnectionStream::~ConnectionStream() { endRequest(); }

bool ConnectionStream::admitBody(size_t bytes)
{
    if (!m_budget || m_admitted > 0)
        return true;
    if (!m_budget->tryTake(bytes))
        return false;
    m_admitted = bytes;
    return true;
}

void ConnectionStream::releaseBody()
{
    if (m_admitted == 0)
        return;
    m_budget->give(m_admitted);
    m_trimPending = m_trimPending || m_admitted >= kTrimAfterBytes;
    m_admitted = 0;
}

void ConnectionStream::endRequest()
{
    releaseBody();
    if (m_trimPending)
        malloc_trim(0);
    m_trimPending = false;
}

bool ConnectionStream::awaitRequest(std::chrono::milliseconds idle, const std::function<bool()> &stopping)
{
    if (m_inPos < m_in.size())
        return true;
    const auto until = Clock::now() + idle;
    while (!stopping()) {
        const int ready = pollFor(m_socket, POLLIN, kIdlePollMs);
        if (ready < 0)
            return false;
        if (ready > 0) {
            char byte = 0;
            // Readable with nothing to read is the client's close.
            return ::recv(m_socket, &byte, 1, MSG_PEEK) > 0;
        }
        if (Clock::now() >= until)
            return false;
    }
    return false;
}

void ConnectionStream::beginRequest(Clock::time_point deadline)
{
    m_deadline = deadline;
    m_wroteThisRequest = false;
    m_headBytes = 0;
    m_headDone = false;
    m_atLineStart = false;
}

bool ConnectionStream::countHead(const char *data, size_t size)
{
    // The head ends with its first empty line ("\r\n" or a bare "\n").
    for (size_t i = 0; i < size && !m_headDone; ++i) {
        const char c = data[i];
        if (c == '\n') {
            m_headDone = m_atLineStart;
            m_atLineStart = true;
        } else if (c != '\r') {
            m_atLineStart = false;
        }
        ++m_headBytes;
    }
    if (m_headDone || m_headBytes <= kHeadLimit)
        return true;
    cutOff(kHeadTooLargeAnswer, sizeof kHeadTooLargeAnswer - 1);
    return false;
}

bool ConnectionStream::waitReadable() const
{
    if (m_cutOff || m_broken)
        return false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (left <= 0) {
            cutOff(kTimeoutAnswer, sizeof kTimeoutAnswer - 1);
            return false;
        }
        const int ready = pollFor(m_socket, POLLIN, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0)
            return false;
    }
}

void ConnectionStream::cutOff(const char *answer, size_t size) const
{
    m_cutOff = true;
    // Only when nothing of an answer went out yet; what httplib writes after the failed read is dropped.
    if (!m_wroteThisRequest && m_out.empty())
        sendAll(answer, size);
    m_out.clear();
}

bool ConnectionStream::is_readable() const
{
    return m_inPos < m_in.size() || waitReadable();
}

ssize_t ConnectionStream::read(char *ptr, size_t size)
{
    if (m_inPos >= m_in.size()) {
        // Whatever was gathered goes out before waiting on the client, which may be waiting for it
        // ("100 Continue" before a body).
        if (!m_out.empty() && !flush())
            return -1;
        if (!waitReadable())
            return -1;
        m_in.resize(kReadBuffer);
        ssize_t n = 0;
        do {
            n = ::recv(m_socket, m_in.data(), m_in.size(), 0);
        } while (n < 0 && errno == EINTR);
        m_in.resize(n > 0 ? static_cast<size_t>(n) : 0);
        m_inPos = 0;
        if (n <= 0)
            return n;
    }
    const size_t n = std::min(size, m_in.size() - m_inPos);
    if (!m_headDone && !countHead(m_in.data() + m_inPos, n))
        return -1;
    std::memcpy(ptr, m_in.data() + m_inPos, n);
    m_inPos += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size)
{
    if (m_broken || m_cutOff)
        return -1;
    m_out.append(ptr, size);
    if (m_out.size() >= kWriteBuffer && !flush())
        return -1;
    return static_cast<ssize_t>(size);
}

bool ConnectionStream::is_writable() const
{
    // Streaming responses ask this before each piece they produce: the moment to send the last one.
    if (!m_out.empty()) {
        const std::string pending = std::move(m_out);
        m_out.clear();
        if (!sendAll(pending.data(), pending.size()))
            return false;
    }
    if (m_broken || pollFor(m_socket, POLLOUT, kWriteTimeoutMs) <= 0)
        return false;
    // A client that closed its end reads as readable with nothing to read.
    if (m_inPos >= m_in.size() && pollFor(m_socket, POLLIN, 0) > 0) {
        char byte = 0;
        return ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
    return true;
}

bool ConnectionStream::flush()
{
    if (m_out.empty())
        return !m_broken;
    const std::string pending = std::move(m_out);
    m_out.clear();
    return sendAll(pending.data(), pending.size());
}

bool ConnectionStream::sendAll(const char *data, size_t size) const
{
    size_t sent = 0;
    while (!m_broken && sent < size) {
        const ssize_t n = ::send(m_socket, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            m_wroteThisRequest = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (pollFor(m_socket, POLLOUT, kWriteTimeoutMs) <= 0)
                m_broken = true;
        } else {
            m_broken = true;
        }
    }
    return !m_broken;
}

void ConnectionStream::finish()
{
    flush();
    if (!closeRequested() || m_broken)
        return;
    ::shutdown(m_socket, SHUT_WR);
    const auto until = Clock::now() + std::chrono::milliseconds(kDrainMs);
    size_t drained = 0;
    char buffer[4096];
    while (drained < kDrainBytes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || pollFor(m_socket, POLLIN, static_cast<int>(left)) <= 0)
            break;
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        drained += static_cast<size_t>(n);
    }
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        addressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        addressOf(address, ip, port);
}
