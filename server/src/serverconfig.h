#pragma once
// Settings of one server instance, from the command line and the environment.

#include <cstddef>
#include <string>
#include <vector>

struct ServerConfig {
    // libpq connection string; the password, when needed, comes from PGPASSWORD.
    std::string database;
    int port = 0;
    std::string publishableKey;
    std::string jwtSecret;
    int accessTokenSeconds = 3600;
    bool applySchema = false;
    bool testMode = false;
    bool verbose = false;
    // Sign-up requires a confirmed address, as a project with "confirm email" on does: it answers
    // the new user without a session and mails a link; password sign-in waits for the link.
    bool confirmEmail = false;
    // The address links in mails point at (recovery). Empty: the loopback address the server binds.
    std::string siteUrl;
    // Where the identity-provider page and recovery links may send the browser back to.
    std::vector<std::string> allowedRedirects{"brindlewick://login-callback"};

    // Safety limits. A client gets this long to deliver one request, head and body, once its
    // first byte arrived; a trickling client is answered 408 and cut off.
    int requestReadSeconds = 10;
    // Connection threads grow on demand up to this many; long-lived sync streams hold one each.
    int maxConnections = 512;
    // Open sync streams per user and in all; one more is answered 429.
    int maxStreamsPerUser = 8;
    int maxStreams = 256;
    // The bytes of request bodies all connections may hold at once; a request whose declared body
    // does not fit is answered 503 with Retry-After before its body is read.
    size_t bodyBudgetBytes = 64 * 1024 * 1024;
    // How often a sync stream tells its client how long the token has left, whatever else it sends.
    int tokenNoticeSeconds = 20;
};
