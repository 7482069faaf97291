/*
 * Runs the long actions on the user's library: deleting it, exporting it and importing it. Each
 * public slot starts a detached coroutine that asks its questions, does the work, reports by
 * message bar and ends with a finished signal. File questions pass through askWith, which sends
 * the request to the screen and sleeps until answerFileDialog wakes it. The screen can close at
 * any wait, so the coroutines hold a QPointer to this object and test it before they touch members
 * again.
 */
#include "settings/screens/settingslibrarydata.h"

#include "account/authclient.h"
#include "account/backend.h"
#include "account/powersyncservice.h"
#include "account/screens/accountflows.h"
#include "account/sessionservice.h"
#include "account/useridentity.h"
#include "core/busycounter.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/privacy.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "settings/datadeletion.h"
#include "settings/libraryexport.h"
#include "settings/screens/librarytransfer.h"
#include "settings/screens/settingsscreenstate.h"
#include "shell/appcontext.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/platformchecks.h"
#include "shell/providers.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("SettingsSliverList")); }

} // namespace

SettingsLibraryData::SettingsLibraryData(SettingsScreenState &owner) : QObject(&owner), m_owner(owner) {}

QUrl SettingsLibraryData::saveFolder() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that does not exist, or give an empty path; both fail isDir()
    // and lead to the home folder.
    return QUrl::fromLocalFile(QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

void SettingsLibraryData::setBusy(bool busy)
{
    // Setting the same value again sends no signal, so busyChanged always means a real change.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// ---- deleting data

QString SettingsLibraryData::identityText() const
{
    // The first name found wins: the user's display name, the local-user label when nobody is
    // signed in, the identity's name, then a label for the sign-in provider. Empty names are
    // passed over. A nameless Google user gets googleAccount(), and an unknown or absent provider
    // ends at emailSignIn().
    const AccountTexts &texts = currentTranslations().account();
    const std::optional<AuthUser> user = currentAuthUser();
    if (const auto name = userDisplayName(user, texts.appleAccount()); name && !name->isEmpty())
        return *name;
    if (!user)
        return texts.localUser();
    if (const auto profile = identityDisplayName(user); profile && !profile->isEmpty())
        return *profile;
    const std::optional<QString> provider = userSignInProvider(user);
    if (provider == QLatin1String("apple"))
        return texts.appleAccount();
    if (provider == QLatin1String("google"))
        return texts.googleAccount();
    return texts.emailSignIn();
}

void SettingsLibraryData::deleteData()
{
    // Busy covers the whole flow, sheet and confirmations included, so a second press cannot start
    // another deletion beside it.
    if (m_busy)
        return;
    const QPointer<SettingsLibraryData> self(this);
    detachTask(QStringLiteral("Settings.deleteData"), [](QPointer<SettingsLibraryData> self) -> QCoro::Task<void> {
        // This runs before deleteData() returns, since the task starts at once; that is why `self`
        // is used untested here but not after the wait.
        self->setBusy(true);
        auto flow = self->runDeleteData();
        co_await std::move(flow);
        if (self) {
            self->setBusy(false);
            emit self->deleteDataFinished();
        }
    }(self));
}

QCoro::Task<bool> SettingsLibraryData::showAuthPage(bool explainWhenMissing)
{
    if (!isBackendInitialized()) {
        // Without a backend there is nothing to sign in to: say why.
        if (explainWhenMissing)
            MessageBars::instance()->showAppMessage(currentTranslations().deleteData().signInToDeleteAccount());
        co_return false;
    }
    const QPointer<SettingsLibraryData> self(this);
    auto sheet = openSignInSheet();
    co_await std::move(sheet);
    // Success is judged by the session after the sheet has closed, and a screen that is gone
    // counts as failure.
    co_return self &&currentAuthUser().has_value();
}

QCoro::Task<void> SettingsLibraryData::runDeleteData()
{
    const QPointer<SettingsLibraryData> self(this);
    // This value only tells the sheet what to show. The session is read again after the choice,
    // because it can change while the sheet is open.
    const bool signedIn = currentAuthUser().has_value();
    auto choosing = Dialogs::instance()->openAndWait(QStringLiteral("DeleteDataSheet.qml"),
                                                     {{QStringLiteral("signedIn"), signedIn}});
    const QString choice = (co_await std::move(choosing)).toString();
    // Closing the sheet without a choice gives some other text, usually an empty one, and ends the
    // flow with nothing deleted.
    if (!self || (choice != QLatin1String("dataOnly") && choice != QLatin1String("account")))
        co_return;
    // Only "dataOnly" without a user stays local. "account" without a user goes to the online
    // branch, which first asks for a sign-in.
    if (choice == QLatin1String("dataOnly") && !currentAuthUser()) {
        auto local = deleteLocalBranch();
        co_await std::move(local);
        co_return;
    }
    auto online = deleteOnlineBranch(choice == QLatin1String("account"));
    co_await std::move(online);
}

QCoro::Task<void> SettingsLibraryData::deleteLocalBranch()
{
    const QPointer<SettingsLibraryData> self(this);
    const DeleteDataTexts &texts = currentTranslations().deleteData();
    auto asking = Dialogs::instance()->showConfirmationDialog(texts.deleteDataQuestion(), texts.allDataWillBeDeleted());
    // The order matters: the answer is awaited first and `self` is tested after it, so a screen
    // closed during the question stops the deletion.
    if (!co_await std::move(asking) || !self)
        co_return;
    // The services outlive the screen; the screen may go while this runs.
    PowerSyncService *sync = m_owner.syncService();
    // Both pointers are fetched from m_owner before the next wait, because after it this object,
    // and m_owner with it, may be gone.
    db::AppDatabase *database = m_owner.database();
    try {
        // Throwing sends a missing library down the same path as a failed deletion: one log entry
        // and one message.
        if (!sync || !database)
            throw StateError(QStringLiteral("The library is not available"));
        auto deleting = deleteLocalData(*sync, *database);
        co_await std::move(deleting);
        if (self)
            MessageBars::instance()->showAppNotice(currentTranslations().deleteData().localDataDeleted());
        if (self)
            emit self->m_owner.libraryChanged();
    } catch (...) {
        // The failure is logged even when the screen has closed; only the message depends on
        // `self`.
        log().warning(QStringLiteral("Delete local data action failed."), describeCurrentException());
        if (self)
            MessageBars::instance()->showAppMessage(currentTranslations().deleteData().failedToDeleteLocalData());
    }
}

QCoro::Task<void> SettingsLibraryData::deleteOnlineBranch(bool deleteAccount)
{
    const QPointer<SettingsLibraryData> self(this);
    // The online deletion needs a user, so the sign-in comes first. Its result is not used: the
    // test below looks at the session itself and also covers a cancelled sheet.
    if (!currentAuthUser()) {
        auto signingIn = showAuthPage(true);
        co_await std::move(signingIn);
    }
    if (!self || !currentAuthUser())
        co_return;
    // Read after the sign-in, so the question names the account that is about to be deleted.
    const QString identity = identityText();
    const DeleteDataTexts &texts = currentTranslations().deleteData();
    auto asking = deleteAccount ? Dialogs::instance()->showConfirmationDialog(texts.deleteAccountFor(identity),
                                                                              texts.accountWillBeDeleted())
                                : Dialogs::instance()->showConfirmationDialog(texts.deleteDataFor(identity),
                                                                              texts.allDataWillBeDeleted());
    if (!co_await std::move(asking) || !self)
        co_return;
    const QString action = deleteDataActionText(deleteAccount ? DeleteDataAction::account : DeleteDataAction::dataOnly);
    // An identity with an "@" is taken for an email address and goes through maskEmail before it
    // reaches the log.
    const QString masked = QStringLiteral(" identity=") + (identity.contains(u'@') ? maskEmail(identity) : identity);
    bool authFailure = false;
    // The services outlive the screen; the screen may go while this runs.
    PowerSyncService *sync = m_owner.syncService();
    db::AppDatabase *database = m_owner.database();
    try {
        if (!sync || !database)
            throw StateError(QStringLiteral("The library is not available"));
        // Read before the online deletion, so the step below depends on how sync stood when the
        // action began.
        const bool wasSyncEnabled = sync->syncFlagForUser();
        log().info(QStringLiteral("Starting delete online action. action=") + action + masked);
        auto deleting = deleteOnlineData(*sync, deleteAccount);
        co_await std::move(deleting);
        // With sync off, the local library is cleared by a step of its own. It comes second, so a
        // failed online deletion throws first and leaves the local data in place.
        if (!wasSyncEnabled) {
            auto local = deleteLocalData(*sync, *database);
            co_await std::move(local);
        }
        log().info(QStringLiteral("Delete online action completed. action=") + action + masked);
        if (self) {
            const DeleteDataTexts &done = currentTranslations().deleteData();
            MessageBars::instance()->showAppNotice(deleteAccount ? done.accountDeleted() : done.allDataDeleted());
            emit self->m_owner.libraryChanged();
        }
    } catch (...) {
        log().warning(QStringLiteral("Delete online action failed. action=") + action + masked,
                      describeCurrentException());
        // The exception is thrown again inside the handler to sort it by type. The two known types
        // bring their own message; anything else leaves it empty and the general text for the
        // account or data deletion is shown.
        std::optional<QString> message;
        try {
            throw;
        } catch (const AuthException &e) {
            authFailure = true;
            message = e.message();
        } catch (const FunctionException &e) {
            message = functionErrorMessage(e.details());
        } catch (...) {}
        if (self) {
            const DeleteDataTexts &failed = currentTranslations().deleteData();
            MessageBars::instance()->showAppMessage(
                message.value_or(deleteAccount ? failed.failedToDeleteAccount() : failed.failedToDeleteOnlineData()));
        }
    }
    // C++ allows no co_await inside a catch handler, so the handler only sets the flag and the new
    // sign-in is offered here. The deletion is not repeated afterwards; the user has to start it
    // again.
    if (authFailure && self) {
        auto signingIn = showAuthPage(false);
        co_await std::move(signingIn);
    }
}

// ---- export and import

void SettingsLibraryData::answerFileDialog(const QUrl &file)
{
    // One answer per question: a dialog that reports twice (accepted, then
    // closed) must not resume the waiting action again.
    if (!m_fileDialogPending)
        return;
    // Cleared before the signal: the woken action may ask its next question during the emit, and
    // clearing afterwards would wipe that question's flag and lose its answer.
    m_fileDialogPending = false;
    emit fileDialogAnswered(file);
}

QCoro::Task<QUrl> SettingsLibraryData::askForFile(bool save, QString suggestedName)
{
    const QPointer<SettingsLibraryData> self(this);
    auto asking = askWith([self, save, suggestedName] {
        if (self)
            emit self->fileDialogRequested(save, suggestedName);
    });
    co_return co_await std::move(asking);
}

QCoro::Task<QUrl> SettingsLibraryData::askWith(std::function<void()> ask)
{
    const QPointer<SettingsLibraryData> self(this);
    auto answer = [](QPointer<SettingsLibraryData> self, std::function<void()> ask) -> QCoro::Task<QUrl> {
        // Listening before asking: the answer may come at once.
        auto answered = qCoro(self.data(), &SettingsLibraryData::fileDialogAnswered, std::chrono::milliseconds{-1});
        // Set before ask(), since answerFileDialog drops an answer that arrives while no question
        // is pending.
        self->m_fileDialogPending = true;
        ask();
        // The wait has no time limit (-1), as the user may leave the dialog open for as long as
        // they like.
        const std::optional<QUrl> file = co_await std::move(answered);
        // A wait that ends without a value becomes an empty address, which callers treat like a
        // cancelled dialog.
        co_return file.value_or(QUrl());
    }(self, std::move(ask));
    auto busy = runWithBusyCounter(std::move(answer));
    const QUrl file = co_await std::move(busy);
    co_return file;
}

void SettingsLibraryData::exportData()
{
    const QPointer<SettingsLibraryData> self(this);
    detachTask(QStringLiteral("Settings.exportData"), [](QPointer<SettingsLibraryData> self) -> QCoro::Task<void> {
        auto flow = self->runExportData();
        co_await std::move(flow);
        if (self)
            emit self->exportFinished();
    }(self));
}

QCoro::Task<void> SettingsLibraryData::runExportData()
{
    const QPointer<SettingsLibraryData> self(this);
    // Without this stop, lists that are not loaded yet could be exported as if the library were
    // empty.
    if (!ensureListsLoadedOrWarn())
        co_return;
    try {
        ServiceContainer &container = AppContext::container();
        // Both lists are copies, so the file and the counts in the final notice agree even if the
        // library changes while the dialog is open.
        const QList<model::PromptCategory> categories = container.read(categoriesProvider)->state().categories;
        const QList<model::PromptEntry> prompts = container.read(promptsProvider)->state().prompts;
        // One instant serves both the file's name and its content, so the two cannot disagree
        // around midnight.
        const DateTime instant = DateTime::nowUtc();
        const QString name = exportFileName(currentTranslations().data().exportFileTitle(), instant);
        // The file is built while the user picks where it goes.
        BackgroundExport exporting(categories, prompts, instant);
        auto asking = askForFile(true, name);
        const QUrl file = co_await std::move(asking);
        // A cancelled dialog ends the export without a message.
        if (file.isEmpty())
            co_return;
        auto writing = exporting.write(file.isLocalFile() ? file.toLocalFile() : file.toString());
        co_await std::move(writing);
        // `self` guards only the notice: a write under way is finished even when the screen has
        // closed.
        if (self)
            MessageBars::instance()->showAppNotice(currentTranslations().data().exported(
                promptCountText(int(prompts.size())), categoryCountText(int(categories.size()))));
    } catch (...) {
        log().warning(QStringLiteral("Export data failed."), describeCurrentException());
        if (self)
            MessageBars::instance()->showAppMessage(currentTranslations().data().failedToExportData());
    }
}

void SettingsLibraryData::importData()
{
    const QPointer<SettingsLibraryData> self(this);
    detachTask(QStringLiteral("Settings.importData"), [](QPointer<SettingsLibraryData> self) -> QCoro::Task<void> {
        auto flow = self->runImportData();
        const bool imported = co_await std::move(flow);
        // Other parts are told to refresh only after a real import, while importFinished below
        // follows a cancelled one too.
        if (self && imported)
            emit self->m_owner.libraryChanged();
        if (self)
            emit self->importFinished();
    }(self));
}

QCoro::Task<bool> SettingsLibraryData::runImportData()
{
    const QPointer<SettingsLibraryData> self(this);
    if (!ensureListsLoadedOrWarn())
        co_return false;
    auto asking = askForFile(false, {});
    const QUrl file = co_await std::move(asking);
    // Unlike the export, this tests `self` right after the dialog, because setBusy below touches
    // members.
    if (file.isEmpty() || !self)
        co_return false;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // The backup rows stay disabled while the file is checked and written.
    setBusy(true);
    auto importing = confirmAndImportData(QPointer<QObject>(self.data()), path, &log());
    const bool imported = co_await std::move(importing);
    // The flag is lowered whether or not anything was imported; otherwise deleteData would refuse
    // to run from then on.
    if (self)
        self->setBusy(false);
    // The result lives in the coroutine's frame, so it can be returned even when this object is
    // gone.
    co_return imported;
}
