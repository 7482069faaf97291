// Screenshots of selection, the trash view and reorder mode over the sample
// library, in the light or the dark theme and an optional locale. Run under
// an X display:
//   xvfb-run -a -s "-screen 0 1280x900x24" select_screenshots OUTDIR light|dark [LOCALE]

#include "screenshotharness.h"

int main(int argc, char **argv)
{
    return runHomeScreenshots(argc, argv, QStringLiteral("select"), [](HomeShots &shots) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(900ms);
        PromptListModel &prompts = *shots.state.promptModel();
        shots.state.selection()->startSelection(prompts.idAt(0));
        shots.state.selection()->addToSelection(prompts.idAt(2));
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("selection"));
        auto trashing = shots.state.selectionActions()->moveSelectedToTrashTask();
        co_await std::move(trashing);
        shots.state.filter()->openTrashView();
        co_await QCoro::sleepFor(900ms);
        auto expanding = shots.container.read(promptsProvider)->setPromptCollapsed(prompts.idAt(0), false);
        co_await std::move(expanding);
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("trash"));
        shots.state.filter()->exitTrashAndFilter();
        shots.state.selectHomeTab(HomeScreenState::CategoriesTab);
        co_await QCoro::sleepFor(600ms);
        shots.state.selection()->startSelection(shots.state.categoryModel()->rows().at(1).category.id);
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("categories-selection"));
        shots.state.selection()->endSelection();
        shots.state.reorder()->startReorder();
        co_await QCoro::sleepFor(600ms);
        shots.state.reorder()->toggleGroupCollapsed(shots.state.reorder()->groups().at(0).category.id);
        co_await QCoro::sleepFor(900ms);
        shots.shoot(QStringLiteral("reorder"));
        // A group half-way through a pointer drag, with the line where it lands.
        QQuickItem *list = findItem(shots.view.rootObject(), QStringLiteral("reorderList"));
        QQuickItem *dragged = findItem(shots.view.rootObject(),
                                       QStringLiteral("categoryGroup_") + shots.state.reorder()->groups().at(1).category.id);
        if (list && dragged) {
            list->setProperty("dragFrom", 1);
            list->setProperty("dragTo", 3);
            dragged->setProperty("dragOffset", 150);
            co_await QCoro::sleepFor(300ms);
            shots.shoot(QStringLiteral("reorder-drag"));
        }
    });
}
