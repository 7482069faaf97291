#pragma once
// One TCP connection to the server driven byte by byte, for what an HTTP client library hides:
// requests sent in pieces or never finished, bodies announced but not sent, and whether an
// answer arrived in one piece. Every wait is bounded by a generous limit so a test fails
// instead of hanging.

#include <cstddef>
#include <string>

class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen() const { return m_socket >= 0; }
    bool send(const std::string &bytes);
    // Sends the bytes in pieces, as an HTTP client sends a body, and stops early when the server
    // answers first (a body refused from the head); the answer is kept for readStatus. True when
    // every byte went out.
    bool sendUnlessAnswered(const char *bytes, size_t size);
    // Reads up to the end of a response head and returns its status; 0 when the server closed
    // the connection or said nothing within the limit.
    int readStatus();
    // The bytes of the first read once something arrives (empty on close or after the limit).
    std::string readOnce();
    // Reads until `marker` arrived (true), the server closed, or the limit passed.
    bool readUntil(const std::string &marker);
    // True when the server ends the connection within the limit; what it sends first is kept.
    bool closedByServer();
    const std::string &received() const { return m_received; }

private:
    // Whether anything can be read now, without waiting.
    bool answered() const;

    int m_socket = -1;
    std::string m_received;
};
