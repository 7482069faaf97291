#pragma once
// The home screen's state (`HomeScreenState`), the root state of the app
// and the object the screen creates. It follows the two provider lists into
// the derived lists and their row-updated models, and keeps the view state
// (`HomeView`: tab, mode, screen settings) and the keyboard and back rules.
// The rest lives in parts it owns and shows to QML as constant properties;
// each part reads what it is given (the lists, the listing, the models, the
// view, the stores) and asks for what the screen does by its own signals,
// which the screen wires to its steps. The parts: the filter and
// search (`filter`), the bars, scrolling and reveal (`bars`), the cards' and
// tiles' actions (`actions`), the first frame's tasks (`startup`), the
// new-prompt and new-category flow (`newItems`), the selection and its
// actions (`selection`, `selectionActions`) and reorder mode (`reorder`).

#include "library/categorylistmodel.h"
#include "library/homebars.h"
#include "library/homeitemactions.h"
#include "library/homelists.h"
#include "library/homereorder.h"
#include "library/homesearchfilter.h"
#include "library/homeselection.h"
#include "library/homestartuptasks.h"
#include "library/homeview.h"
#include "library/newitemflow.h"
#include "library/promptlistmodel.h"
#include "library/selectionactions.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <vector>

class CategoriesProvider;
class PowerSyncService;
class PromptsProvider;
class SettingsNotifier;
struct CategoryListState;
struct PromptListState;

