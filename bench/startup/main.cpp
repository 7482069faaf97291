// Start-up of the app as a user starts it, beside the smallest Qt Quick
// Material window started the same way in the same run, in alternating
// rounds (median [range]; the 100,000-prompt start beside the 10,000 one): the time from
// process start to the first frame and the resident memory after it, with
// an empty library, with 10,000 prompts and with 100,000 prompts (there the
// time to the first frame that shows the list's rows: the first screen's
// rows, and all of them in the list's model). Each start is a
// fresh process over its own data folder, timed from the moment this program
// starts it; its window shows as the app's panel does at start, once its
// first frame can show the library. Libraries are written through the store
// by a seeding process first.
//
// Run under an X display (xvfb-run -a -s "-screen 0 1280x900x24" bench_startup).
// BW_BENCH_STARTUP_LARGE=0 leaves out the 100,000-prompt start.

#include "../frames.h"
#include "../quickitems.h"
#include "../benchmain.h"
#include "../home/seedlibrary.h"
#include "../resident.h"
#include "../rounds.h"

#include "desktop/desktopservices.h"
#include "desktop/desktoptermination.h"
#include "library/homescreenstate.h"
#include "root/appmain.h"
#include "shell/appcontext.h"
#include "shell/qmlruntime.h"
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The instant this process started, on the monotonic clock: the one its parent took as it started it
// (BW_BENCH_STARTED_NS), else the start time the kernel keeps (in clock ticks, 10 ms steps here).
qint64 processStartNs()
{
    static const qint64 started = [] {
        bool given = false;
        const qint64 ns = qEnvironmentVariable("BW_BENCH_STARTED_NS").toLongLong(&given);
        if (given)
            return ns;
        QFile stat(QStringLiteral("/proc/self/stat"));
        QFile uptime(QStringLiteral("/proc/uptime"));
        if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
            return monotonicNs();
        const QByteArray line = stat.readAll();
        // Field 22 (start time in clock ticks) counts from the field after the command's closing parenthesis.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const double startTicks = fields.value(19).toDouble();
        const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
        const double agoMs = (upSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
        return monotonicNs() - qint64(agoMs * 1e6);
    }();
    return started;
}

double sinceProcessStartMs(qint64 ns) { return (ns - processStartNs()) / 1e6; }

StartupPlatform benchPlatform()
{
    StartupPlatform platform = defaultStartupPlatform();
    platform.registerUrlProtocol = {};
    return platform;
}

// Ends the app's services as the app does when the user quits it (the library closed whole, for the next start).
void quitLikeTheApp(std::unique_ptr<ServiceContainer> container)
{
    AppContext::setContainer(nullptr);
    if (!releaseAppServices(std::move(container)))
        std::fprintf(stderr, "the sync worker did not stop\n");
}

// The frames of a window, with the resident memory as the first one was drawn.
class StartFrames : public DrawnFrames {
public:
    explicit StartFrames(QQuickWindow &window) : DrawnFrames(window), m_firstRss(std::make_shared<std::atomic<double>>(0))
    {
        onFirstSwap([rss = m_firstRss] { rss->store(residentMiB()); });
    }
    // Milliseconds from the process's start to the first frame drawn from a synchronisation after the one given.
    std::optional<double> frameAfterStart(int sync) const
    {
        const std::optional<qint64> at = frameAfter(sync);
        return at ? std::optional<double>(sinceProcessStartMs(*at)) : std::nullopt;
    }
    double firstRss() const { return m_firstRss->load(); }

private:
    std::shared_ptr<std::atomic<double>> m_firstRss;
};

// Ends the event loop with code, also when called before the loop runs (a start that fails before its first
// wait): a direct exit() then would be lost, and the phase would wait for ever.
void exitLoop(int code)
{
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

// The reference: a Material application window with one label, as small as a Qt Quick Controls program gets.
int referencePhase(QGuiApplication &app)
{
    QQmlApplicationEngine engine;
    std::unique_ptr<StartFrames> drawn;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&app, &drawn](QObject *object) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            std::fprintf(stderr, "the reference window did not load\n");
            exitLoop(1);
            return;
        }
        // Timed as the app's frames are.
        drawn = std::make_unique<StartFrames>(*window);
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&drawn] {
            std::printf("first_frame: %.1f ms\n", drawn->frameAfterStart(0).value_or(-1));
            std::printf("rss: %.1f MiB\n", drawn->firstRss());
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
    prepareQmlRuntime();
    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    int code = 0;
    auto run = [&]() -> QCoro::Task<void> {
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
        exitLoop(code);
    };
    auto task = run();
    app.exec();
    // Closed as the app closes it when the user quits, so that every start finds what a user's start finds.
    quitLikeTheApp(std::move(container));
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

// Cards a 900-pixel window shows at most: the rows of the first screen.
constexpr int kFirstScreenCards = 40;

// The app's start: the first frame, then (with prompts) the first frame that shows the first screen's rows
// and the first frame after all rows are in the list's model.
int appPhase(QGuiApplication &app, int prompts)
{
    // As the app's host does, before its window.
    prepareStartup(benchPlatform());
    prepareQmlRuntime();
    QQuickView view;
    StartFrames drawn(view);
    std::unique_ptr<ServiceContainer> container;
    int code = 0;
    // The first frame drawn from a synchronisation after the one given.
    auto frameAfter = [&drawn](int sync) -> QCoro::Task<double> {
        std::optional<double> at;
        while (!(at = drawn.frameAfterStart(sync)))
            co_await QCoro::sleepFor(1ms);
        co_return *at;
    };
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto starting = appMain({}, &view, benchPlatform());
            container = co_await std::move(starting);
            // As the app's panel shows at start: once its first frame can show the library.
            auto ready = waitForFirstScreen(*container, std::chrono::milliseconds(DesktopServices::kLibraryWaitMs));
            co_await std::move(ready);
            // The synchronisations at which the model first held the first screen's rows, and all rows: taken
            // as the model changes (or before the window shows, when it holds them by then), not when a poll of
            // it comes round.
            auto homeState = [&view]() -> HomeScreenState * {
                auto *screen = findItem(view.rootObject(), QStringLiteral("homeScreen"));
                return screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
            };
            QAbstractItemModel *model = nullptr;
            std::optional<int> rowsAt, allAt;
            QMetaObject::Connection inserted, reset;
            auto look = [&] {
                if (!rowsAt && model->rowCount() >= std::min(prompts, kFirstScreenCards))
                    rowsAt = drawn.syncs();
                if (!allAt && model->rowCount() >= prompts)
                    allAt = drawn.syncs();
            };
            auto follow = [&](HomeScreenState *state) {
                model = state->promptModel();
                look();
                inserted = QObject::connect(model, &QAbstractItemModel::rowsInserted, look);
                reset = QObject::connect(model, &QAbstractItemModel::modelReset, look);
            };
            if (HomeScreenState *state = prompts > 0 ? homeState() : nullptr)
                follow(state);
            view.resize(480, 900);
            view.show();
            const double first = co_await frameAfter(0);
            std::printf("first_frame: %.1f ms\n", first);
            std::printf("rss_first_frame: %.1f MiB\n", drawn.firstRss());
            // Without prompts the list is whole in the first frame (a still screen draws no other).
            int wholeAt = 0;
            if (prompts > 0) {
                while (!model) {
                    if (HomeScreenState *state = homeState())
                        follow(state);
                    else
                        co_await QCoro::sleepFor(1ms);
                }
                while (!allAt)
                    co_await QCoro::sleepFor(1ms);
                QObject::disconnect(inserted);
                QObject::disconnect(reset);
                const double rows = co_await frameAfter(*rowsAt);
                std::printf("rows_frame: %.1f ms\n", rows);
                wholeAt = *allAt;
            }
            const double whole = co_await frameAfter(wholeAt);
            std::printf("list_frame: %.1f ms\n", whole);
            std::printf("rss: %.1f MiB\n", residentMiB());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "start-up failed: %s\n", e.what());
            code = 1;
        }
        std::fflush(stdout);
        exitLoop(code);
    };
    auto task = run();
    const int rc = app.exec();
    quitLikeTheApp(std::move(container));
    return code ? code : rc;
}

