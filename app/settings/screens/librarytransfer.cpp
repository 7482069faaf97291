/*
 * Guides a library import from file to outcome, writes an export that is built in the background,
 * and opens shared text as a new prompt. A drop is narrowed to one JSON file and then goes through
 * the import coroutine: check, question, replacement, message. One global flag admits a single
 * import at a time, and ProgressNotice objects living in the coroutine frames show and end the
 * notices. Because a screen can go away during a wait, its pointer is tested before an import's
 * message is shown.
 */
#include "librarytransfer.h"

#include "account/powersyncservice.h"
#include "core/busycounter.h"
#include "core/errors.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "settings/libraryexport.h"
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
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace {

const QString kPromptEditorPage = QStringLiteral("PromptEditorPage.qml");

constexpr qint64 kBytesPerMegabyte = 1024 * 1024;

std::chrono::milliseconds g_progressDelay = kImportProgressDelay;
bool g_importRunning = false;

// Marks an import as running for its lifetime.
class ImportRun {
public:
    ImportRun() { g_importRunning = true; }
    ~ImportRun() { g_importRunning = false; }
    // A copy would clear the flag at its own end while the import was still running.
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;
};

// The progress notice of one long step: it shows once the step has lasted
// the delay (a small file shows none), follows the step's text and goes
// with the step, however the step ends.
class ProgressNotice {
public:
    explicit ProgressNotice(QString text) : m_text(std::move(text))
    {
        m_timer.setSingleShot(true);
        // The text is read when the timer fires, so the notice opens with the newest one. The
        // timer is a member and also the connection's context, so the captured this is not used
        // after the notice is gone.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [this] { m_serial = MessageBars::instance()->showProgressNotice(m_text); });
        m_timer.start(g_progressDelay);
    }
    ~ProgressNotice() { end(); }
    ProgressNotice(const ProgressNotice &) = delete;
    ProgressNotice &operator=(const ProgressNotice &) = delete;

    void set(const QString &text)
    {
        m_text = text;
        // Serial 0 means that nothing is on screen; the text is then just kept for the timer.
        if (m_serial != 0)
            MessageBars::instance()->updateProgressNotice(m_serial, m_text);
    }
    void end()
    {
        // Stopping the timer first keeps a notice from appearing after the end. The serial is
        // swapped for 0, so the destructor's call after an explicit end() does nothing.
        m_timer.stop();
        if (m_serial != 0)
            MessageBars::instance()->endProgressNotice(std::exchange(m_serial, 0));
    }

private:
    QTimer m_timer;
    QString m_text;
    int m_serial = 0;
};

QString dropName(const QUrl &url)
{
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.fileName();
}

QString dropPath(const QUrl &url) { return url.isLocalFile() ? url.toLocalFile() : url.path(); }

} // namespace

