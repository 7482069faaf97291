// Screenshots of Backup & Restore over the English sample library, in the
// light or the dark theme and an optional locale: the settings card, the
// export's notice, the import's question and its result, and the home
// screen's drop hint. Run under an X display:
//   xvfb-run -a -s "-screen 0 1280x900x24" transfer_screenshots OUTDIR light|dark [LOCALE]

#include "screenshotharness.h"

#include "settings/settingsscreenstate.h"

namespace {

// Answers the settings screen's file dialog through the screen's seam, then
// closes the dialog.
void chooseFile(QQuickItem *settings, const QString &path)
{
    QObject *dialog = settings->findChild<QObject *>(QStringLiteral("jsonFileDialog"));
    auto *state = settings->property("screenState").value<SettingsScreenState *>();
    if (!dialog || !state)
        throw std::runtime_error("no file dialog");
    state->answerFileDialog(QUrl::fromLocalFile(path));
    QMetaObject::invokeMethod(dialog, "close");
}

} // namespace

int main(int argc, char **argv)
{
    return runHomeScreenshots(argc, argv, QStringLiteral("transfer"), [](HomeShots &shots) -> QCoro::Task<void> {
        // The dialogs start in the documents folder: keep them out of the real one.
        QTemporaryDir files;
        qputenv("HOME", files.path().toUtf8());
        const QString path = QDir(files.path()).filePath(QStringLiteral("library.json"));
        shots.state.selectHomeTab(HomeScreenState::SettingsTab);
        co_await QCoro::sleepFor(900ms);
        auto *settings = findItem(shots.view.rootObject(), QStringLiteral("settingsScreen"));
        auto *tile = findItem(shots.view.rootObject(), QStringLiteral("importData"));
        if (!settings || !tile)
            throw std::runtime_error("no settings screen");
        auto *content = settings->property("contentItem").value<QQuickItem *>();
        settings->setProperty("contentY", tile->mapToItem(content, QPointF(0, 0)).y() - 160);
        co_await QCoro::sleepFor(600ms);
        shots.shoot(QStringLiteral("settings-card"));

        auto *state = settings->property("screenState").value<SettingsScreenState *>();
        state->exportData();
        co_await QCoro::sleepFor(600ms);
        shots.shoot(QStringLiteral("save-dialog"));
        chooseFile(settings, path);
        co_await QCoro::sleepFor(700ms);
        shots.shoot(QStringLiteral("exported"));

        state->importData();
        co_await QCoro::sleepFor(600ms);
        chooseFile(settings, path);
        co_await QCoro::sleepFor(700ms);
        shots.shoot(QStringLiteral("import-question"));
        auto *ok = findItem(shots.view.contentItem(), QStringLiteral("confirmDialogOk"));
        if (!ok)
            throw std::runtime_error("no confirmation");
        QMetaObject::invokeMethod(ok, "clicked");
        co_await QCoro::sleepFor(1200ms);
        shots.shoot(QStringLiteral("imported"));

        shots.state.selectHomeTab(HomeScreenState::PromptsTab);
        shots.state.setFileDragOver(true);
        co_await QCoro::sleepFor(600ms);
        shots.shoot(QStringLiteral("drop-hint"));
        shots.state.setFileDragOver(false);
    });
}
