// Screenshots of selection, the trash view and reorder mode over the sample
// library, in the light or the dark theme and an optional locale. Run under
// an X display:
//   xvfb-run -a -s "-screen 0 1280x900x24" select_screenshots OUTDIR light|dark [LOCALE]

#include "seedlibrary.h"

#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "settings/settingsnotifier.h"
#include "root/appmain.h"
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
            co_await QCoro::sleepFor(900ms);
            const QString theme = (dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                  + (locale.isEmpty() ? QString() : QLatin1Char('-') + locale);
            auto shoot = [&](const QString &name) {
                view.grabWindow().save(QDir(outDir).filePath(QStringLiteral("select-%1-%2.png").arg(name, theme)));
            };
            PromptListModel &prompts = *state->promptModel();
            state->selection()->startSelection(prompts.idAt(0));
            state->selection()->addToSelection(prompts.idAt(2));
            co_await QCoro::sleepFor(900ms);
            shoot(QStringLiteral("selection"));
            auto trashing = state->selectionActions()->moveSelectedToTrashTask();
            co_await std::move(trashing);
            state->filter()->openTrashView();
            co_await QCoro::sleepFor(900ms);
            auto expanding = container->read(promptsProvider)->setPromptCollapsed(prompts.idAt(0), false);
            co_await std::move(expanding);
            co_await QCoro::sleepFor(900ms);
            shoot(QStringLiteral("trash"));
            state->filter()->exitTrashAndFilter();
            state->selectHomeTab(HomeScreenState::CategoriesTab);
            co_await QCoro::sleepFor(600ms);
            state->selection()->startSelection(state->categoryModel()->rows().at(1).category.id);
            co_await QCoro::sleepFor(900ms);
            shoot(QStringLiteral("categories-selection"));
            state->selection()->endSelection();
            state->reorder()->startReorder();
            co_await QCoro::sleepFor(600ms);
            state->reorder()->toggleGroupCollapsed(state->reorder()->groups().at(0).category.id);
            co_await QCoro::sleepFor(900ms);
            shoot(QStringLiteral("reorder"));
            // A group half-way through a pointer drag, with the line where it lands.
            QQuickItem *list = findItem(view.rootObject(), QStringLiteral("reorderList"));
            QQuickItem *dragged = findItem(view.rootObject(),
                                           QStringLiteral("categoryGroup_") + state->reorder()->groups().at(1).category.id);
            if (list && dragged) {
                list->setProperty("dragFrom", 1);
                list->setProperty("dragTo", 3);
                dragged->setProperty("dragOffset", 150);
                co_await QCoro::sleepFor(300ms);
                shoot(QStringLiteral("reorder-drag"));
            }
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
