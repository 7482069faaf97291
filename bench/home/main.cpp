// The home screen over a library of 10,000 prompts: the time from process
// start to the first frame (and to the first frame that shows the loaded
// list), the resident memory then, and the time from a key press in search
// to the frame with the updated list (median), beside the refilter alone.
//
// The library is written through the store by a first run of this program
// (--seed); a second run (--measure) starts over it as the app would.
// Run under an X display: xvfb-run -a -s "-screen 0 1280x900x24" bench_home

#include "../benchmain.h"
#include "seedlibrary.h"

#include "library/homescreenstate.h"
#include "root/appmain.h"
#include "shell/providers.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const int kPrompts = qEnvironmentVariableIntValue("BW_BENCH_HOME_PROMPTS") > 0
                         ? qEnvironmentVariableIntValue("BW_BENCH_HOME_PROMPTS") : 10000;

double sinceProcessStartMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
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
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void pressKey(QWindow *window, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(window, &release);
}

StartupPlatform benchPlatform()
{
    StartupPlatform platform = defaultStartupPlatform();
    platform.registerUrlProtocol = {};
    return platform;
}

int seedPhase(QGuiApplication &app)
{
    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    int code = 0;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto starting = appMain({}, &view, benchPlatform());
            container = co_await std::move(starting);
            auto writing = seed::insertLargeLibrary(container->read(categoriesProvider).get(),
                                                    container->read(promptsProvider).get(), kPrompts);
            co_await std::move(writing);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "seeding failed: %s\n", e.what());
            code = 1;
        }
        // The rows are committed (the database is in WAL mode); leave without the orderly tear-down of a
        // window that was never shown, which this seeding run does not need.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    };
    auto task = run();
    app.exec();
    return code;
}

int measurePhase(QGuiApplication &app)
{
    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    int code = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app,
                     [] { std::printf("home_first_frame: %.1f ms\n", sinceProcessStartMs()); },
                     Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
    // frameSwapped comes from the render thread: count frames on the main thread and poll the count.
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&frames] { ++frames; }, Qt::QueuedConnection);
    auto nextFrame = [&frames]() -> QCoro::Task<void> {
        const int target = frames + 1;
        while (frames < target)
            co_await QCoro::sleepFor(0ms);
    };
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto starting = appMain({}, &view, benchPlatform());
            container = co_await std::move(starting);
            view.resize(480, 900);
            view.show();
            auto *screen = findItem(view.rootObject(), QStringLiteral("homeScreen"));
            auto *state = screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
            if (!state)
                throw std::runtime_error("no home screen");
            while (state->promptModel()->rowCount() < kPrompts)
                co_await QCoro::sleepFor(1ms);
            auto drawn = nextFrame();
            co_await std::move(drawn);
            std::printf("home_first_frame_with_%d_prompts: %.1f ms\n", kPrompts, sinceProcessStartMs());
            std::printf("home_rss_with_%d_prompts: %.1f MiB\n", kPrompts, residentMiB());
            co_await QCoro::sleepFor(800ms);

            view.requestActivate();
            screen->forceActiveFocus();
            const QString typed = QStringLiteral("prompt 12 review");
            QList<double> keyToFrame;
            auto timeKey = [&](int key, QString text) -> QCoro::Task<void> {
                QElapsedTimer timer;
                timer.start();
                pressKey(&view, key, text);
                auto drawing = nextFrame();
                co_await std::move(drawing);
                keyToFrame << timer.nsecsElapsed() / 1e6;
                co_await QCoro::sleepFor(350ms); // let the item animations end
            };
            for (QChar c : typed) {
                auto pressing = timeKey(c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), QString(c));
                co_await std::move(pressing);
            }
            for (int i = 0; i < typed.size(); ++i) {
                auto pressing = timeKey(Qt::Key_Backspace, QString());
                co_await std::move(pressing);
            }
            std::printf("home_search_key_to_frame_median_%d_prompts: %.2f ms\n", kPrompts, median(keyToFrame));

            // The reference: the refilter and row update alone, without drawing.
            QList<double> refilter;
            for (int i = 1; i <= typed.size(); ++i) {
                QElapsedTimer timer;
                timer.start();
                state->filter()->setSearchText(typed.left(i));
                refilter << timer.nsecsElapsed() / 1e6;
            }
            std::printf("home_search_refilter_median_%d_prompts: %.2f ms\n", kPrompts, median(refilter));
            std::printf("home_search_key_to_frame_vs_refilter_%d_prompts: %.2f x\n", kPrompts,
                        median(keyToFrame) / std::max(median(refilter), 1e-3));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "measuring failed: %s\n", e.what());
            code = 1;
        }
        std::fflush(stdout);
        QCoreApplication::exit(code);
    };
    auto task = run();
    app.exec();
    return code;
}

} // namespace

static int benchMain(int argc, char **argv)
{
    const QByteArray phase = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (phase.isEmpty()) {
        // A new user's folders, seeded once, then a fresh start over them.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral("config")));
        for (const char *step : {"--seed", "--measure"}) {
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(step == QByteArray("--measure") ? QProcess::ForwardedOutputChannel
                                                                        : QProcess::ForwardedErrorChannel);
            child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(step)});
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                std::fprintf(stderr, "%s failed\n", step);
                return 1;
            }
        }
        return 0;
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    return phase == "--seed" ? seedPhase(app) : measurePhase(app);
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
