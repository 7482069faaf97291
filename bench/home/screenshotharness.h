#pragma once
// The start of the home screen's screenshot programs: a fresh data folder,
// the app started as it starts for a user, the theme and an optional
// interface locale from the command line (OUTDIR light|dark [LOCALE]), the
// English sample library (the first launch's welcome closed), and a shoot() that saves the window as
// OUTDIR/<prefix>-<name>-<theme>.png. Each program passes the shots it takes.

#include "../quickitems.h"
#include "seedlibrary.h"

#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "root/appmain.h"
#include "settings/settingsnotifier.h"
#include "shell/navigator.h"
#include "shell/providers.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace std::chrono_literals;


struct HomeShots {
    QQuickView &view;
    ServiceContainer &container;
    HomeScreenState &state;
    std::function<void(const QString &name)> shoot;
};

inline int runHomeScreenshots(int argc, char **argv, const QString &prefix,
                              std::function<QCoro::Task<void>(HomeShots &)> takeShots)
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
            // A fresh data folder is a first launch: the welcome page closed
            // without a choice leaves the home screen as it is.
            co_await QCoro::sleepFor(300ms);
            while (Navigator::instance()->popPage()) {
            }
            const QString theme = (dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                  + (locale.isEmpty() ? QString() : QLatin1Char('-') + locale);
            HomeShots shots{view, *container, *state, [&](const QString &name) {
                                view.grabWindow().save(
                                    QDir(outDir).filePath(QStringLiteral("%1-%2-%3.png").arg(prefix, name, theme)));
                            }};
            auto taking = takeShots(shots);
            co_await std::move(taking);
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
