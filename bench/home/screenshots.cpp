// Screenshots of the home screen over the English sample library, in the
// light or the dark theme: the prompts tab (one card expanded), the
// categories tab, a search, a category filter and a message bar. Run under an X display:
//   xvfb-run -a -s "-screen 0 1280x900x24" home_screenshots OUTDIR light|dark

#include "screenshotharness.h"

#include "shell/messagebars.h"

int main(int argc, char **argv)
{
    return runHomeScreenshots(argc, argv, QStringLiteral("home"), [](HomeShots &shots) -> QCoro::Task<void> {
        const QString first = shots.state.promptModel()->idAt(0);
        auto expanding = shots.container.read(promptsProvider)->setPromptCollapsed(first, false);
        co_await std::move(expanding);
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("prompts"));
        shots.state.selectHomeTab(HomeScreenState::CategoriesTab);
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("categories"));
        shots.state.selectHomeTab(HomeScreenState::PromptsTab);
        co_await QCoro::sleepFor(400ms);
        shots.state.filter()->openSearch(QStringLiteral("email"));
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("search"));
        shots.state.filter()->exitSearchMode();
        shots.state.filter()->chooseFilter(2);
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("filtered"));
        MessageBars::instance()->showAppNotice(currentTranslations().messages().movedToTrash(),
                                               MessageAction{currentTranslations().trash().trashTitle(), [] {}});
        co_await QCoro::sleepFor(600ms);
        shots.shoot(QStringLiteral("message"));
    });
}
