// Screenshots of Backup & Restore over the English sample library, in the
// light or the dark theme and an optional locale: the settings card, the
// export's notice, the import's question (with the file's counts) and its
// result, a refused file with its reason, the progress of a large import
// (checking, then writing), the home screen's drop hint, and categories
// whose stored colour and icon no category can have. Run under an X display:
//   xvfb-run -a -s "-screen 0 1280x900x24" transfer_screenshots OUTDIR light|dark [LOCALE]

#include "screenshotharness.h"

#include "core/preferencesservice.h"
#include "data/appdatabase.h"
#include "settings/screens/librarytransfer.h"
#include "settings/screens/settingsscreenstate.h"
#include "shell/messagebars.h"

#include "../../tests/settings/libraryfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Answers the settings screen's file dialog through the screen's seam, then
// closes the dialog.
void chooseFile(QQuickItem *settings, const QString &path)
{
    QObject *dialog = settings->findChild<QObject *>(QStringLiteral("jsonFileDialog"));
    auto *state = settings->property("screenState").value<SettingsScreenState *>()->libraryData();
    if (!dialog || !state)
        throw std::runtime_error("no file dialog");
    state->answerFileDialog(QUrl::fromLocalFile(path));
    QMetaObject::invokeMethod(dialog, "close");
}

// Waits until a progress notice whose text begins so is on show.
QCoro::Task<void> progressShown(const QString &start)
{
    for (int i = 0; i < 1500; ++i) {
        MessageBars *bars = MessageBars::instance();
        if (bars->shown() && bars->inProgress() && bars->text().startsWith(start))
            co_return;
        co_await QCoro::sleepFor(2ms);
    }
    throw std::runtime_error(("no progress notice: " + MessageBars::instance()->text()).toStdString());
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

        auto *state = settings->property("screenState").value<SettingsScreenState *>()->libraryData();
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

        // A file the import refuses: the second category's colour is a text.
        QJsonObject refused = QJsonDocument::fromJson(largeLibraryFile(3, 2)).object();
        QJsonArray refusedCategories = refused.value(QStringLiteral("categories")).toArray();
        QJsonObject second = refusedCategories.at(1).toObject();
        second.insert(QStringLiteral("color"), QStringLiteral("blue"));
        refusedCategories.replace(1, second);
        refused.insert(QStringLiteral("categories"), refusedCategories);
        const QString refusedPath = QDir(files.path()).filePath(QStringLiteral("refused.json"));
        writeExportFile(refusedPath, QJsonDocument(refused).toJson());
        state->importData();
        co_await QCoro::sleepFor(600ms);
        chooseFile(settings, refusedPath);
        co_await QCoro::sleepFor(700ms);
        shots.shoot(QStringLiteral("refused"));
        MessageBars::instance()->hideCurrent();

        // A large file: its progress while it is checked and while it is written.
        setImportProgressDelay(0ms);
        const QString largePath = QDir(files.path()).filePath(QStringLiteral("large.json"));
        writeExportFile(largePath, largeLibraryFile(20000));
        state->importData();
        co_await QCoro::sleepFor(600ms);
        chooseFile(settings, largePath);
        auto checking = progressShown(QString());
        co_await std::move(checking);
        shots.shoot(QStringLiteral("large-checking"));
        while (!findItem(shots.view.contentItem(), QStringLiteral("confirmDialogOk")))
            co_await QCoro::sleepFor(20ms);
        co_await QCoro::sleepFor(400ms);
        shots.shoot(QStringLiteral("large-question"));
        QMetaObject::invokeMethod(findItem(shots.view.contentItem(), QStringLiteral("confirmDialogOk")), "clicked");
        co_await QCoro::sleepFor(300ms);
        auto writing = progressShown(QString());
        co_await std::move(writing);
        shots.shoot(QStringLiteral("large-writing"));
        while (importInProgress())
            co_await QCoro::sleepFor(20ms);
        co_await QCoro::sleepFor(600ms);
        shots.shoot(QStringLiteral("large-imported"));

        // Categories whose rows hold values no category can have, written
        // past the app: the tiles draw the default colour and icon.
        const QString user = getOrCreateDeviceId(*shots.container.read(persistenceProvider));
        auto odd = shots.container.read(databaseProvider)->transaction([user](SqliteConnection &c) {
            const QStringList looks{QStringLiteral("-1, -99999"), QStringLiteral("1099511627776, 1099511627776"),
                                    QStringLiteral("9007199254740992, NULL")};
            for (qsizetype i = 0; i < looks.size(); ++i)
                c.execute(QStringLiteral("INSERT INTO prompt_categories_local (id, user_id, origin_id, name, color, "
                                         "icon, created_at, updated_at, sort_order) VALUES (?, ?, ?, ?, %1, "
                                         "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z', %2)")
                              .arg(looks.at(i))
                              .arg(i - 10),
                          {QStringLiteral("odd%1").arg(i), user, QStringLiteral("odd%1").arg(i),
                           QStringLiteral("Stored as ") + looks.at(i)});
        });
        co_await std::move(odd);
        shots.state.selectHomeTab(HomeScreenState::CategoriesTab);
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("odd-looks"));

        shots.state.selectHomeTab(HomeScreenState::PromptsTab);
        shots.state.setFileDragOver(true);
        co_await QCoro::sleepFor(600ms);
        shots.shoot(QStringLiteral("drop-hint"));
        shots.state.setFileDragOver(false);
    });
}
