#pragma once
// The home screen's state (`HomeScreenState`), the root state of the app:
// the tab, mode, category filter, trash view and search of the library,
// the derived lists as row-updated models, the bars' scroll visibility, the
// reveal of new items, the keyboard rules, and the actions of the lists'
// cards and tiles and of the main button. The first frame's start-up tasks
// (expired-trash purge, onboarding, the sample offer) run once per state.
// Other screens are reached only through their pages: PromptEditorPage,
// CategoryEditorPage, PromptSendPage, WelcomePage and SampleLibraryPage.

#include "library/categorylistmodel.h"
#include "library/homelists.h"
#include "library/listscroller.h"
#include "library/promptlistmodel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

class CategoriesProvider;
class PromptsProvider;
class PowerSyncService;
class SettingsNotifier;
struct CategoryListState;
struct PromptListState;

// Start-up work of other parts of the app that the first frame waits for; absent hooks are skipped.
struct HomeStartupHooks {
    // Platform start-up: deep links, shared media, hot keys, the window.
    std::function<QCoro::Task<void>()> runStartupTasks;
    // Whether the backend holds an active prompt of the user; throws on failure.
    std::function<QCoro::Task<bool>(QString userId)> serverHasActivePrompts;
    // The signed-in user's id, empty when nobody is signed in.
    std::function<QString()> currentUserId;
};

class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentTab READ currentTab NOTIFY viewChanged)
    Q_PROPERTY(int previousTab READ previousTab NOTIFY viewChanged)
    Q_PROPERTY(int mode READ mode NOTIFY viewChanged)
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY viewChanged)
    Q_PROPERTY(QString filterCategoryName READ filterCategoryName NOTIFY viewChanged)
    Q_PROPERTY(bool isTrashView READ isTrashView NOTIFY viewChanged)
    Q_PROPERTY(bool isSearchOpen READ isSearchOpen NOTIFY viewChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchTextChanged)
    Q_PROPERTY(bool barsVisible READ barsVisible NOTIFY barsChanged)
    Q_PROPERTY(bool topBarHidden READ topBarHidden NOTIFY barsChanged)
    Q_PROPERTY(bool bottomBarShown READ bottomBarShown NOTIFY barsChanged)
    Q_PROPERTY(bool backToTopShown READ backToTopShown NOTIFY barsChanged)
    Q_PROPERTY(bool topBarFloats READ topBarFloats NOTIFY barsChanged)
    Q_PROPERTY(QString pendingPromptId READ pendingPromptId NOTIFY pendingChanged)
    Q_PROPERTY(QString pendingCategoryId READ pendingCategoryId NOTIFY pendingChanged)
    Q_PROPERTY(bool promptsLoaded READ promptsLoaded NOTIFY listsChanged)
    Q_PROPERTY(bool categoriesLoaded READ categoriesLoaded NOTIFY listsChanged)
    Q_PROPERTY(int activeTotal READ activeTotal NOTIFY listsChanged)
    Q_PROPERTY(int trashTotal READ trashTotal NOTIFY listsChanged)
    Q_PROPERTY(int activeCategoryCount READ activeCategoryCount NOTIFY listsChanged)
    Q_PROPERTY(int baseCount READ baseCount NOTIFY listsChanged)
    Q_PROPERTY(bool allCollapsed READ allCollapsed NOTIFY listsChanged)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY listsChanged)
    Q_PROPERTY(QVariantList filterEntries READ filterEntries NOTIFY listsChanged)
    Q_PROPERTY(QStringList orderIds READ orderIds NOTIFY listsChanged)
    Q_PROPERTY(int emptyState READ emptyState NOTIFY listsChanged)
    Q_PROPERTY(bool keepOnTop READ keepOnTop NOTIFY settingsChanged)
    Q_PROPERTY(bool hideTopBarOnScroll READ hideTopBarOnScroll NOTIFY settingsChanged)
    Q_PROPERTY(bool hideBottomBarOnScroll READ hideBottomBarOnScroll NOTIFY settingsChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY settingsChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool startupScheduled READ startupScheduled NOTIFY startupChanged)
    Q_PROPERTY(bool welcomeShown READ welcomeShown NOTIFY startupChanged)
    Q_PROPERTY(PromptListModel *prompts READ promptModel CONSTANT)
    Q_PROPERTY(CategoryListModel *categories READ categoryModel CONSTANT)
    Q_PROPERTY(ListScroller *scroller READ scroller CONSTANT)

