#pragma once
// What the home screen's parts read of its view (`HomeView`): the tab, the
// mode, the screen's settings, whether the screen is still shown and whether
// the provider lists are whole yet. The home screen owns it and alone changes it; a part reads
// it and asks for a change through its own signals, which the home screen
// wires. `runWhileShown` is the parts' "on the next turn of the event loop,
// while the screen is still shown".

#include "data/orderedidset.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

class CategoriesProvider;
class HomeLists;
class PowerSyncService;
class PromptListModel;
class PromptsProvider;

struct HomeView {
    // The same values as HomeScreenState's enums, which QML reads.
    enum Tab { PromptsTab = 0, CategoriesTab = 1, SettingsTab = 2 };
    enum Mode { ViewMode = 0, SelectMode = 1, ReorderMode = 2, ReorderDragMode = 3 };
    enum ScrollDirection { Idle = 0, TowardsEnd = 1, TowardsStart = -1 };

    struct Settings {
        bool keepOnTop = false;
        bool hideTopBarOnScroll = false;
        bool hideBottomBarOnScroll = false;
        friend bool operator==(const Settings &, const Settings &) = default;
    };

    int currentTab = PromptsTab;
    int previousTab = PromptsTab;
    int mode = ViewMode;
    bool shown = true;
    bool promptsLoaded = false;
    bool categoriesLoaded = false;
    Settings settings;

    bool reordering() const { return mode == ReorderMode || mode == ReorderDragMode; }
};

// The prompts tab's lists as ids: the collapsed cards, the base list (the
// filter applied) and the shown list (the search applied too, read from the
// model that shows it), in order.
struct HomeListing {
    OrderedIdSet collapsedIds;
    // The base list as positions in the lists' prompts (both owned by the home screen).
    const QList<int> *baseIndexes = nullptr;
    const HomeLists *lists = nullptr;
    const PromptListModel *shown = nullptr;
    // The base list's ids, made when asked (a list of every id would take 2.4 MB at 100,000 prompts).
    QStringList baseIds() const;
    qsizetype baseCount() const { return baseIndexes ? baseIndexes->size() : 0; }
    QStringList orderIds() const;
    // Every card of the base list is collapsed.
    bool allCollapsed = false;
};

// The stores the home screen reads and writes through, once the app has them
// (each stays null without them: the screen then stays in its loading state).
struct HomeStores {
    CategoriesProvider *categories = nullptr;
    PromptsProvider *prompts = nullptr;
    PowerSyncService *sync = nullptr;
};

// Steps that need the whole prompt list (while only its first rows are read,
// whatever needs all of it waits): run now when it is loaded, else once it is.
class PromptsLoadedSteps {
public:
    explicit PromptsLoadedSteps(const HomeView &view) : m_view(view) {}

    void run(std::function<void()> step);
    // The list is whole now: runs the waiting steps in the order they came.
    void flush();

private:
    const HomeView &m_view;
    std::vector<std::function<void()>> m_steps;
};

// Runs the step on the next turn of the event loop unless the context is gone
// or the view is no longer shown by then.
void runWhileShown(QObject *context, const HomeView &view, std::function<void()> step);
