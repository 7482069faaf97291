// Screenshots of the home screen over the English sample library, in the
// light or the dark theme: the prompts tab (one card expanded), the
// categories tab, a search, a category filter and a message bar. Run under an X display:
//   xvfb-run -a -s "-screen 0 1280x900x24" home_screenshots OUTDIR light|dark

#include "seedlibrary.h"

#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "settings/settingsnotifier.h"
#include "root/appmain.h"
#include "shell/messagebars.h"
#include "shell/providers.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    const QStringList args = app.arguments();
    const QString outDir = args.value(1, QStringLiteral("."));
    const bool dark = args.value(2) == QStringLiteral("dark");
    // An optional interface locale ("de", "ar", "zh-Hant", ...).
    const QString locale = args.value(3);

    QQuickView view;
    std::unique_ptr<ServiceContainer> container;
    StartupPlatform platform = defaultStartupPlatform();
    platform.registerUrlProtocol = {};
    int code = 0;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto starting = appMain({}, &view, platform);
            container = co_await std::move(starting);
            view.resize(460, 860);
            view.show();
            SettingsNotifier &settings = *container->read(settingsProvider);
            SettingsState next = settings.current();
            next.themeMode = dark ? ThemeMode::dark : ThemeMode::light;
            settings.changeSetting(QStringLiteral("theme_mode"), themeModeName(next.themeMode), next);
            if (!locale.isEmpty()) {
                auto switching = TranslationRegistry::instance().switchLocaleByTag(locale, false);
                co_await std::move(switching);
            }
            auto seeding = seed::insertSampleLibrary(container->read(categoriesProvider).get(),
                                                     container->read(promptsProvider).get(), false);
            co_await std::move(seeding);
            auto *screen = findItem(view.rootObject(), QStringLiteral("homeScreen"));
            auto *state = screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
            if (!state)
                throw std::runtime_error("no home screen");
            while (state->promptModel()->rowCount() < 72)
                co_await QCoro::sleepFor(20ms);
            const QString first = state->promptModel()->idAt(0);
            auto expanding = container->read(promptsProvider)->setPromptCollapsed(first, false);
            co_await std::move(expanding);
            co_await QCoro::sleepFor(900ms);
            const QString theme = (dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                  + (locale.isEmpty() ? QString() : QLatin1Char('-') + locale);
            auto shoot = [&](const QString &name) {
                view.grabWindow().save(QDir(outDir).filePath(QStringLiteral("home-%1-%2.png").arg(name, theme)));
            };
            shoot(QStringLiteral("prompts"));
            state->selectHomeTab(HomeScreenState::CategoriesTab);
            co_await QCoro::sleepFor(900ms);
            shoot(QStringLiteral("categories"));
            state->selectHomeTab(HomeScreenState::PromptsTab);
            co_await QCoro::sleepFor(400ms);
            state->filter()->openSearch(QStringLiteral("email"));
            co_await QCoro::sleepFor(900ms);
            shoot(QStringLiteral("search"));
            state->filter()->exitSearchMode();
            state->filter()->chooseFilter(2);
            co_await QCoro::sleepFor(900ms);
            shoot(QStringLiteral("filtered"));
            MessageBars::instance()->showAppNotice(currentTranslations().messages().movedToTrash(),
                                                   MessageAction{currentTranslations().trash().trashTitle(), [] {}});
            co_await QCoro::sleepFor(600ms);
            shoot(QStringLiteral("message"));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "screenshots failed: %s\n", e.what());
            code = 1;
        }
        QCoreApplication::exit(code);
    };
    auto task = run();
    app.exec();
    return code;
}
