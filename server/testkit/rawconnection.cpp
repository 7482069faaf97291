/*
 * Drives one loopback TCP socket with blocking calls and collects what arrives in m_received.
 * Reads wait in poll before recv, so a silent server ends them after the limit. readStatus and
 * readUntil search the whole buffer and read more only while the text is missing; nothing is
 * removed, so earlier bytes keep matching.
 */
#include "rawconnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
// Far longer than any limit the server is given in tests; reaching it means the server hung.
constexpr int kWaitLimitMs = 20000;
constexpr size_t kReadSize = 65536;
constexpr size_t kSendPiece = 65536;
} // namespace

RawConnection::RawConnection(int port)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0)
        return;
    const int on = 1;
    // Without this, small pieces could be held back and merged, and the server would not see the
    // split.
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool RawConnection::send(const std::string &bytes)
{
    size_t sent = 0;
    while (m_socket >= 0 && sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a write
        // to a closed peer into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return m_socket >= 0;
}

bool RawConnection::answered() const
{
    pollfd waiting{m_socket, POLLIN, 0};
    // Timeout 0 returns at once; a close counts as readable too, and nothing is consumed.
    return ::poll(&waiting, 1, 0) > 0;
}

bool RawConnection::sendUnlessAnswered(const char *bytes, size_t size)
{
    // 150000 bytes go as 65536, 65536 and 18928, with a look for an answer before each.
    for (size_t sent = 0; sent < size; sent += kSendPiece) {
        if (m_socket < 0 || answered())
            return false;
        if (!send(std::string(bytes + sent, std::min(kSendPiece, size - sent))))
            return false;
    }
    return m_socket >= 0;
}

std::string RawConnection::readOnce()
{
    if (m_socket < 0)
        return {};
    pollfd waiting{m_socket, POLLIN, 0};
    if (::poll(&waiting, 1, kWaitLimitMs) <= 0)
        return {};
    std::string bytes(kReadSize, '\0');
    const ssize_t n = ::recv(m_socket, bytes.data(), bytes.size(), 0);
    // Close, error and timeout all come back as an empty string, which readStatus and readUntil
    // take as the end.
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    m_received += bytes;
    return bytes;
}

int RawConnection::readStatus()
{
    size_t end = std::string::npos;
    while ((end = m_received.find("\r\n\r\n")) == std::string::npos)
        if (readOnce().empty())
            return 0;
    // "HTTP/1.1 200 OK"
    const auto blank = m_received.find(' ');
    if (blank == std::string::npos || blank > end)
        return 0;
    // In the sample line the blank is at 8, so atoi starts at 9 and stops after 200.
    return std::atoi(m_received.c_str() + blank + 1);
}

bool RawConnection::readUntil(const std::string &marker)
{
    while (m_received.find(marker) == std::string::npos)
        if (readOnce().empty())
            return false;
    return true;
}

bool RawConnection::closedByServer()
{
    while (m_socket >= 0) {
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, kWaitLimitMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        m_received.append(buffer, static_cast<size_t>(n));
    }
    return true;
}
