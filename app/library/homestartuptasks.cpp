#include "library/homestartuptasks.h"

#include "account/authclient.h"
#include "account/powersyncservice.h"
#include "core/coro.h"
#include "core/log.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homebars.h"
#include "library/homelists.h"
#include "library/homepages.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/pendingstartupwork.h"
#include "shell/startup.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace {

HomeStartupHooks &startupHooks()
{
    static HomeStartupHooks hooks;
    return hooks;
}

constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;

QCoro::Task<void> purgeExpiredTrash(PromptsProvider *prompts)
{
    const DateTime cutoff = DateTime::nowUtc().addMicros(-HomeStartupTasks::kTrashDays * kMicrosPerDay);
    auto purging = prompts->purgeExpiredTrash(cutoff);
    co_await std::move(purging);
}

} // namespace

HomeStartupTasks::HomeStartupTasks(const HomeLists &lists, const HomeView &view, const HomeStores &stores,
                                   const HomeBars &bars, QObject *parent)
    : QObject(parent), m_lists(lists), m_view(view), m_stores(stores), m_bars(bars)
{}

void HomeStartupTasks::setStartupHooks(HomeStartupHooks hooks)
{
    startupHooks() = std::move(hooks);
}

void HomeStartupTasks::setPlatformStartupTasks(std::function<QCoro::Task<void>()> runStartupTasks)
{
    startupHooks().runStartupTasks = std::move(runStartupTasks);
}

void HomeStartupTasks::scheduleStartup()
{
    if (m_startupScheduled)
        return;
    m_startupScheduled = true;
    emit startupChanged();
    detachTask(QStringLiteral("Start-up tasks"), runFirstFrameTasks());
}

QCoro::Task<void> HomeStartupTasks::runFirstFrameTasks()
{
    QPointer<HomeStartupTasks> self(this);
    // Work waiting on the gate must not wait for good when the onboarding never
    // starts (the screen went, or the platform's start-up failed): unless the
    // onboarding took the gate over, it completes on the way out.
    struct CompleteUnlessHandedOver {
        bool handedOver = false;
        ~CompleteUnlessHandedOver()
        {
            if (!handedOver)
                completePendingStartupWork();
        }
    } gate;
    if (startupFlags().firstLaunch)
        resetPendingCompleter();
    // The purge runs on its own: its failure is logged and does not stop the rest.
    if (PromptsProvider *prompts = m_stores.prompts)
        detachTask(QStringLiteral("Expired trash purge"), purgeExpiredTrash(prompts));
    if (!m_view.shown)
        co_return;
    // Settings lost with a damaged or missing preferences file are told once.
    if (startupFlags().preferencesReset) {
        startupFlags().preferencesReset = false;
        MessageBars::instance()->showAppMessage(currentTranslations().messages().preferencesReset());
    }
    // A platform step that never ends (a desktop that never answers) does not keep the welcome away.
    if (startupHooks().runStartupTasks) {
        auto platform = awaitWithin(QStringLiteral("Platform start-up tasks"), startupHooks().runStartupTasks(),
                                    kPlatformStartupLimit);
        if (!co_await std::move(platform))
            logging::logger(QStringLiteral("HomeScreen"))
                .warning(QStringLiteral("The platform's start-up tasks did not finish within %1 ms; the first "
                                        "start's pages go on without them")
                             .arg(kPlatformStartupLimit.count()));
    }
    if (self && !self->m_welcomeShown && startupFlags().firstLaunch) {
        self->m_welcomeShown = true;
        emit self->startupChanged();
        gate.handedOver = true;
        detachTask(QStringLiteral("Onboarding"), self->runOnboarding());
    }
    co_await QCoro::sleepFor(kBarsCheckDelay);
    if (self && self->m_view.shown && self->m_bars.atFirstOffset())
        emit self->barsRequested();
}

QCoro::Task<void> HomeStartupTasks::runOnboarding()
{
    QPointer<HomeStartupTasks> self(this);
    // The start-up work that waits for the onboarding goes on however it ends.
    struct CompleteWhenDone {
        ~CompleteWhenDone() { completePendingStartupWork(); }
    } completeWhenDone;
    if (!m_view.shown || !homepages::exists(homepages::kWelcome))
        co_return;
    logging::logger(QStringLiteral("HomeScreen")).info(QStringLiteral("First start: showing the welcome pages"));
    auto welcome = Navigator::instance()->pushAndWait(homepages::kWelcome, {}, PageTransition::fade());
    const QVariant finished = co_await std::move(welcome);
    if (!finished.toBool())
        co_return;
    // Done with the welcome: nothing of the first launch is offered again in this run.
    startupFlags().firstLaunch = false;
    if (!self || !self->m_view.shown)
        co_return;
    auto checking = self->isLibraryEmpty();
    const bool empty = co_await std::move(checking);
    if (!empty || !self || !self->m_view.shown || !homepages::exists(homepages::kSampleLibrary))
        co_return;
    auto samples = Navigator::instance()->pushAndWait(homepages::kSampleLibrary, {}, PageTransition::slide());
    co_await std::move(samples);
}

QCoro::Task<bool> HomeStartupTasks::isLibraryEmpty()
{
    const QString userId = startupHooks().currentUserId ? startupHooks().currentUserId() : QString();
    if (userId.isEmpty())
        co_return true;
    QPointer<HomeStartupTasks> self(this);
    PowerSyncService *sync = m_stores.sync;
    if (sync && sync->syncFlagForUser() && startupHooks().serverHasActivePrompts) {
        try {
            auto asking = startupHooks().serverHasActivePrompts(userId);
            const bool has = co_await std::move(asking);
            co_return !has;
        } catch (const AuthException &) {
            // A rejected session: no offer of samples over a library that may not be
            // empty.
            co_return false;
        } catch (const std::exception &e) {
            // The backend cannot tell: the local list decides.
            logging::logger(QStringLiteral("HomeScreen"))
                .warning(QStringLiteral("Could not ask the backend for prompts"), QString::fromUtf8(e.what()));
        }
        if (!self || !self->m_view.shown)
            co_return false;
    }
    co_return self && self->m_view.promptsLoaded && self->m_lists.activeTotal() == 0;
}
