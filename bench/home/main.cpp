// The home screen over a large library (10,000 and 100,000 prompts), each
// figure to the frame that shows its result, beside a reference measured in
// the same run in alternating rounds (median [range]):
// - a key press in search against a stock Qt Quick list over a stock
//   filter model (QSortFilterProxyModel) of the same rows;
// - a committed edit to the frame of the home list showing it, beside the
//   write's own commit;
// - entering and leaving reorder mode, opening and leaving the trash view,
//   expanding every card and collapsing them again, opening one card and
//   closing it again, and an export to a file, each beside a frame the
//   window draws for nothing (the least a change to the screen can cost);
// - the longest the main thread holds the window while a card's opening is
//   stored (a moment after it), beside the same span with nothing changed.
//
// The library is written through the store by a first run of this program
// (--seed N); a second run (--measure N) starts over it as the app would.
// Run under an X display: xvfb-run -a -s "-screen 0 1280x900x24" bench_home
// BW_BENCH_HOME_PROMPTS=N measures one size only.

#include "../benchmain.h"
#include "../frames.h"
#include "../quickitems.h"
#include "../resident.h"
#include "../rounds.h"
#include "seedlibrary.h"

#include "library/homeitemactions.h"
#include "library/homereorder.h"
#include "library/homescreenstate.h"
#include "library/homesearchfilter.h"
#include "root/appmain.h"
#include "settings/screens/settingsscreenstate.h"
#include "shell/providers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kRounds = 5;

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_home: %s\n", why);
    std::fflush(stderr);
    _exit(1);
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

// Milliseconds from running step to the next frame of view that follows it.
const char *g_stage = "start";

double toFrame(const DrawnFrames &frames, const std::function<void()> &step)
{
    const DrawnFrames::Mark from = frames.mark();
    step();
    const std::optional<double> ms = frames.waitFrameMs(from, 20000);
    // A figure without its frame would be a lie.
    if (!ms) {
        std::fprintf(stderr, "bench_home: at %s\n", g_stage);
        fail("no frame within 20 s");
    }
    return *ms;
}

// The least a change costs: the window draws a frame for nothing.
double bareFrame(QQuickWindow &view, const DrawnFrames &frames)
{
    return toFrame(frames, [&] { view.update(); });
}

void settle(int ms) { QTest::qWait(ms); }

// The longest gap between the turns of a 1 ms timer within ms: how long the main thread held the window. (The
// wait runs the event loop without the sleeps of QTest::qWait, which would show as gaps of their own.)
double longestStall(int ms)
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    const qint64 start = monotonicNs();
    qint64 last = start;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = monotonicNs();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    spinUntil([&] { return monotonicNs() - start >= qint64(ms) * 1000000; }, ms + 1000);
    return longest / 1e6;
}

double medianOf(QList<double> values)
{
    Samples s;
    for (double v : values)
        s.add(v);
    return s.median();
}

void printRounds(const QString &name, const char *referenceName, const Rounds &r, int prompts)
{
    const QByteArray subject = QStringLiteral("%1_%2_prompts").arg(name).arg(prompts).toUtf8();
    const QByteArray reference =
        QStringLiteral("%1_%2_%3_prompts").arg(name, QLatin1String(referenceName)).arg(prompts).toUtf8();
    const QByteArray ratio =
        QStringLiteral("%1_vs_%2_%3_prompts").arg(name, QLatin1String(referenceName)).arg(prompts).toUtf8();
    printFigure(subject.constData(), r.subject, "ms");
    printFigure(reference.constData(), r.reference, "ms");
    printRatio(ratio.constData(), r);
}

