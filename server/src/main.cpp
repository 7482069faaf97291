// brindlewick-server: the local Supabase and PowerSync stand-in for development and tests.
//
//   brindlewick-server [--database CONNINFO] [--port N] [--publishable-key KEY] [--access-token-seconds N]
//                      [--allow-redirect URL]... [--site-url URL] [--body-budget-mib N] [--confirm-email]
//                      [--apply-schema] [--test-mode] [--verbose]
//
// --site-url is the address mailed links point at (default: the loopback address it listens on).
// --body-budget-mib is how many MiB of request bodies all connections may hold at once (64 by default);
// a request whose body does not fit is answered 503 with Retry-After and its body is not read.
// --confirm-email makes sign-up wait for the address to be confirmed through a mailed link.
// --test-mode adds /_test/ (faults, request log, mails) and the local identity-provider page.
// The JWT secret comes from BRINDLEWICK_JWT_SECRET (never the command line, where other users can
// read it); without it every start makes a random one. The database password, when needed, comes
// from PGPASSWORD. On start the server prints "listening: <address>" and "publishable_key: <key>".

#include "backendserver.h"
#include "cryptoutil.h"

#include <QCoreApplication>

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr const char *kKeyPrefix = "sb_publishable_";
constexpr size_t kKeyRandomLength = 31;
constexpr int kSecretBytes = 32;
constexpr size_t kMiB = 1024 * 1024;
// Buffers from this size on (request bodies, their parsed and serialised copies, the database
// client's message buffer) are mapped on their own and go back to the system when freed. glibc's
// default moves this threshold up to the largest block freed, up to 32 MiB, and then lets every
// thread's arena keep up to twice that at its top: after a burst of uploads each connection thread
// held some 30 MiB for good.
constexpr int kMapOwnBlocksFrom = 1024 * 1024;
constexpr const char *kDefaultDatabase = "host=127.0.0.1 dbname=postgres user=postgres";

int usage()
{
    std::fprintf(stderr,
                 "usage: brindlewick-server [--database CONNINFO] [--port N] [--publishable-key KEY]\n"
                 "                          [--access-token-seconds N] [--allow-redirect URL]... [--site-url URL]\n"
                 "                          [--body-budget-mib N] [--confirm-email] [--apply-schema] [--test-mode]\n"
                 "                          [--verbose]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, kMapOwnBlocksFrom);
    mallopt(M_TRIM_THRESHOLD, kMapOwnBlocksFrom);
    QCoreApplication app(argc, argv);
    ServerConfig config;
    int budgetMib = static_cast<int>(config.bodyBudgetBytes / kMiB);
    const char *database = std::getenv("BRINDLEWICK_DATABASE");
    config.database = database ? database : kDefaultDatabase;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--database" && hasValue)
            config.database = argv[++i];
        else if (arg == "--port" && hasValue)
            config.port = std::atoi(argv[++i]);
        else if (arg == "--publishable-key" && hasValue)
            config.publishableKey = argv[++i];
        else if (arg == "--access-token-seconds" && hasValue)
            config.accessTokenSeconds = std::atoi(argv[++i]);
        else if (arg == "--allow-redirect" && hasValue)
            config.allowedRedirects.push_back(argv[++i]);
        else if (arg == "--site-url" && hasValue)
            config.siteUrl = argv[++i];
        else if (arg == "--body-budget-mib" && hasValue)
            budgetMib = std::atoi(argv[++i]);
        else if (arg == "--confirm-email")
            config.confirmEmail = true;
        else if (arg == "--apply-schema")
            config.applySchema = true;
        else if (arg == "--test-mode")
            config.testMode = true;
        else if (arg == "--verbose")
            config.verbose = true;
        else
            return usage();
    }
    if (config.publishableKey.empty())
        config.publishableKey = kKeyPrefix + cryptoutil::randomToken(24).substr(0, kKeyRandomLength);
    const char *secret = std::getenv("BRINDLEWICK_JWT_SECRET");
    config.jwtSecret = secret && *secret ? secret : cryptoutil::randomToken(kSecretBytes);
    if (config.accessTokenSeconds <= 0 || budgetMib <= 0)
        return usage();
    config.bodyBudgetBytes = static_cast<size_t>(budgetMib) * kMiB;

    // Signals are taken by sigwait below, not by handlers, so shutdown runs on the main thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    BackendServer server(config);
    std::string error;
    const int port = server.start(&error);
    if (port == 0) {
        std::fprintf(stderr, "brindlewick-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening: http://127.0.0.1:%d\npublishable_key: %s\n", port, config.publishableKey.c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
