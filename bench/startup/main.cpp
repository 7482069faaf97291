// Start-up of the app as a user starts it, beside the smallest Qt Quick
// Material window started the same way in the same run: the time from
// process start to the first frame and the resident memory after it, with
// an empty library, with 10,000 prompts and with 100,000 prompts (there the
// time to the first frame that shows the list's rows). Each start is a
// fresh process over its own data folder; libraries are written through the
// store by a seeding process first.
//
// Run under an X display (xvfb-run -a -s "-screen 0 1280x900x24" bench_startup).
// BW_BENCH_STARTUP_LARGE=0 leaves out the 100,000-prompt start.

#include "../benchmain.h"
#include "../home/seedlibrary.h"

#include "library/homescreenstate.h"
#include "root/appmain.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace std::chrono_literals;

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

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

StartupPlatform benchPlatform()
{
    StartupPlatform platform = defaultStartupPlatform();
    platform.registerUrlProtocol = {};
    return platform;
}

// The reference: a Material application window with one label, as small as a Qt Quick Controls program gets.
int referencePhase(QGuiApplication &app)
{
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&app](QObject *object) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            std::fprintf(stderr, "the reference window did not load\n");
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
            std::printf("first_frame: %.1f ms\n", sinceProcessStartMs());
            std::printf("rss: %.1f MiB\n", residentMiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        }, Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
    });
    engine.loadData("import QtQuick\n"
                    "import QtQuick.Controls.Material\n"
                    "ApplicationWindow { visible: true; width: 480; height: 900\n"
                    "    Label { anchors.centerIn: parent; text: \"Brindlewick\" } }\n");
    return app.exec();
}

int seedPhase(QGuiApplication &app, int prompts)
{
    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    auto run = [&]() -> QCoro::Task<void> {
        int code = 0;
        try {
            auto starting = appMain({}, &view, benchPlatform());
            container = co_await std::move(starting);
            auto writing = seed::insertLargeLibrary(container->read(categoriesProvider).get(),
                                                    container->read(promptsProvider).get(), prompts);
            co_await std::move(writing);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "seeding failed: %s\n", e.what());
            code = 1;
        }
        // The rows are committed (WAL); a window that was never shown needs no orderly tear-down.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    };
    auto task = run();
    return app.exec();
}

// The app's start: the first frame, then (with prompts) the first frame that shows the list's rows.
int appPhase(QGuiApplication &app, int prompts)
{
    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    int code = 0;
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&frames] {
        if (++frames == 1) {
            std::printf("first_frame: %.1f ms\n", sinceProcessStartMs());
            std::printf("rss_first_frame: %.1f MiB\n", residentMiB());
        }
    }, Qt::QueuedConnection);
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto starting = appMain({}, &view, benchPlatform());
            container = co_await std::move(starting);
            view.resize(480, 900);
            view.show();
            if (prompts > 0) {
                HomeScreenState *state = nullptr;
                while (!state) {
                    if (auto *screen = findItem(view.rootObject(), QStringLiteral("homeScreen")))
                        state = screen->property("homeState").value<HomeScreenState *>();
                    if (!state)
                        co_await QCoro::sleepFor(1ms);
                }
                while (state->promptModel()->rowCount() < prompts)
                    co_await QCoro::sleepFor(1ms);
            }
            const int target = frames + 1;
            while (frames < target)
                co_await QCoro::sleepFor(0ms);
            std::printf("list_frame: %.1f ms\n", sinceProcessStartMs());
            std::printf("rss: %.1f MiB\n", residentMiB());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "start-up failed: %s\n", e.what());
            code = 1;
        }
        std::fflush(stdout);
        QCoreApplication::exit(code);
    };
    auto task = run();
    const int rc = app.exec();
    return code ? code : rc;
}