public:
    enum Tab { PromptsTab = 0, CategoriesTab = 1, SettingsTab = 2 };
    Q_ENUM(Tab)
    enum Mode { ViewMode = 0, SelectMode = 1, ReorderMode = 2, ReorderDragMode = 3 };
    Q_ENUM(Mode)
    // What the end of the list shows.
    enum EmptyState { NotEmpty, Loading, EmptyTrash, NoMatchInCategory, NoMatch, NoPrompts, NoCategories };
    Q_ENUM(EmptyState)
    enum ScrollDirection { Idle = 0, TowardsEnd = 1, TowardsStart = -1 };
    Q_ENUM(ScrollDirection)

    static constexpr int kTrashDays = 30;
    static constexpr int kBarsCheckDelayMs = 500;
    static constexpr int kRevealWaitMs = 2000;
    static constexpr int kRevealPollMs = 16;

    explicit HomeScreenState(QObject *parent = nullptr);
    ~HomeScreenState() override;

    static void setStartupHooks(HomeStartupHooks hooks);

    int currentTab() const { return m_currentTab; }
    int previousTab() const { return m_previousTab; }
    int mode() const { return m_mode; }
    QString selectedCategoryId() const { return m_filter.categoryId; }
    QString filterCategoryName() const;
    bool isTrashView() const { return m_filter.trashView; }
    bool isSearchOpen() const { return m_searchOpen; }
    QString searchText() const { return m_filter.searchText; }
    QString searchQuery() const { return searchQueryOf(m_filter.searchText); }
    bool barsVisible() const { return m_barsVisible; }
    bool topBarHidden() const { return m_topBarHidden; }
    bool bottomBarShown() const;
    bool backToTopShown() const;
    bool topBarFloats() const { return m_settings.hideTopBarOnScroll && !m_searchOpen; }
    QString pendingPromptId() const { return m_pendingPromptId; }
    QString pendingCategoryId() const { return m_pendingCategoryId; }
    bool promptsLoaded() const { return m_promptsLoaded; }
    bool categoriesLoaded() const { return m_categoriesLoaded; }
    int activeTotal() const { return m_lists.activeTotal(); }
    int trashTotal() const { return m_lists.trashTotal(); }
    int activeCategoryCount() const { return int(m_lists.activeCategories().size()); }
    int baseCount() const { return int(m_baseIds.size()); }
    bool allCollapsed() const { return m_allCollapsed; }
    int filterIndex() const { return m_lists.filterIndex(m_filter); }
    QVariantList filterEntries() const { return m_filterEntries; }
    QStringList orderIds() const { return m_orderIds; }
    int emptyState() const;
    bool keepOnTop() const { return m_settings.keepOnTop; }
    bool hideTopBarOnScroll() const { return m_settings.hideTopBarOnScroll; }
    bool hideBottomBarOnScroll() const { return m_settings.hideBottomBarOnScroll; }
    bool signedIn() const { return m_signedIn; }
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool startupScheduled() const { return m_startupScheduled; }
    bool welcomeShown() const { return m_welcomeShown; }
    PromptListModel *promptModel() { return &m_promptModel; }
    CategoryListModel *categoryModel() { return &m_categoryModel; }
    ListScroller *scroller() { return &m_scroller; }
    const HomeLists &lists() const { return m_lists; }
    // The prompts the prompts tab shows now, in order.
    QStringList visiblePromptIds() const;

    // Tabs, filter and trash view.
    Q_INVOKABLE void selectHomeTab(int tab, bool keepPromptsAsPrevious = false, bool resetFilter = false);
    Q_INVOKABLE void openCategory(const QString &categoryId);
    Q_INVOKABLE void openTrashView();
    Q_INVOKABLE void exitTrashAndFilter();
    Q_INVOKABLE void filterByPromptCategory(const QString &categoryId);
    // A filter menu entry: 0 all prompts, -1 the trash, n the n-th active category.
    Q_INVOKABLE void chooseFilter(int value);
    Q_INVOKABLE void leaveSettingsOrTrash();

    // Search and keys.
    Q_INVOKABLE void openSearch(const QString &initialText = QString());
    Q_INVOKABLE void exitSearchMode();
    Q_INVOKABLE void setSearchText(const QString &text);
    // A key no focused control took; true when the screen handled it. phase: 0 down, 1 repeat, 2 up.
    Q_INVOKABLE bool handleKey(int key, const QString &text, int modifiers, int phase);
    // Back: true when the screen may be left; otherwise it acts on the request.
    Q_INVOKABLE bool handleBack();

    // Scrolling and the bars.
    Q_INVOKABLE void onListScrolled(qreal offset, int userDirection);
    Q_INVOKABLE void showBars();
    Q_INVOKABLE qreal revealTopOffset() const;
    // The card's highlighted text (rich text) for the current search.
    Q_INVOKABLE QString highlight(const QString &text, const QColor &background) const;

    // The main button and the top bar.
    // The confirmation text of deleting a category with that many live prompts.
    static QString deleteCategoryMessage(int activePrompts);
    Q_INVOKABLE void newPrompt();
    Q_INVOKABLE void newCategory();
    Q_INVOKABLE void setAllPromptsCollapsed();
    Q_INVOKABLE void toggleKeepOnTop();
    Q_INVOKABLE void accountAction();
    Q_INVOKABLE void openSampleLibrary();

    // Card and tile actions.
    Q_INVOKABLE void toggleCollapsed(const QString &promptId);
    Q_INVOKABLE void openSendPage(const QString &promptId);
    Q_INVOKABLE void openEditor(const QString &promptId);
    Q_INVOKABLE void movePromptToTrash(const QString &promptId);
    Q_INVOKABLE void deletePromptPermanently(const QString &promptId);
    Q_INVOKABLE void restorePrompt(const QString &promptId);
    Q_INVOKABLE void confirmDeleteCategory(const QString &categoryId);
    Q_INVOKABLE void openCategoryEditor(const QString &categoryId);

    // The first frame's tasks; the view calls this once it has drawn. Runs once per state.
    Q_INVOKABLE void scheduleStartup();

    // The awaitable forms of the actions, for tests.
    QCoro::Task<void> createPrompt();
    QCoro::Task<std::optional<QString>> createCategory(bool reveal, bool forNewPrompt);
    QCoro::Task<bool> revealNewPrompt(QString id);
    QCoro::Task<bool> revealNewCategory(QString id);
    QCoro::Task<void> runFirstFrameTasks();
    QCoro::Task<bool> isLibraryEmpty();
    QCoro::Task<void> deletePromptPermanentlyTask(QString promptId);
    QCoro::Task<void> restorePromptTask(QString promptId);
    QCoro::Task<void> confirmDeleteCategoryTask(QString categoryId);
    QCoro::Task<void> movePromptToTrashTask(QString promptId);

