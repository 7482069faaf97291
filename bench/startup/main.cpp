// Start-up of the app with an empty library, as a new user starts it: the
// time from process start to the first frame of the window, and the resident
// memory after it. startup_gui_ready (the GUI application object made) is
// the floor every Qt Quick program pays before its own work starts.
//
// Run under an X display (xvfb-run -a -s "-screen 0 1280x900x24" bench_startup).

#include "../benchmain.h"
#include "root/appmain.h"
#include "shell/servicecontainer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickView>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from /proc.
double sinceProcessStartMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Field 22 (start time in clock ticks) counts from the field after the command's closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (upSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const double pages = statm.readAll().split(' ').value(1).toDouble();
    return pages * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

static int benchMain(int argc, char **argv)
{
    // A new user: empty data, config and runtime folders.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    const double appReady = sinceProcessStartMs();

    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    bool failed = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("startup_first_frame: %.1f ms\n", sinceProcessStartMs());
        std::printf("startup_rss_after_first_frame: %.1f MiB\n", residentMiB());
        QCoreApplication::quit();
    }, Qt::SingleShotConnection);

    StartupPlatform platform = defaultStartupPlatform();
    platform.registerUrlProtocol = {};
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto starting = appMain({}, &view, platform);
            container = co_await std::move(starting);
            view.resize(480, 900);
            view.show();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "start-up failed: %s\n", e.what());
            failed = true;
            QCoreApplication::exit(1);
        }
    };
    std::printf("startup_gui_ready: %.1f ms\n", appReady);
    auto task = run();
    const int code = app.exec();
    return failed ? 1 : code;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
