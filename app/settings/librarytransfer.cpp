/*
 * Takes an import from the user's gesture to the message that ends it, and opens the editor for
 * text shared with the app. handleDroppedFiles narrows a drop to a single JSON file and passes
 * confirmAndImportData a loader for it; that function asks first, then loads and replaces the
 * library and turns failures into messages. handleSharedText is a separate path that saves no
 * prompt itself: it makes sure there is a category and hands the text to the editor page.
 */
#include "librarytransfer.h"

#include "account/powersyncservice.h"
#include "core/busycounter.h"
#include "core/errors.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "settings/libraryimport.h"
#include "shell/appcontext.h"
#include "shell/categorystyle.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/pendingstartupwork.h"
#include "shell/providers.h"
#include "shell/shelloperations.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kPromptEditorPage = QStringLiteral("PromptEditorPage.qml");

QString dropName(const QUrl &url)
{
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.fileName();
}

QString dropPath(const QUrl &url) { return url.isLocalFile() ? url.toLocalFile() : url.path(); }

} // namespace

// A missing container or a provider that throws counts as not loaded, so the caller gets a plain
// answer and the user sees the same notice in those cases too.
bool ensureListsLoadedOrWarn()
{
    bool loaded = false;
    if (AppContext::hasContainer()) {
        ServiceContainer &container = AppContext::container();
        try {
            loaded =
                container.read(categoriesProvider)->state().loaded && container.read(promptsProvider)->state().loaded;
        } catch (const std::exception &) {
            loaded = false;
        }
    }
    if (!loaded)
        MessageBars::instance()->showAppNotice(currentTranslations().library().dataStillLoading());
    return loaded;
}

// The name is tried first, then the last part of the path, cut at both kinds of slash:
// "C:\data/lib.JSON" gives "lib.JSON", which passes because case is ignored. Splitting an empty
// path still gives one empty part, so constLast has something to return.
bool isJsonDrop(const QString &name, const QString &path)
{
    const auto endsWithJson = [](const QString &text) {
        const QString t = text.trimmed().toLower();
        return t.size() >= 5 && t.endsWith(QLatin1String(".json"));
    };
    if (endsWithJson(name))
        return true;
    return endsWithJson(path.split(u'\\').constLast().split(u'/').constLast());
}

QString promptCountText(int n) { return currentTranslations().counts().promptCount(n); }

QString categoryCountText(int n) { return currentTranslations().counts().categoryCount(n); }

// Gives true only when the library was replaced. The screen may go away during a wait; the import
// then still runs to its end, without the closing message.
QCoro::Task<bool> confirmAndImportData(QPointer<QObject> screen, ImportTextLoader loadText,
                                       const logging::Logger *logger)
{
    const DataTexts &texts = currentTranslations().data();
    auto asking = Dialogs::instance()->showConfirmationDialog(texts.replaceQuestion(), texts.replaceBody());
    if (!co_await std::move(asking))
        co_return false;
    try {
        ServiceContainer &container = AppContext::container();
        // These shared pointers keep the services alive through the waits below, as
        // importLibraryFile holds mere references to them.
        const std::shared_ptr<db::AppDatabase> database = container.read(databaseProvider);
        const std::shared_ptr<PowerSyncService> scope = container.read(powerSyncServiceProvider);
        const std::shared_ptr<PreferencesService> prefs = container.read(persistenceProvider);
        // loadText has to live until the loading is done: a lambda that is a coroutine reads its
        // captures from the lambda object, here the one in this task's parameter.
        auto loading = loadText();
        QByteArray text = co_await std::move(loading);
        auto importing = importLibraryFile(std::move(text), *database, *scope, *prefs);
        const ImportCounts counts = co_await std::move(importing);
        if (screen)
            MessageBars::instance()->showAppNotice(currentTranslations().data().imported(
                promptCountText(counts.prompts), categoryCountText(counts.categories)));
        co_return true;
    } catch (const ImportFormatError &e) {
        // Said to the user in general terms; the reason is for the log.
        logging::logger(QStringLiteral("Import")).info(QStringLiteral("Import file refused: ") + e.message());
        if (screen)
            MessageBars::instance()->showAppMessage(currentTranslations().data().invalidImportFile());
    } catch (...) {
        // Logged whether or not the screen is still there, provided the caller gave a logger.
        if (logger)
            logger->warning(QStringLiteral("Import data failed."), describeCurrentException());
        if (screen)
            MessageBars::instance()->showAppMessage(currentTranslations().data().importFailed());
    }
    co_return false;
}

QCoro::Task<void> handleDroppedFiles(QPointer<QObject> screen, QList<QUrl> files)
{
    if (!ensureListsLoadedOrWarn())
        co_return;
    QList<QUrl> json;
    // Other files in the drop are passed over: a.json together with b.png imports a.json, while
    // two JSON files are turned down below.
    std::copy_if(files.cbegin(), files.cend(), std::back_inserter(json),
                 [](const QUrl &url) { return isJsonDrop(dropName(url), dropPath(url)); });
    const DataTexts &texts = currentTranslations().data();
    if (json.isEmpty()) {
        MessageBars::instance()->showAppMessage(texts.onlyJsonFiles());
        co_return;
    }
    if (json.size() > 1) {
        MessageBars::instance()->showAppMessage(texts.onlyOneJsonFile());
        co_return;
    }
    const QString path = json.first().isLocalFile() ? json.first().toLocalFile() : json.first().toString();
    // The file is read when the loader is called, which is after the user has agreed and inside
    // the try block there, so an unreadable file ends in a message and not in an exception here.
    auto importing =
        confirmAndImportData(screen, [path]() -> QCoro::Task<QByteArray> { co_return readImportFile(path); });
    co_await std::move(importing);
}

QCoro::Task<void> handleSharedText(QString text)
{
    // The container and the navigator are looked for after this wait, so that startup has had its
    // chance to make them.
    auto waiting = awaitPendingStartupWork();
    co_await std::move(waiting);
    if (text.trimmed().isEmpty() || !AppContext::hasContainer())
        co_return;
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        co_return;
    const std::shared_ptr<CategoriesProvider> categories = AppContext::container().read(categoriesProvider);
    const QList<model::PromptCategory> &list = categories->state().categories;
    const bool hasActive =
        std::any_of(list.cbegin(), list.cend(), [](const model::PromptCategory &c) { return isOutsideTrash(c); });
    QString categoryId;
    // With no category outside the trash, a default one is saved before the editor opens and its
    // id passed along; otherwise the editor gets an empty category id.
    if (!hasActive) {
        const model::PromptCategory fresh = newPromptCategory(
            currentTranslations().categoryEditor().defaultCategoryName(), kDefaultCategoryColor, kDefaultCategoryIcon);
        auto upsert = categories->upsertCategory(fresh, false, false);
        co_await std::move(upsert);
        categoryId = fresh.id;
    }
    // The text goes in as it was shared; the trimming above served only to test for blank input.
    auto editing = navigator->pushAndWait(kPromptEditorPage,
                                          {{QStringLiteral("promptId"), QString()},
                                           {QStringLiteral("categoryId"), categoryId},
                                           {QStringLiteral("initialText"), text}},
                                          PageTransition::platform());
    co_await std::move(editing);
}
