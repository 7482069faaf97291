#include "appmain.h"

#include "account/screens/accountflows.h"
#include "account/powersyncservice.h"
#include "account/screens/localdataoffer.h"
#include "account/syncgate.h"
#include "account/serverlibrary.h"
#include "account/useridentity.h"
#include "core/errors.h"
#include "data/promptsprovider.h"
#include "library/homestartuptasks.h"
#include "library/welcomepagemodel.h"
#include "i18n/translationregistry.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/apptheme.h"
#include "shell/providers.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QQmlEngine>
#include <QQuickView>

namespace {

// A panel started hidden draws no frame: its list's pages wait this long at most.
constexpr std::chrono::milliseconds kListPagesHoldLimit{1000};

// The pages of a large list come once a frame has shown its first screen: read between the first frames,
// they held back the frame with the rows (15 ms of the start at 10,000 prompts).
void holdListPagesForTheFirstFrames(QQuickView &view, ServiceContainer &container)
{
    PromptsProvider *prompts = container.read(promptsProvider).get();
    prompts->holdPages(kListPagesHoldLimit);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&view, &QQuickWindow::frameSwapped, prompts,
                                   [prompts, connection, framesWhileWaiting = 0]() mutable {
        // The frame told first after the first rows came out may have been taken before them; the next one
        // shows them.
        if (prompts->pagesWaiting() && ++framesWhileWaiting < 2)
            return;
        if (!prompts->pagesWaiting() && !prompts->state().loaded)
            return;
        prompts->releasePages();
        QObject::disconnect(*connection);
    }, Qt::QueuedConnection);
}

} // namespace

void showAppRoot(QQuickView &view, ServiceContainer &container)
{
    prepareQmlRuntime();
    // Before the first control takes its font from the application's.
    QGuiApplication::setFont(AppTheme::withSymbols(QGuiApplication::font()));
    AppContext::setContainer(&container);
    AppTheme::instance()->attach(container.read(settingsProvider).get(), *container.read(accentColorProvider));
    prepareQmlEngine(*view.engine());
    view.setTitle(currentTranslations().appName());
    QObject::connect(&TranslationRegistry::instance(), &TranslationRegistry::translationsChanged, &view,
                     [&view] { view.setTitle(currentTranslations().appName()); });
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(AppTheme::instance()->background());
    QObject::connect(AppTheme::instance(), &AppTheme::changed, &view,
                     [&view] { view.setColor(AppTheme::instance()->background()); });
    view.setSource(QUrl(QLatin1String(kAppRootUrl)));
    if (view.status() == QQuickView::Error) {
        QStringList errors;
        for (const QQmlError &e : view.errors())
            errors << e.toString();
        throw AppException(QStringLiteral("The app root did not load: ") + errors.join(u'\n'));
    }
}

void installFirstRunHooks()
{
    HomeStartupHooks hooks;
    hooks.currentUserId = [] {
        const auto user = currentAuthUser();
        return user ? user->id : QString();
    };
    hooks.serverHasActivePrompts = [](QString userId) { return serverHasActivePrompts(std::move(userId)); };
    HomeStartupTasks::setStartupHooks(std::move(hooks));
    // Finishing the welcome offers the sign-in sheet, with the way on
    // without an account; going on needs a choice.
    WelcomePageModel::setSignInSheet([](double height) -> QCoro::Task<bool> {
        auto opening = openSignInSheet(true, height);
        const std::optional<AuthSheetResult> result = co_await std::move(opening);
        co_return result.has_value();
    });
}

void startSyncGate(ServiceContainer &container)
{
    container.read(syncProvider);
    watchPendingLocalImport(container);
}

QCoro::Task<std::unique_ptr<ServiceContainer>> appMain(QStringList arguments, QQuickView *view,
                                                      StartupPlatform platform)
{
    // The tray's texts follow a language picked on the welcome page.
    WelcomePageModel::setLanguageFollowUp(platform.initTray);
    auto starting = runStartup(arguments, std::move(platform));
    std::unique_ptr<ServiceContainer> container = co_await std::move(starting);
    installFirstRunHooks();
    // The screens watch the gate's state from their first frame; the offer
    // needs the app root on show.
    container->read(syncProvider);
    showAppRoot(*view, *container);
    // The list's first rows are read on a later turn: they are held from here.
    holdListPagesForTheFirstFrames(*view, *container);
    startSyncGate(*container);
    co_return container;
}