int seedPhase(int prompts)
{
    QQuickView view;
    std::unique_ptr<ServiceContainer> container = QCoro::waitFor(appMain({}, &view, benchPlatform()));
    QCoro::waitFor(seed::insertLargeLibrary(container->read(categoriesProvider).get(),
                                            container->read(promptsProvider).get(), prompts));
    // The rows are committed (the database is in WAL mode); leave without the orderly tear-down of a
    // window that was never shown, which this seeding run does not need.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

// The stock reference: a ListView over a QSortFilterProxyModel over a QStringListModel of the same
// rows (title and body), filtered case-insensitively on the whole text, the typed text drawn above it as a
// search field draws it.
struct StockList {
    QStringListModel source;
    QSortFilterProxyModel filter;
    QQuickView view;

    explicit StockList(const QList<model::PromptEntry> &prompts)
    {
        QStringList rows;
        rows.reserve(prompts.size());
        for (const model::PromptEntry &p : prompts)
            rows << p.title + QLatin1Char('\n') + p.prompt;
        source.setStringList(rows);
        filter.setSourceModel(&source);
        filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        view.rootContext()->setContextProperty(QStringLiteral("stockModel"), &filter);
        view.rootContext()->setContextProperty(QStringLiteral("stockQuery"), QString());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(
            QUrl(QStringLiteral("data:text/plain,"
                                "import QtQuick\n"
                                "ListView { id: list; model: stockModel; clip: true\n"
                                "  header: Text { padding: 12; text: stockQuery }\n"
                                "  delegate: Text { width: list.width; padding: 12; text: display;\n"
                                "    wrapMode: Text.Wrap; maximumLineCount: 4; elide: Text.ElideRight } }\n")));
        if (view.status() != QQuickView::Ready)
            fail("the stock list did not load");
        view.resize(480, 900);
        view.setPosition(500, 0);
        view.show();
    }
};

int measurePhase(int prompts)
{
    QQuickView view;
    std::unique_ptr<ServiceContainer> container = QCoro::waitFor(appMain({}, &view, benchPlatform()));
    view.resize(480, 900);
    view.show();
    auto *screen = findItem(view.rootObject(), QStringLiteral("homeScreen"));
    auto *state = screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
    if (!state)
        fail("no home screen");
    if (!QTest::qWaitFor([&] { return state->promptsLoaded() && state->activeTotal() >= prompts; }, 600000))
        fail("the library did not load");
    PromptsProvider *promptsList = container->read(promptsProvider).get();
    StockList stock(promptsList->state().prompts);
    auto stockType = [&](const QString &text) {
        stock.view.rootContext()->setContextProperty(QStringLiteral("stockQuery"), text);
        stock.filter.setFilterFixedString(text);
    };
    if (!QTest::qWaitForWindowExposed(&view) || !QTest::qWaitForWindowExposed(&stock.view))
        fail("the windows were never shown");
    const DrawnFrames frames(view);
    const DrawnFrames stockFrames(stock.view);
    settle(800);

    // Search: each round types the text and takes it back key by key; a round's figure is the median
    // of its keys.
    const QString typed = QStringLiteral("prompt 12 review");
    auto appSearch = [&]() {
        g_stage = "app search";
        view.requestActivate();
        screen->forceActiveFocus();
        QList<double> keys;
        for (QChar c : typed) {
            keys << toFrame(frames, [&] {
                pressKey(&view, c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), QString(c));
            });
            settle(60);
        }
        for (int i = 0; i < typed.size(); ++i) {
            keys << toFrame(frames, [&] { pressKey(&view, Qt::Key_Backspace, QString()); });
            settle(60);
        }
        return medianOf(keys);
    };
    auto stockSearch = [&]() {
        g_stage = "stock search";
        QList<double> keys;
        for (int i = 1; i <= typed.size(); ++i) {
            keys << toFrame(stockFrames, [&] { stockType(typed.left(i)); });
            settle(60);
        }
        for (int i = typed.size() - 1; i >= 0; --i) {
            keys << toFrame(stockFrames, [&] { stockType(typed.left(i)); });
            settle(60);
        }
        return medianOf(keys);
    };
    const double beforeSearch = residentMiB();
    printRounds(QStringLiteral("home_search_key_to_frame"), "stock_filter",
                alternateRounds(kRounds, stockSearch, appSearch), prompts);
    // What the texts a search reads add to the memory held (the stock list holds its own beside them).
    std::printf("home_resident_before_search_%d_prompts: %.1f MiB\n", prompts, beforeSearch);
    std::printf("home_resident_after_search_%d_prompts: %.1f MiB\n", prompts, residentMiB());
    state->filter()->exitSearchMode();
    settle(400);

    // A committed edit: from the write to the frame of the home list showing it, beside the write's commit.
    Rounds edits;
    Samples afterCommit;
    g_stage = "edit";
    for (int round = 0; round < kRounds; ++round) {
        const QString id = state->promptModel()->idAt(0);
        model::PromptEntry entry;
        for (const model::PromptEntry &p : promptsList->state().prompts)
            if (p.id == id)
                entry = p;
        entry.title = QStringLiteral("Edited %1").arg(round);
        // The synchronisation at which the model first held the edit, taken as the model changes: the frame
        // that shows it is the first one drawn after it.
        QAbstractItemModel *model = state->promptModel();
        std::optional<int> shownAt;
        const auto look = [&] {
            if (!shownAt && model->data(model->index(0, 0), PromptListModel::TitleRole).toString() == entry.title)
                shownAt = frames.syncs();
        };
        const QMetaObject::Connection changed = QObject::connect(model, &QAbstractItemModel::dataChanged, look);
        const QMetaObject::Connection reset = QObject::connect(model, &QAbstractItemModel::modelReset, look);
        const DrawnFrames::Mark from = frames.mark();
        QCoro::waitFor(promptsList->upsertPrompt(entry, false, false));
        const double committed = (monotonicNs() - from.ns) / 1e6;
        look();
        const bool framed = spinUntil([&] { return shownAt && frames.frameAfter(*shownAt); }, 20000);
        QObject::disconnect(changed);
        QObject::disconnect(reset);
        if (!framed)
            fail("the edit never showed");
        const double shown = (*frames.frameAfter(*shownAt) - from.ns) / 1e6;
        edits.reference.add(committed);
        edits.subject.add(shown);
        edits.ratio.add(committed > 0 ? shown / committed : 0);
        afterCommit.add(shown - committed);
        settle(200);
    }
    printRounds(QStringLiteral("home_edit_to_frame"), "commit", edits, prompts);
    const QByteArray shownAfterCommit = QStringLiteral("home_edit_commit_to_frame_%1_prompts").arg(prompts).toUtf8();
    printFigure(shownAfterCommit.constData(), afterCommit, "ms");

    // Modes and views, each beside a frame drawn for nothing.
    auto timed = [&](const QString &name, const std::function<void()> &there, const std::function<void()> &back) {
        Samples thereMs, backMs;
        g_stage = "modes";
        Rounds going = alternateRounds(
            kRounds, [&] { return bareFrame(view, frames); },
            [&] {
                const double ms = toFrame(frames, there);
                settle(500);
                backMs.add(toFrame(frames, back));
                settle(500);
                return ms;
            });
        printRounds(name, "bare_frame", going, prompts);
        const QByteArray leaving = QStringLiteral("%1_back_%2_prompts").arg(name).arg(prompts).toUtf8();
        printFigure(leaving.constData(), backMs, "ms");
    };
    timed(
        QStringLiteral("home_reorder_enter_to_frame"), [&] { state->reorder()->startReorder(); },
        [&] { state->reorder()->cancelReorder(); });
    timed(
        QStringLiteral("home_trash_open_to_frame"), [&] { state->filter()->openTrashView(); },
        [&] { state->filter()->exitTrashAndFilter(); });
    // "Expand all" and back ("collapse all"): the seeded cards are closed.
    const auto toggleAll = [&] {
        const bool was = state->allCollapsed();
        state->actions()->setAllPromptsCollapsed();
        if (state->allCollapsed() == was)
            fail("expand all did not change the list at once");
    };
    timed(QStringLiteral("home_expand_all_to_frame"), toggleAll, toggleAll);
    // One card opened and closed again: each stores the whole list of collapsed ids (every prompt's but one).
    const auto toggleFirst = [&] {
        QAbstractItemModel *model = state->promptModel();
        const auto collapsed = [&] { return model->data(model->index(0, 0), PromptListModel::CollapsedRole).toBool(); };
        const bool was = collapsed();
        state->actions()->toggleCollapsed(state->promptModel()->idAt(0));
        if (collapsed() == was)
            fail("a card's collapse did not change the list at once");
    };
    timed(QStringLiteral("home_collapse_one_to_frame"), toggleFirst, toggleFirst);
    // The card's state is stored a moment after it changed: the longest the window then waits for the main
    // thread, beside the same wait with nothing changed.
    g_stage = "collapse store";
    Rounds stalls = alternateRounds(
        kRounds, [&] { return longestStall(800); },
        [&] {
            toggleFirst();
            const double ms = longestStall(800);
            toggleFirst();
            settle(800);
            return ms;
        });
    printRounds(QStringLiteral("home_collapse_one_longest_stall"), "idle", stalls, prompts);

    // Export: from the action to the frame after the file is written (the file dialog answered at once).
    g_stage = "export";
    QTemporaryDir files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("library.json"));
    state->selectHomeTab(HomeScreenState::SettingsTab);
    settle(900);
    auto *settingsItem = findItem(view.rootObject(), QStringLiteral("settingsScreen"));
    auto *settings =
        settingsItem ? settingsItem->property("screenState").value<SettingsScreenState *>()->libraryData() : nullptr;
    if (!settings)
        fail("no settings screen");
    QObject::connect(
        settings, &SettingsLibraryData::fileDialogRequested, settings,
        [&, settingsItem] {
            settings->answerFileDialog(QUrl::fromLocalFile(path));
            if (QObject *dialog = settingsItem->findChild<QObject *>(QStringLiteral("jsonFileDialog")))
                QMetaObject::invokeMethod(dialog, "close");
        },
        Qt::QueuedConnection);
    Rounds exports = alternateRounds(
        kRounds, [&] { return bareFrame(view, frames); },
        [&] {
            bool finished = false;
            const auto done =
                QObject::connect(settings, &SettingsLibraryData::exportFinished, settings, [&] { finished = true; });
            QElapsedTimer clock;
            clock.start();
            settings->exportData();
            if (!spinUntil([&] { return finished; }, 60000))
                fail("the export did not finish");
            QObject::disconnect(done);
            const double written = clock.nsecsElapsed() / 1e6;
            const double frame = bareFrame(view, frames);
            QFile::remove(path);
            settle(300);
            return written + frame;
        });
    printRounds(QStringLiteral("home_export_to_frame"), "bare_frame", exports, prompts);
    std::fflush(stdout);
    std::fflush(stderr);
    // The figures are out; a library this size needs no orderly tear-down (the export's folder still goes).
    files.remove();
    _exit(0);
}

} // namespace

static int benchMain(int argc, char **argv)
{
    const QByteArray phase = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (phase.isEmpty()) {
        const int only = qEnvironmentVariableIntValue("BW_BENCH_HOME_PROMPTS");
        const QList<int> sizes = only > 0 ? QList<int>{only} : QList<int>{10000, 100000};
        for (const int prompts : sizes) {
            // A new user's folders, seeded once, then a fresh start over them.
            QTemporaryDir home;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral("data")));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral("config")));
            for (const char *step : {"--seed", "--measure"}) {
                QProcess child;
                child.setProcessEnvironment(env);
                child.setProcessChannelMode(step == QByteArray("--measure") ? QProcess::ForwardedChannels
                                                                            : QProcess::ForwardedErrorChannel);
                child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(step), QString::number(prompts)});
                if (!child.waitForFinished(1800000) || child.exitCode() != 0) {
                    std::fprintf(stderr, "%s %d failed\n", step, prompts);
                    return 1;
                }
            }
        }
        return 0;
    }
    const int prompts = argc > 2 ? QByteArray(argv[2]).toInt() : 10000;
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    return phase == "--seed" ? seedPhase(prompts) : measurePhase(prompts);
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