// Runs this program in a phase over a data folder; its figures by name, nothing when it failed.
std::optional<QHash<QString, double>> runPhase(const QString &program, const QString &home, const QStringList &args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, args);
    if (!child.waitForFinished(900000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: %s failed\n", qPrintable(args.join(u' ')));
        return std::nullopt;
    }
    QHash<QString, double> figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            figures.insert(QString::fromUtf8(line.left(colon)), line.mid(colon + 1).trimmed().split(' ').value(0).toDouble());
    }
    return figures;
}

void figure(const char *name, double value, const char *unit) { std::printf("%s: %.1f %s\n", name, value, unit); }
void ratio(const char *name, double value, double reference)
{
    std::printf("%s: %.2f x\n", name, reference > 0 ? value / reference : -1);
}

} // namespace

static int benchMain(int argc, char **argv)
{
    const QByteArray phase = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const int prompts = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    if (!phase.isEmpty()) {
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
        if (phase == "--reference")
            return referencePhase(app);
        if (phase == "--seed")
            return seedPhase(app, prompts);
        return appPhase(app, prompts);
    }

    const QString program = QString::fromLocal8Bit(argv[0]);
    QTemporaryDir emptyHome, home10k, home100k;
    const auto referenceRun = runPhase(program, emptyHome.path(), {QStringLiteral("--reference")});
    const auto emptyRun = runPhase(program, emptyHome.path(), {QStringLiteral("--app"), QStringLiteral("0")});
    if (!referenceRun || !emptyRun)
        return 1;
    const QHash<QString, double> &reference = *referenceRun, &empty = *emptyRun;
    const double refFrame = reference.value(QStringLiteral("first_frame"));
    const double refRss = reference.value(QStringLiteral("rss"));
    figure("startup_reference_window_first_frame", refFrame, "ms");
    figure("startup_reference_window_rss", refRss, "MiB");
    figure("startup_first_frame", empty.value(QStringLiteral("first_frame")), "ms");
    ratio("startup_first_frame_vs_reference", empty.value(QStringLiteral("first_frame")), refFrame);
    figure("startup_rss_after_first_frame", empty.value(QStringLiteral("rss")), "MiB");
    ratio("startup_rss_vs_reference", empty.value(QStringLiteral("rss")), refRss);

    if (!runPhase(program, home10k.path(), {QStringLiteral("--seed"), QStringLiteral("10000")}))
        return 1;
    const auto largeRun = runPhase(program, home10k.path(), {QStringLiteral("--app"), QStringLiteral("10000")});
    if (!largeRun)
        return 1;
    const QHash<QString, double> &large = *largeRun;
    const double frame10k = large.value(QStringLiteral("list_frame"));
    const double rss10k = large.value(QStringLiteral("rss"));
    figure("startup_first_frame_10000_prompts", large.value(QStringLiteral("first_frame")), "ms");
    figure("startup_list_frame_10000_prompts", frame10k, "ms");
    ratio("startup_list_frame_10000_prompts_vs_reference", frame10k, refFrame);
    figure("startup_rss_10000_prompts", rss10k, "MiB");
    ratio("startup_rss_10000_prompts_vs_reference", rss10k, refRss);

    if (qEnvironmentVariable("BW_BENCH_STARTUP_LARGE") == QLatin1String("0"))
        return 0;
    if (!runPhase(program, home100k.path(), {QStringLiteral("--seed"), QStringLiteral("100000")}))
        return 1;
    const auto hugeRun = runPhase(program, home100k.path(), {QStringLiteral("--app"), QStringLiteral("100000")});
    if (!hugeRun)
        return 1;
    const QHash<QString, double> &huge = *hugeRun;
    figure("startup_first_frame_100000_prompts", huge.value(QStringLiteral("first_frame")), "ms");
    figure("startup_list_frame_100000_prompts", huge.value(QStringLiteral("list_frame")), "ms");
    ratio("startup_list_frame_100000_vs_10000_prompts", huge.value(QStringLiteral("list_frame")), frame10k);
    figure("startup_rss_100000_prompts", huge.value(QStringLiteral("rss")), "MiB");
    ratio("startup_rss_100000_vs_10000_prompts", huge.value(QStringLiteral("rss")), rss10k);
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