// Runs this program in a phase over a data folder; its figures by name, nothing when it failed.
std::optional<QHash<QString, double>> runPhase(const QString &program, const QString &home, const QStringList &args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child times its start from here, to the nanosecond, rather than from the kernel's clock ticks.
    env.insert(QStringLiteral("BW_BENCH_STARTED_NS"), QString::number(monotonicNs()));
    child.setProcessEnvironment(env);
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
    const bool large = qEnvironmentVariable("BW_BENCH_STARTUP_LARGE") != QLatin1String("0");
    QTemporaryDir emptyHome, home10k, home100k;
    if (!runPhase(program, home10k.path(), {QStringLiteral("--seed"), QStringLiteral("10000")}))
        return 1;
    if (large && !runPhase(program, home100k.path(), {QStringLiteral("--seed"), QStringLiteral("100000")}))
        return 1;

    // One start of a phase: its time to the frame named, and its resident memory beside it in rss.
    bool failed = false;
    // rows, when given, takes the time to the frame that showed the first screen's rows.
    auto start = [&](const QString &home, const QStringList &args, const char *frame, const char *memory, Samples &rss,
                     Samples *rows = nullptr) {
        const auto run = runPhase(program, home, args);
        if (!run) {
            failed = true;
            return 0.0;
        }
        rss.add(run->value(QString::fromLatin1(memory)));
        if (rows)
            rows->add(run->value(QStringLiteral("rows_frame")));
        return run->value(QString::fromLatin1(frame));
    };
    // Round by round, the subject's figure over the reference's.
    auto ratioOf = [](const Samples &subject, const Samples &reference) {
        Rounds r;
        r.subject = subject;
        r.reference = reference;
        for (size_t i = 0; i < subject.values.size() && i < reference.values.size(); ++i)
            r.ratio.add(reference.values[i] > 0 ? subject.values[i] / reference.values[i] : 0);
        return r;
    };
    const QStringList reference{QStringLiteral("--reference")};

    Samples refRss, emptyRss;
    const Rounds empty = alternateRounds(
        kMinRounds, [&] { return start(emptyHome.path(), reference, "first_frame", "rss", refRss); },
        [&] {
            return start(emptyHome.path(), {QStringLiteral("--app"), QStringLiteral("0")}, "first_frame", "rss",
                         emptyRss);
        });
    if (failed)
        return 1;
    printFigure("startup_reference_window_first_frame", empty.reference, "ms");
    printFigure("startup_first_frame", empty.subject, "ms");
    printRatio("startup_first_frame_vs_reference", empty);
    printFigure("startup_reference_window_rss", refRss, "MiB");
    printFigure("startup_rss_after_first_frame", emptyRss, "MiB");
    printRatio("startup_rss_vs_reference", ratioOf(emptyRss, refRss));

    Samples refRss10k, rss10k, rows10k;
    const QStringList app10k{QStringLiteral("--app"), QStringLiteral("10000")};
    const Rounds tenK = alternateRounds(
        kMinRounds, [&] { return start(emptyHome.path(), reference, "first_frame", "rss", refRss10k); },
        [&] { return start(home10k.path(), app10k, "list_frame", "rss", rss10k, &rows10k); });
    if (failed)
        return 1;
    const Rounds rowsTenK = ratioOf(rows10k, tenK.reference);
    printFigure("startup_rows_frame_10000_prompts", rows10k, "ms");
    printRatio("startup_rows_frame_10000_prompts_vs_reference", rowsTenK);
    printFigure("startup_list_frame_10000_prompts", tenK.subject, "ms");
    printFigure("startup_reference_window_first_frame_beside_10000", tenK.reference, "ms");
    printRatio("startup_list_frame_10000_prompts_vs_reference", tenK);
    printFigure("startup_rss_10000_prompts", rss10k, "MiB");
    printFigure("startup_reference_window_rss_beside_10000", refRss10k, "MiB");
    printRatio("startup_rss_10000_prompts_vs_reference", ratioOf(rss10k, refRss10k));
    if (!large)
        return 0;

    Samples rss10kBeside, rss100k, rows10kBeside, rows100k;
    const Rounds hundredK = alternateRounds(
        kMinRounds, [&] { return start(home10k.path(), app10k, "list_frame", "rss", rss10kBeside, &rows10kBeside); },
        [&] {
            return start(home100k.path(), {QStringLiteral("--app"), QStringLiteral("100000")}, "list_frame", "rss",
                         rss100k, &rows100k);
        });
    if (failed)
        return 1;
    printFigure("startup_rows_frame_100000_prompts", rows100k, "ms");
    printFigure("startup_rows_frame_10000_beside_100000", rows10kBeside, "ms");
    printRatio("startup_rows_frame_100000_vs_10000_prompts", ratioOf(rows100k, rows10kBeside));
    printFigure("startup_list_frame_100000_prompts", hundredK.subject, "ms");
    printFigure("startup_list_frame_10000_beside_100000", hundredK.reference, "ms");
    printRatio("startup_list_frame_100000_vs_10000_prompts", hundredK);
    printFigure("startup_rss_100000_prompts", rss100k, "MiB");
    printFigure("startup_rss_10000_beside_100000", rss10kBeside, "MiB");
    printRatio("startup_rss_100000_vs_10000_prompts", ratioOf(rss100k, rss10kBeside));
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
