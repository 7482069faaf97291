#include "terminationsignals.h"

#include "core/log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler's end of the pair and the loop's end.
int g_pipe[2] = {-1, -1};

void onSignal(int number)
{
    // Only what a signal handler may do: the default comes back for the next one, and a byte tells the loop.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

void quitOnTerminationSignals(QObject *context)
{
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        logging::logger(QStringLiteral("Runner"))
            .warning(QStringLiteral("Termination signals end the app at once: no socket pair for them"));
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier] {
        char byte = 0;
        if (::read(g_pipe[1], &byte, 1) != 1)
            return;
        notifier->setEnabled(false);
        logging::logger(QStringLiteral("Runner"))
            .info(QStringLiteral("Signal %1 received; ending the app").arg(int(byte)));
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}
