/*
 * Maps a key event and the state of the screen to one action, without changing anything itself;
 * the tests run from the most specific case to the general one, so their order matters.
 */
#include "library/homekeys.h"

#include <Qt>

HomeKeyAction decideHomeKey(const HomeKeyEvent &event, const HomeKeyContext &context)
{
    if (event.commandModifier)
        return HomeKeyAction::notHandled;
    const bool down = event.phase == KeyPhase::down;
    if (event.key == Qt::Key_Escape) {
        // Every phase of an Escape is taken here, so the app-level Escape does not act as well.
        if (context.searchOpen)
            return down ? HomeKeyAction::exitSearch : HomeKeyAction::handled;
        if (context.viewMode)
            return down ? HomeKeyAction::hideWindow : HomeKeyAction::handled;
        return HomeKeyAction::notHandled;
    }
    if (event.key == Qt::Key_Backspace && context.searchOpen && context.searchTextEmpty) {
        // Holding the key down also closes the search, as a repeat counts like a press; only the
        // release is merely taken.
        return event.phase == KeyPhase::up ? HomeKeyAction::handled : HomeKeyAction::exitSearch;
    }
    if (!down || !context.promptsTab || !context.viewMode || context.searchOpen)
        return HomeKeyAction::notHandled;
    // Backspace and Delete can carry a control character as text, which trimmed() would keep, so
    // such keys are turned away by code.
    switch (event.key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return HomeKeyAction::notHandled;
    default:
        break;
    }
    // A space trims to nothing and so does not open search, while "a" does.
    return event.text.trimmed().isEmpty() ? HomeKeyAction::notHandled : HomeKeyAction::openSearch;
}
