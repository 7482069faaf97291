// Screenshots of the home screen over a library of 100,000 prompts (or
// LARGE_PROMPTS), as a new user meets it: the list after start, scrolled to
// its end, a search, an edit, reorder mode and an export, each saved as
// OUTDIR/large-<step>.png with the time the step took to its frame printed
// beside it. Run under an X display:
//   xvfb-run -a -s "-screen 0 1280x900x24" large_screenshots OUTDIR

#include "../quickitems.h"
#include "seedlibrary.h"

#include "library/homereorder.h"
#include "library/homescreenstate.h"
#include "library/homesearchfilter.h"
#include "root/appmain.h"
#include "settings/screens/settingsscreenstate.h"
#include "shell/navigator.h"
#include "shell/providers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// _exit skips destructors and the flushing of streams, hence the flush before it.
[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "large_screenshots: %s\n", why);
    std::fflush(stderr);
    _exit(1);
}


} // namespace

int main(int argc, char **argv)
{
    // The folders are redirected before the application object exists and before appMain runs, so
    // whatever finds its paths through these variables works in a temporary folder and not in the
    // user's own library.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    const QString outDir = app.arguments().value(1, QStringLiteral("."));
    // An unset, unreadable or non-positive value gives the default, because the lookup returns 0
    // for text that is not a number.
    const int prompts =
        qEnvironmentVariableIntValue("LARGE_PROMPTS") > 0 ? qEnvironmentVariableIntValue("LARGE_PROMPTS") : 100000;
    StartupPlatform platform = defaultStartupPlatform();
    platform.registerUrlProtocol = {};
    QQuickView view;
    std::unique_ptr<ServiceContainer> container = QCoro::waitFor(appMain({}, &view, platform));
    QCoro::waitFor(seed::insertLargeLibrary(container->read(categoriesProvider).get(),
                                            container->read(promptsProvider).get(), prompts));
    view.resize(460, 860);
    view.show();
    auto *screen = findItem(view.rootObject(), QStringLiteral("homeScreen"));
    auto *state = screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
    // A missing screen leaves state null, and the test stops there before the wait uses it.
    // Loading may take up to ten minutes.
    if (!state || !QTest::qWaitFor([&] { return state->activeTotal() >= prompts; }, 600000))
        fail("the library did not load");
    QTest::qWait(500);
    // Pops until popPage reports nothing more to pop, so that no page covers the home screen in
    // the pictures.
    while (Navigator::instance()->popPage()) {}
    QTest::qWait(600);

    // Each step to its next frame; the longest the event loop then went without a turn.
    auto step = [&](const char *name, const std::function<void()> &action, int settleMs = 700) {
        bool swapped = false;
        // The signal can come from the render thread; queued, the lambda runs on the main thread
        // while the wait turns the event loop, so a plain bool is enough.
        const auto c = QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view, [&] { swapped = true; }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        action();
        // A step that changes nothing on the screen still gets its frame.
        view.update();
        if (!QTest::qWaitFor([&] { return swapped; }, 20000))
            fail("no frame within 20 s");
        // Read before the settling and the grab, so neither counts. The picture therefore shows
        // the screen settleMs later, not the timed frame itself.
        const double ms = clock.nsecsElapsed() / 1e6;
        // The lambda refers to this call's local flag, so the connection must not outlive the
        // step.
        QObject::disconnect(c);
        QTest::qWait(settleMs);
        view.grabWindow().save(QDir(outDir).filePath(QStringLiteral("large-%1.png").arg(QLatin1String(name))));
        std::printf("%s: %.1f ms to the frame\n", name, ms);
        std::fflush(stdout);
    };
    // With nothing to do, this figure is the cost of a bare frame, against which the later ones
    // can be read.
    step("list", [] {});
    auto *list = findItem(view.rootObject(), QStringLiteral("promptList"));
    if (!list)
        fail("no prompt list");
    step("end", [&] { QMetaObject::invokeMethod(list, "positionViewAtEnd"); });
    step("start", [&] { QMetaObject::invokeMethod(list, "positionViewAtBeginning"); });
    // The steps build on each other: this opens the search, the next shortens its text so that
    // more prompts can match, and the third leaves it. Their order matters.
    step("search", [&] { state->filter()->openSearch(QStringLiteral("prompt 12 review")); });
    step("search-widened", [&] { state->filter()->setSearchText(QStringLiteral("prompt 12")); });
    step("search-closed", [&] { state->filter()->exitSearchMode(); });
    PromptsProvider *promptsList = container->read(promptsProvider).get();
    // Works on a copy of the entry and leaves the loop right after storing it, since the write may
    // change the list being walked. Waiting for the write inside the action puts it into the
    // figure.
    step("edit", [&] {
        const QString id = state->promptModel()->idAt(0);
        for (model::PromptEntry p : promptsList->state().prompts)
            if (p.id == id) {
                p.title = QStringLiteral("Edited at the top");
                QCoro::waitFor(promptsList->upsertPrompt(p, false, false));
                break;
            }
    });
    step(
        "reorder", [&] { state->reorder()->startReorder(); }, 1500);
    step("reorder-left", [&] { state->reorder()->cancelReorder(); });
    step("trash", [&] { state->filter()->openTrashView(); });
    step("trash-left", [&] { state->filter()->exitTrashAndFilter(); });
    state->selectHomeTab(HomeScreenState::SettingsTab);
    QTest::qWait(900);
    auto *settingsItem = findItem(view.rootObject(), QStringLiteral("settingsScreen"));
    auto *settings =
        settingsItem ? settingsItem->property("screenState").value<SettingsScreenState *>()->libraryData() : nullptr;
    if (!settings)
        fail("no settings screen");
    const QString path = QDir(home.path()).filePath(QStringLiteral("library.json"));
    // Answers the file dialog in the user's place. Queued, the answer comes only after the code
    // that asked has returned to the event loop. The connection must stand before the export step
    // starts.
    QObject::connect(
        settings, &SettingsLibraryData::fileDialogRequested, settings,
        [&, settingsItem] {
            settings->answerFileDialog(QUrl::fromLocalFile(path));
            if (QObject *dialog = settingsItem->findChild<QObject *>(QStringLiteral("jsonFileDialog")))
                QMetaObject::invokeMethod(dialog, "close");
        },
        Qt::QueuedConnection);
    bool exported = false;
    QObject::connect(settings, &SettingsLibraryData::exportFinished, settings, [&] { exported = true; });
    step("export", [&] {
        settings->exportData();
        // Waiting inside the action makes the printed time cover the whole export; this wait's
        // event loop also delivers the queued answer above.
        if (!QTest::qWaitFor([&] { return exported; }, 60000))
            fail("the export did not finish");
    });
    // The size has to be read before the folder is removed below.
    std::printf("export file: %lld bytes\n", QFileInfo(path).size());
    std::fflush(stdout);
    // Without the orderly tear-down of a library this size; its folder goes all the same.
    home.remove();
    // No destructor runs from here, so the temporary folder had to be removed by hand.
    _exit(0);
}