bool ensureListsLoadedOrWarn()
{
    bool loaded = false;
    // No container yet, or a provider that throws while being read, counts as not loaded and leads
    // to the same notice.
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

bool isJsonDrop(const QString &name, const QString &path)
{
    const auto endsWithJson = [](const QString &text) {
        const QString t = text.trimmed().toLower();
        return t.size() >= 5 && t.endsWith(QLatin1String(".json"));
    };
    if (endsWithJson(name))
        return true;
    // Splitting at both separators handles mixed paths: C:\tmp/export.json gives tmp/export.json,
    // then export.json. An empty path splits into one empty part, so constLast() has an element to
    // give.
    return endsWithJson(path.split(u'\\').constLast().split(u'/').constLast());
}

QString promptCountText(int n) { return currentTranslations().counts().promptCount(n); }

QString categoryCountText(int n) { return currentTranslations().counts().categoryCount(n); }

// Also true while the confirmation question is open, since the flag covers the whole coroutine.
bool importInProgress() { return g_importRunning; }

// A notice reads the delay when it is created, so a change reaches later notices only.
void setImportProgressDelay(std::chrono::milliseconds delay) { g_progressDelay = delay; }

QString importRefusalText(const ImportRefusal &refusal)
{
    const DataImportProblemTexts &texts = currentTranslations().data().importProblem();
    // The index counts from 0 but people count from 1: index 0 is named as record 1. The record
    // text is used only by the problems that concern a single record.
    const QString number = QString::number(refusal.index + 1);
    const QString record =
        refusal.record == ImportRecordKind::category ? texts.categoryRecord(number) : texts.promptRecord(number);
    // There is no default case; a value outside the listed ones falls through to the empty text at
    // the end.
    switch (refusal.problem) {
    case ImportProblem::notJson:
        return texts.notJson();
    case ImportProblem::notAnExport:
        return texts.notAnExport();
    case ImportProblem::missingLists:
        return texts.missingLists(QStringLiteral("categories"), QStringLiteral("prompts"));
    case ImportProblem::nestedTooDeeply:
        return texts.nestedTooDeeply();
    case ImportProblem::tooLarge:
        return texts.tooLarge(QString::number(kMaxImportFileBytes / kBytesPerMegabyte));
    case ImportProblem::folder:
        return texts.folder();
    case ImportProblem::unreadable:
        return texts.unreadable();
    case ImportProblem::notAnObject:
        return texts.notAnObject(record);
    case ImportProblem::missingOriginId:
        return texts.missingOriginId(record);
    case ImportProblem::emptyId:
        return texts.emptyId(record);
    case ImportProblem::invalidField:
        return texts.invalidField(record, refusal.field);
    case ImportProblem::fieldTooLong:
        return texts.fieldTooLong(record, refusal.field);
    }
    return {};
}

QCoro::Task<bool> confirmAndImportData(QPointer<QObject> screen, QString path, const logging::Logger *logger)
{
    // Nothing suspends between this test and setting the flag, so two calls on the same thread
    // cannot both get past it.
    if (g_importRunning)
        co_return false;
    const ImportRun running;
    // Called in a catch block: the failure in flight is logged and the screen says so.
    const auto importFailed = [&screen, logger] {
        if (logger)
            logger->warning(QStringLiteral("Import data failed."), describeCurrentException());
        if (screen)
            MessageBars::instance()->showAppMessage(currentTranslations().data().importFailed());
    };
    // Declared outside the try block because the import further down still needs it.
    ImportedLibrary library;
    try {
        // Scoped to the try block: on an exception the notice is ended before a catch block shows
        // its message.
        ProgressNotice progress(currentTranslations().data().readingImportFile());
        auto checking = checkLibraryFile(path, [&progress](qsizetype done, qsizetype total) {
            progress.set(currentTranslations().data().checkingPrompts(int(total), QString::number(done)));
        });
        library = co_await std::move(checking);
    } catch (const ImportFormatError &e) {
        // A refused file is an expected outcome, so it goes to the Import logger as information
        // and not to the caller's logger as a warning.
        logging::logger(QStringLiteral("Import")).info(QStringLiteral("Import file refused: ") + e.message());
        if (screen)
            MessageBars::instance()->showAppMessage(currentTranslations().data().invalidImportFile() + u'\n'
                                                    + importRefusalText(e.refusal()));
        co_return false;
    } catch (...) {
        importFailed();
        co_return false;
    }
    // Nothing has been changed yet, so with the screen gone the import stops here without asking.
    if (!screen)
        co_return false;

    // Counted now because the library is moved into the import below, while the closing message
    // still needs the numbers.
    const int prompts = int(library.prompts.size());
    const int categories = int(library.categories.size());
    const DataTexts &texts = currentTranslations().data();
    auto asking = Dialogs::instance()->showConfirmationDialog(
        texts.replaceQuestion(),
        texts.importFileHolds(prompts, categoryCountText(categories)) + QStringLiteral("\n\n") + texts.replaceBody());
    // The screen is not tested after a yes: from here the replacement runs even if the screen goes
    // away, and just its messages are left out.
    if (!co_await std::move(asking))
        co_return false;
    try {
        ServiceContainer &container = AppContext::container();
        // These shared pointers stay in the coroutine frame and keep the three objects alive while
        // the import, which gets them by reference, is awaited.
        const std::shared_ptr<db::AppDatabase> database = container.read(databaseProvider);
        const std::shared_ptr<PowerSyncService> scope = container.read(powerSyncServiceProvider);
        const std::shared_ptr<PreferencesService> prefs = container.read(persistenceProvider);
        const auto writingText = [](qsizetype done, qsizetype total) {
            return currentTranslations().data().importingPrompts(int(total), QString::number(done));
        };
        ProgressNotice progress(writingText(0, prompts));
        auto importing = replaceLibraryWithImport(
            std::move(library), *database, *scope, *prefs,
            [&progress, writingText](qsizetype done, qsizetype total) { progress.set(writingText(done, total)); });
        co_await std::move(importing);
        // Ended by hand so that the progress notice is gone before the success notice shows; its
        // scope lasts until after that.
        progress.end();
        if (screen)
            MessageBars::instance()->showAppNotice(
                currentTranslations().data().imported(promptCountText(prompts), categoryCountText(categories)));
        co_return true;
    } catch (...) {
        importFailed();
    }
    co_return false;
}

// The count is taken in the initialiser list, before the body moves the prompts away.
BackgroundExport::BackgroundExport(QList<model::PromptCategory> categories, QList<model::PromptEntry> prompts,
                                   DateTime instant)
    : m_promptCount(prompts.size()), m_progress(std::make_shared<WorkerProgress>())
{
    // The callback holds the shared sink and not this, so a build still running after the export
    // object is dropped has a valid place to report to.
    m_building = buildExportInBackground(std::move(categories), std::move(prompts), std::move(instant),
                                         [sink = m_progress](qsizetype done, qsizetype total) {
                                             if (*sink)
                                                 (*sink)(done, total);
                                         });
}

// Call it once per export, and keep the object alive until it finishes: the build result is moved
// out and m_building is then emptied, both through members.
QCoro::Task<void> BackgroundExport::write(QString path)
{
    const auto text = [](qsizetype done, qsizetype total) {
        return currentTranslations().data().exportingPrompts(int(total), QString::number(done));
    };
    ProgressNotice progress(text(0, m_promptCount));
    *m_progress = [&progress, text](qsizetype done, qsizetype total) { progress.set(text(done, total)); };
    // Declared after the notice and so destroyed before it: the sink is emptied while the notice
    // it refers to still exists, also when the build or the write throws.
    const auto quiet = qScopeGuard([sink = m_progress] { *sink = {}; });
    QByteArray bytes = co_await std::move(*m_building);
    m_building.reset();
    auto writing = writeExportInBackground(std::move(path), std::move(bytes));
    co_await std::move(writing);
}

QCoro::Task<void> handleDroppedFiles(QPointer<QObject> screen, QList<QUrl> files)
{
    if (!ensureListsLoadedOrWarn())
        co_return;
    // Other files in the drop are ignored: a picture with one JSON file imports the JSON file,
    // while two JSON files are refused.
    QList<QUrl> json;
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
    auto importing = confirmAndImportData(screen, path);
    co_await std::move(importing);
}

QCoro::Task<void> handleSharedText(QString text)
{
    // Waiting comes first because the container and the navigator, tested below, may not exist
    // until start-up is over.
    auto waiting = awaitPendingStartupWork();
    co_await std::move(waiting);
    // Blank text opens nothing, but other text is passed on untrimmed.
    if (text.trimmed().isEmpty() || !AppContext::hasContainer())
        co_return;
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        co_return;
    const std::shared_ptr<CategoriesProvider> categories = AppContext::container().read(categoriesProvider);
    // The reference is used only up to the next wait, during which the list could change.
    const QList<model::PromptCategory> &list = categories->state().categories;
    const bool hasActive =
        std::any_of(list.cbegin(), list.cend(), [](const model::PromptCategory &c) { return isOutsideTrash(c); });
    // Stays empty when a category outside the trash exists; the editor then gets no category from
    // here.
    QString categoryId;
    if (!hasActive) {
        const model::PromptCategory fresh = newPromptCategory(
            currentTranslations().categoryEditor().defaultCategoryName(), kDefaultCategoryColor, kDefaultCategoryIcon);
        auto upsert = categories->upsertCategory(fresh, false);
        co_await std::move(upsert);
        categoryId = fresh.id;
    }
    // The empty promptId goes with the new text. The coroutine stays suspended until the
    // navigator's wait for the page ends.
    auto editing = navigator->pushAndWait(kPromptEditorPage,
                                          {{QStringLiteral("promptId"), QString()},
                                           {QStringLiteral("categoryId"), categoryId},
                                           {QStringLiteral("initialText"), text}},
                                          PageTransition::platform());
    co_await std::move(editing);
}
