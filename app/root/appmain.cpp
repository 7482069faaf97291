#include "appmain.h"

#include "core/errors.h"
#include "i18n/translationregistry.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/apptheme.h"
#include "shell/providers.h"

#include <QQmlEngine>
#include <QQuickView>

void showAppRoot(QQuickView &view, ServiceContainer &container)
{
    prepareQmlRuntime();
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

QCoro::Task<std::unique_ptr<ServiceContainer>> appMain(QStringList arguments, QQuickView *view,
                                                      StartupPlatform platform)
{
    auto starting = runStartup(arguments, std::move(platform));
    std::unique_ptr<ServiceContainer> container = co_await std::move(starting);
    showAppRoot(*view, *container);
    co_return container;
}