class HomeScreenState : public QObject, private PromptRowSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentTab READ currentTab NOTIFY viewChanged)
    Q_PROPERTY(int previousTab READ previousTab NOTIFY viewChanged)
    Q_PROPERTY(int mode READ mode NOTIFY viewChanged)
    Q_PROPERTY(bool promptsLoaded READ promptsLoaded NOTIFY listsChanged)
    Q_PROPERTY(bool categoriesLoaded READ categoriesLoaded NOTIFY listsChanged)
    Q_PROPERTY(int activeTotal READ activeTotal NOTIFY listsChanged)
    Q_PROPERTY(int trashTotal READ trashTotal NOTIFY listsChanged)
    Q_PROPERTY(int activeCategoryCount READ activeCategoryCount NOTIFY listsChanged)
    Q_PROPERTY(int baseCount READ baseCount NOTIFY listsChanged)
    Q_PROPERTY(bool allCollapsed READ allCollapsed NOTIFY listsChanged)
    // The ids of the shown list (filter and search applied), in its order:
    // the send page opened from it steps through these.
    Q_PROPERTY(QStringList orderIds READ orderIds NOTIFY listsChanged)
    Q_PROPERTY(int emptyState READ emptyState NOTIFY listsChanged)
    Q_PROPERTY(bool keepOnTop READ keepOnTop NOTIFY settingsChanged)
    Q_PROPERTY(bool hideTopBarOnScroll READ hideTopBarOnScroll NOTIFY settingsChanged)
    Q_PROPERTY(bool hideBottomBarOnScroll READ hideBottomBarOnScroll NOTIFY settingsChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY settingsChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // Files are being dragged over the window: the screen shows the drop hint.
    Q_PROPERTY(bool isFileDragOver READ isFileDragOver WRITE setFileDragOver NOTIFY fileDragOverChanged)
    Q_PROPERTY(PromptListModel *prompts READ promptModel CONSTANT)
    Q_PROPERTY(CategoryListModel *categories READ categoryModel CONSTANT)
    Q_PROPERTY(HomeSearchFilter *filter READ filter CONSTANT)
    Q_PROPERTY(HomeBars *bars READ bars CONSTANT)
    Q_PROPERTY(HomeItemActions *actions READ actions CONSTANT)
    Q_PROPERTY(HomeStartupTasks *startup READ startup CONSTANT)
    Q_PROPERTY(NewItemFlow *newItems READ newItems CONSTANT)
    Q_PROPERTY(HomeSelection *selection READ selection CONSTANT)
    Q_PROPERTY(SelectionActions *selectionActions READ selectionActions CONSTANT)
    Q_PROPERTY(HomeReorder *reorder READ reorder CONSTANT)

public:
    enum Tab {
        PromptsTab = HomeView::PromptsTab,
        CategoriesTab = HomeView::CategoriesTab,
        SettingsTab = HomeView::SettingsTab
    };
    Q_ENUM(Tab)
    enum Mode {
        ViewMode = HomeView::ViewMode,
        SelectMode = HomeView::SelectMode,
        ReorderMode = HomeView::ReorderMode,
        ReorderDragMode = HomeView::ReorderDragMode
    };
    Q_ENUM(Mode)
    // What the end of the list shows.
    enum EmptyState { NotEmpty, Loading, EmptyTrash, NoMatchInCategory, NoMatch, NoPrompts, NoCategories };
    Q_ENUM(EmptyState)
    enum ScrollDirection {
        Idle = HomeView::Idle,
        TowardsEnd = HomeView::TowardsEnd,
        TowardsStart = HomeView::TowardsStart
    };
    Q_ENUM(ScrollDirection)

    explicit HomeScreenState(QObject *parent = nullptr);
    ~HomeScreenState() override;

    int currentTab() const { return m_view.currentTab; }
    int previousTab() const { return m_view.previousTab; }
    int mode() const { return m_view.mode; }
    bool promptsLoaded() const { return m_view.promptsLoaded; }
    bool categoriesLoaded() const { return m_view.categoriesLoaded; }
    int activeTotal() const { return m_lists.activeTotal(); }
    int trashTotal() const { return m_lists.trashTotal(); }
    int activeCategoryCount() const { return int(m_lists.activeCategories().size()); }
    int baseCount() const { return int(m_listing.baseCount()); }
    bool allCollapsed() const { return m_listing.allCollapsed; }
    QStringList orderIds() const { return m_listing.orderIds(); }
    int emptyState() const;
    bool keepOnTop() const { return m_view.settings.keepOnTop; }
    bool hideTopBarOnScroll() const { return m_view.settings.hideTopBarOnScroll; }
    bool hideBottomBarOnScroll() const { return m_view.settings.hideBottomBarOnScroll; }
    bool signedIn() const { return m_signedIn; }
    // False once the screen is gone from view: work that finishes later leaves it
    // alone then.
    bool shown() const { return m_view.shown; }
    void setShown(bool shown);
    bool isFileDragOver() const { return m_fileDragOver; }
    void setFileDragOver(bool over);
    PromptListModel *promptModel() { return &m_promptModel; }
    CategoryListModel *categoryModel() { return &m_categoryModel; }
    HomeSearchFilter *filter() const { return m_filterPart; }
    HomeBars *bars() const { return m_bars; }
    HomeItemActions *actions() const { return m_actions; }
    HomeStartupTasks *startup() const { return m_startup; }
    NewItemFlow *newItems() const { return m_newItems; }
    HomeSelection *selection() const { return m_selection; }
    SelectionActions *selectionActions() const { return m_selectionActions; }
    HomeReorder *reorder() const { return m_reorder; }
    ListScroller *scroller() const;

    const HomeLists &lists() const { return m_lists; }
    // The prompts of the prompts tab before the search narrows them, and those it
    // shows now, in order.
    QStringList baseIds() const { return m_listing.baseIds(); }
    QStringList visiblePromptIds() const;

    Q_INVOKABLE void selectHomeTab(int tab, bool keepPromptsAsPrevious = false, bool resetFilter = false);
    Q_INVOKABLE void leaveSettingsOrTrash();
    // A key no focused control took; true when the screen handled it. phase: 0 down, 1 repeat, 2 up.
    Q_INVOKABLE bool handleKey(int key, const QString &text, int modifiers, int phase);
    // Back: true when the screen may be left; otherwise it acts on the request.
    Q_INVOKABLE bool handleBack();
    // The main button: a new prompt (in the chosen category) or a new category, each revealed once listed.
    Q_INVOKABLE void newPrompt();
    Q_INVOKABLE void newCategory();
    Q_INVOKABLE void toggleKeepOnTop();
    Q_INVOKABLE void accountAction();
    // A drop on the window: local files go to the import (one JSON file at a
    // time), plain text becomes a new prompt.
    Q_INVOKABLE void handleDrop(const QList<QUrl> &urls, const QString &text);

signals:
    void viewChanged();
    void listsChanged();
    void settingsChanged();
    void shownChanged();
    void fileDragOverChanged();
    // A drop's import or new prompt ended (tests wait for it).
    void dropHandled();
    // The view gives the search field the focus, or takes it back to the screen.
    void searchFocusRequested();
    void screenFocusRequested();
    void hideWindowRequested();

private:
    // Each part's requests, wired to what the screen does for them.
    void connectFilter();
    void connectSelection();
    void connectReorder();
    void connectBars();
    void connectActions();
    void connectProviders();
    void connectSettings();
    void onCategories(const CategoryListState &state);
    void onPrompts(const PromptListState &state);
    void refreshCategories();
    void refreshPrompts();
    // The shown rows of prompts whose records alone changed in their places; false when the shown list
    // itself changes with them (a search match won or lost), which then needs refreshPrompts.
    bool refreshChangedPrompts(const QList<qsizetype> &positions);
    PromptRow promptRow(int i) const override;
    // The shown list again: from the base list on, or (baseChanged false) for a new search over the same one.
    void refreshShown(bool baseChanged);
    bool isCollapsed(int i) const;
    void takeCollapsedIds(const OrderedIdSet &ids);
    // After a state whose collapsed ids alone changed, for the ids it names; false when the records are not
    // the ones these lists hold, which then need the whole state.
    bool takeCollapseChange(const PromptListState &state);
    void checkFilterCategory();
    void leaveMode();
    // Shows the prompts tab in view mode, as the filter's choices do.
    void showPromptsTab(int previousTab);
    void setPreviousTab(int tab);
    // Rebuilds the prompt rows and the bars after the filter or the search changed.
    void refreshView();
    // The shown list after the search text changed (the base list as it was).
    void refreshSearch();
    // While the search field is open, the lower-cased texts a search reads are made a few milliseconds a
    // turn (kSearchPrepareStepMs), so that the first key finds them made; in a library of more than
    // kSearchedHereAtMost prompts they are made on a thread of their own, looked at every
    // kSearchPreparePollMs, and a search typed before they are made waits for them (the list stays as it
    // was) rather than holding the window while they are made.
    void prepareSearchWhileOpen();
    bool preparesSearchAway() const;
    static constexpr qint64 kSearchPrepareStepMs = 6;
    static constexpr int kSearchPreparePollMs = 4;
    static constexpr qsizetype kSearchedHereAtMost = 2000;
    // Changes the mode in one step; leaving select mode empties the selection
    // and leaving the reorder modes drops reorder's working copy.
    void enterMode(int mode);
    // Redraws the cards' and tiles' selected state.
    void refreshSelection();
    void scrollToStart(bool animated);

    HomeStores m_stores;
    bool m_preparingSearch = false;
    // A search typed while the texts it reads were being made, shown once they are.
    bool m_searchWaiting = false;
    SettingsNotifier *m_settingsNotifier = nullptr;

    HomeView m_view;
    bool m_filterCheckPending = false;
    bool m_fileDragOver = false;
    bool m_signedIn = false;

    HomeLists m_lists;
    HomeListing m_listing;
    // The base and the shown list as indexes into m_lists.prompts(), in the model's order.
    QList<int> m_baseIndexes;
    QList<int> m_shownIndexes;
    // Per prompt, its place in the base list (-1: not in it).
    std::vector<int> m_basePlaces;
    // Per prompt, in m_lists.prompts() order: whether its card is collapsed.
    std::vector<bool> m_collapsedBits;
    // How many prompts of the base list are collapsed.
    qsizetype m_baseCollapsed = 0;
    // The version of the model's rows: a new one whenever the shown rows' data may have changed.
    quint32 m_rowsVersion = 0;
    PromptsLoadedSteps m_afterPromptsLoaded{m_view};
    PromptListModel m_promptModel;
    CategoryListModel m_categoryModel;
    HomeSearchFilter *m_filterPart = nullptr;
    HomeBars *m_bars = nullptr;
    HomeItemActions *m_actions = nullptr;
    HomeStartupTasks *m_startup = nullptr;
    NewItemFlow *m_newItems = nullptr;
    HomeSelection *m_selection = nullptr;
    SelectionActions *m_selectionActions = nullptr;
    HomeReorder *m_reorder = nullptr;
};