signals:
    void viewChanged();
    void searchTextChanged();
    void barsChanged();
    void pendingChanged();
    void listsChanged();
    void settingsChanged();
    void shownChanged();
    void startupChanged();
    // The view gives the search field the focus, or takes it back to the screen.
    void searchFocusRequested();
    void screenFocusRequested();
    void hideWindowRequested();

private:
    void connectProviders();
    void onCategories(const CategoryListState &state);
    void onPrompts(const PromptListState &state);
    void refreshCategories();
    void refreshPrompts();
    void refreshBars();
    void checkFilterCategory();
    void runLater(std::function<void()> step);
    bool alive() const { return m_shown; }
    QCoro::Task<void> animateToStartLater();
    void setPending(QString &field, const QString &id);

    CategoriesProvider *m_categoriesProvider = nullptr;
    PromptsProvider *m_promptsProvider = nullptr;
    SettingsNotifier *m_settingsNotifier = nullptr;
    PowerSyncService *m_sync = nullptr;

    int m_currentTab = PromptsTab;
    int m_previousTab = PromptsTab;
    int m_mode = ViewMode;
    HomeFilter m_filter;
    bool m_searchOpen = false;
    qreal m_lastScrollOffset = 0;
    bool m_barsVisible = false;
    bool m_topBarHidden = false;
    bool m_barsFirstBuildDone = false;
    QSet<QString> m_selectedIds;
    QString m_pendingPromptId;
    QString m_pendingCategoryId;
    bool m_filterCheckPending = false;
    bool m_startupScheduled = false;
    bool m_welcomeShown = false;
    bool m_shown = true;
    bool m_signedIn = false;
    bool m_promptsLoaded = false;
    bool m_categoriesLoaded = false;

    struct ScreenSettings {
        bool keepOnTop = false;
        bool hideTopBarOnScroll = false;
        bool hideBottomBarOnScroll = false;
    } m_settings;

    HomeLists m_lists;
    QSet<QString> m_collapsedIds;
    QStringList m_baseIds;
    QStringList m_orderIds;
    QVariantList m_filterEntries;
    bool m_allCollapsed = false;
    PromptListModel m_promptModel;
    CategoryListModel m_categoryModel;
    ListScroller m_scroller;
};
