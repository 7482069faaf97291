/*
 * Turns the states of the category and prompt providers into the rows the home screen shows, and
 * routes requests between the parts that handle filter, selection, reordering and bars. Prompts
 * pass through two index lists: the base list that the filter gives, then the shown list that the
 * search leaves of it, both holding positions in m_lists.prompts(). The parts share the lists, the
 * view and the stores by reference, and ask for mode, tab and scroll changes by signals that end
 * here. A change of mode goes through enterMode(), which keeps selection, reorder draft and rows
 * in step with it.
 */
#include "library/homescreenstate.h"

#include "account/powersyncservice.h"
#include "account/screens/accountflows.h"
#include "core/coro.h"
#include "core/log.h"
#include "data/categoriesprovider.h"
#include "data/categorylooks.h"
#include "data/promptsprovider.h"
#include "library/homekeys.h"
#include "library/textmatches.h"
#include "settings/screens/librarytransfer.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"
#include "shell/appcontext.h"
#include "shell/messagebars.h"
#include "shell/providers.h"

#include <QPointer>
#include <QTimer>

namespace {

const logging::Logger &log()
{
    return logging::logger(QStringLiteral("HomeScreen"));
}

// The icon of the placeholder drawn for a prompt whose category is missing.
constexpr qint64 kMissingCategoryIcon = 61585;

} // namespace

// Members are initialised in the order the class declares them, whatever this list says. Parts
// that are dereferenced here need to be declared before their users: m_filterPart before m_bars,
// m_bars before m_startup, m_selection before m_selectionActions.
HomeScreenState::HomeScreenState(QObject *parent)
    : QObject(parent), m_filterPart(new HomeSearchFilter(m_lists, m_view, this)),
      m_bars(new HomeBars(m_lists, m_promptModel, m_categoryModel, *m_filterPart, m_view, this)),
      m_actions(new HomeItemActions(m_lists, m_listing, m_view, m_stores, m_afterPromptsLoaded, this)),
      m_startup(new HomeStartupTasks(m_lists, m_view, m_stores, *m_bars, this)), m_newItems(new NewItemFlow(this)),
      m_selection(new HomeSelection(m_lists, m_promptModel, m_view, m_afterPromptsLoaded, this)),
      m_selectionActions(new SelectionActions(m_lists, m_listing, *m_filterPart, m_view, m_stores, *m_selection, this)),
      m_reorder(new HomeReorder(m_lists, *m_filterPart, m_view, m_stores, m_afterPromptsLoaded, this))
{
    m_promptModel.setSource(this);
    // The listing holds pointers to these members, so the parts that were given it see each new
    // base list without being told.
    m_listing.shown = &m_promptModel;
    m_listing.baseIndexes = &m_baseIndexes;
    m_listing.lists = &m_lists;
    connect(m_newItems, &NewItemFlow::promptReady, this, [this](const QString &id) {
        detachTask(QStringLiteral("Reveal the new prompt"), m_bars->revealNewPrompt(id));
    });
    connect(m_newItems, &NewItemFlow::categoryReady, this, [this](const QString &id) {
        detachTask(QStringLiteral("Reveal the new category"), m_bars->revealNewCategory(id));
    });
    connectFilter();
    connectSelection();
    connectReorder();
    connectBars();
    connectActions();
    // Comes last because it delivers the providers' current states at once, and the signals this
    // sends need their receivers connected.
    connectProviders();
}

HomeScreenState::~HomeScreenState() = default;

void HomeScreenState::scrollToStart(bool animated)
{
    if (animated)
        scroller()->animateToStart();
    else
        scroller()->jumpToStart();
}

void HomeScreenState::connectFilter()
{
    connect(m_filterPart, &HomeSearchFilter::shownListChanged, this, &HomeScreenState::refreshView);
    connect(m_filterPart, &HomeSearchFilter::queryChanged, this, &HomeScreenState::refreshSearch);
    connect(m_filterPart, &HomeSearchFilter::promptsTabRequested, this, &HomeScreenState::showPromptsTab);
    connect(m_filterPart, &HomeSearchFilter::previousTabChosen, this, &HomeScreenState::setPreviousTab);
    connect(m_filterPart, &HomeSearchFilter::scrollToStartRequested, this, &HomeScreenState::scrollToStart);
    connect(m_filterPart, &HomeSearchFilter::barsRequested, m_bars, &HomeBars::showBars);
    connect(m_filterPart, &HomeSearchFilter::searchFocusRequested, this, &HomeScreenState::searchFocusRequested);
    connect(m_filterPart, &HomeSearchFilter::screenFocusRequested, this, &HomeScreenState::screenFocusRequested);
    connect(m_filterPart, &HomeSearchFilter::filterChanged, this, &HomeScreenState::prepareSearchWhileOpen);
}

// A list of exactly kSearchedHereAtMost prompts is still prepared in short steps here; one more
// and it is prepared by prepareSearchAway() and polled for.
bool HomeScreenState::preparesSearchAway() const { return m_lists.prompts().size() > kSearchedHereAtMost; }

// Runs as a chain of single timers: each one does a step or asks whether the work is done, and
// starts the next until it is. m_preparingSearch keeps a second chain from starting beside the
// first. The chain stops when the search is closed and no result is waited for, and a later call
// takes it up again.
void HomeScreenState::prepareSearchWhileOpen()
{
    if (m_preparingSearch || !(m_filterPart->isSearchOpen() || m_searchWaiting) || m_lists.isSearchPrepared())
        return;
    m_preparingSearch = true;
    QTimer::singleShot(preparesSearchAway() ? kSearchPreparePollMs : 0, this, [this] {
        m_preparingSearch = false;
        if (!(m_filterPart->isSearchOpen() || m_searchWaiting))
            return;
        // The list may have grown or shrunk since the timer was set, so the way to prepare it is
        // chosen again.
        const bool prepared = preparesSearchAway() ? m_lists.prepareSearchAway()
                                                   : m_lists.prepareSearch(kSearchPrepareStepMs);
        if (!prepared)
            prepareSearchWhileOpen();
        else if (std::exchange(m_searchWaiting, false))
            refreshSearch();
    });
}

ListScroller *HomeScreenState::scroller() const
{
    return m_bars->scroller();
}

void HomeScreenState::connectSelection()
{
    connect(m_selection, &HomeSelection::marksChanged, this, &HomeScreenState::refreshSelection);
    connect(m_selection, &HomeSelection::modeRequested, this, &HomeScreenState::enterMode);
    connect(m_selection, &HomeSelection::searchExitRequested, m_filterPart, &HomeSearchFilter::exitSearchMode);
    connect(m_selection, &HomeSelection::scrollToStartRequested, this, [this] { scroller()->jumpToStart(); });
}

void HomeScreenState::connectReorder()
{
    connect(m_reorder, &HomeReorder::modeRequested, this, &HomeScreenState::enterMode);
    connect(m_reorder, &HomeReorder::searchExitRequested, m_filterPart, &HomeSearchFilter::exitSearchMode);
    connect(m_reorder, &HomeReorder::scrollToStartRequested, this, &HomeScreenState::scrollToStart);
}

void HomeScreenState::connectBars()
{
    // A reveal waits for the lists to hold the new item.
    connect(this, &HomeScreenState::listsChanged, m_bars, &HomeBars::listsChanged);
    connect(m_startup, &HomeStartupTasks::barsRequested, m_bars, &HomeBars::showBars);
}

void HomeScreenState::connectActions()
{
    connect(m_actions, &HomeItemActions::scrollToStartRequested, this, [this] { scroller()->animateToStart(); });
    connect(m_actions, &HomeItemActions::promptTrashed, m_reorder, &HomeReorder::removePrompt);
    connect(m_actions, &HomeItemActions::trashViewRequested, m_filterPart, &HomeSearchFilter::openTrashView);
    connect(m_selectionActions, &SelectionActions::trashViewRequested, m_filterPart, &HomeSearchFilter::openTrashView);
}

void HomeScreenState::connectProviders()
{
    if (!AppContext::hasContainer())
        return;
    ServiceContainer &container = AppContext::container();
    // A read that throws leaves the stores after it unset while those before it stay in use, which
    // is why each pointer is tested on its own below.
    try {
        m_settingsNotifier = container.read(settingsProvider).get();
        m_stores.sync = container.read(powerSyncServiceProvider).get();
        m_stores.categories = container.read(::categoriesProvider).get();
        m_stores.prompts = container.read(::promptsProvider).get();
    } catch (const std::exception &e) {
        // Without the store the screen stays in its loading state.
        log().warning(QStringLiteral("The library is not available"), QString::fromUtf8(e.what()));
    }
    connectSettings();
    m_bars->refresh();
    if (m_stores.sync) {
        m_signedIn = m_stores.sync->hasAuthSession();
        connect(m_stores.sync, &PowerSyncService::signedInChanges, this, [this](bool signedIn) {
            if (signedIn == m_signedIn)
                return;
            m_signedIn = signedIn;
            emit settingsChanged();
        });
    }
    if (m_stores.categories) {
        connect(m_stores.categories, &CategoriesProvider::stateChanged, this, &HomeScreenState::onCategories);
        onCategories(m_stores.categories->state());
    }
    if (m_stores.prompts) {
        connect(m_stores.prompts, &PromptsProvider::stateChanged, this, &HomeScreenState::onPrompts);
        // The lists read the prompt list's records where it holds them; without it they hold none.
        connect(m_stores.prompts, &QObject::destroyed, this, [this] {
            m_stores.prompts = nullptr;
            m_lists.setPrompts({});
        });
        onPrompts(m_stores.prompts->state());
    }
}

void HomeScreenState::connectSettings()
{
    if (!m_settingsNotifier)
        return;
    // Settings that the home view does not use compare equal here and go no further.
    auto apply = [this](const SettingsState &s) {
        const HomeView::Settings next{s.keepOnTop, s.hideTopBarOnScroll, s.hideBottomBarOnScroll};
        if (next == m_view.settings)
            return;
        m_view.settings = next;
        emit settingsChanged();
        m_bars->refresh();
    };
    apply(m_settingsNotifier->current());
    connect(m_settingsNotifier, &SettingsSource::settingsChanged, this,
            [apply](const SettingsState &, const SettingsState &next) { apply(next); });
}

// The loaded flag is set first because checkFilterCategory() does nothing without it. Prompt rows
// are made again too, since they carry the name, colour and icon of their category.
void HomeScreenState::onCategories(const CategoryListState &state)
{
    m_view.categoriesLoaded = state.loaded;
    m_lists.setCategories(state.categories);
    refreshCategories();
    refreshPrompts();
    checkFilterCategory();
    m_bars->refresh();
}

// Tries the cheapest update first: an edit of known rows, then opened or closed cards, then a full
// rebuild. The first two need a list that was loaded before and still is, and fall through to the
// next when they cannot take the change.
void HomeScreenState::onPrompts(const PromptListState &state)
{
    const bool wasLoaded = m_view.promptsLoaded;
    m_view.promptsLoaded = state.loaded;
    // An edit in place touches only the rows it names: counts, groups and order stay as they were.
    if (wasLoaded && state.loaded && !state.changedInPlace.isEmpty()
        && m_lists.updatePromptsInPlace(state.prompts, state.changedInPlace)) {
        // refreshPrompts() sends listsChanged itself, so the signal is sent here only when single
        // rows were enough.
        if (!refreshChangedPrompts(state.changedInPlace))
            refreshPrompts();
        else
            emit listsChanged();
        return;
    }
    // A card opened or closed: only its row changes.
    if (wasLoaded && state.loaded && !state.collapseChanged.isEmpty() && takeCollapseChange(state)) {
        m_bars->refresh();
        emit listsChanged();
        return;
    }
    // The provider's own state is read where it is (an edit it writes in place is then not copied here);
    // any other is copied.
    if (m_stores.prompts && &state == &m_stores.prompts->state())
        m_lists.followPrompts(state.prompts);
    else
        m_lists.setPrompts(state.prompts);
    // The bits follow prompt positions, so they are taken after the lists have the new prompts and
    // before refreshPrompts() counts the collapsed ones.
    takeCollapsedIds(state.collapsedIds);
    refreshCategories();
    refreshPrompts();
    m_bars->refresh();
    // Steps that waited for the prompts, such as a startReorder() call, run last and find lists
    // and rows already filled.
    m_afterPromptsLoaded.flush();
}

// The counts depend on the prompts and the marks on mode and selection, so this runs on those
// changes as well as on new categories.
void HomeScreenState::refreshCategories()
{
    QList<CategoryRow> rows;
    const QList<model::PromptCategory> &active = m_lists.activeCategories();
    rows.reserve(active.size());
    for (const model::PromptCategory &c : active)
        rows.append({c, m_lists.activeCount(c.id), m_lists.trashCount(c.id),
                     m_view.mode == SelectMode && m_selection->contains(c.id)});
    m_categoryModel.setRows(rows);
    m_filterPart->refreshEntries();
}

// Takes a position in the whole prompt list, not a row on the screen; one out of range gives a
// default row.
PromptRow HomeScreenState::promptRow(int i) const
{
    if (i < 0 || i >= m_lists.prompts().size())
        return {};
    const model::PromptEntry &p = m_lists.prompts().at(i);
    PromptRow row;
    row.prompt = p;
    if (const model::PromptCategory *c = m_lists.categoryOfPrompt(i)) {
        row.categoryName = c->name;
        row.categoryColor = categoryRgb(c->color);
        row.categoryIcon = categoryIconInRange(c->icon);
    } else {
        row.categoryMissing = true;
        row.categoryIcon = kMissingCategoryIcon;
    }
    // Select mode draws each card collapsed without touching the stored state, so the cards open
    // again when it ends.
    row.collapsed = m_view.mode == SelectMode || isCollapsed(i);
    // Only select mode draws the selection: ids "Empty Now" left behind after
    // a refusal stay unmarked.
    row.selected = m_view.mode == SelectMode && m_selection->contains(p.id);
    // Asks the model's query rather than the filter's: while a search is still being prepared the
    // model has an empty one, and the rows are not drawn as results.
    row.searching = !m_promptModel.query().isEmpty();
    return row;
}

// A position that the bits do not cover is looked up by id in the set instead.
bool HomeScreenState::isCollapsed(int i) const
{
    return i < qsizetype(m_collapsedBits.size()) ? bool(m_collapsedBits[i])
                                                 : m_listing.collapsedIds.contains(m_lists.prompts().at(i).id);
}

// Keeps one bit per prompt position, which spares a lookup by id for each row. With prompts a, b,
// c and the set holding b, the bits are 0, 1, 0.
void HomeScreenState::takeCollapsedIds(const OrderedIdSet &ids)
{
    m_listing.collapsedIds = ids;
    const QList<model::PromptEntry> &prompts = m_lists.prompts();
    m_collapsedBits.assign(prompts.size(), false);
    if (m_listing.collapsedIds.isEmpty())
        return;
    for (qsizetype i = 0; i < prompts.size(); ++i)
        m_collapsedBits[i] = m_listing.collapsedIds.contains(prompts.at(i).id);
}

bool HomeScreenState::takeCollapseChange(const PromptListState &state)
{
    // A few cards change their rows; many at once (expand all) take every bit again and change every row,
    // the lists and their order staying as they are.
    constexpr qsizetype kFewCards = 64;
    const QList<model::PromptEntry> &prompts = m_lists.prompts();
    // Equal data pointers and sizes mean that the lists still read the very array this state
    // holds. If that fails, or bits and places do not cover it, positions cannot be relied on and
    // the caller rebuilds everything.
    if (state.prompts.constData() != prompts.constData() || state.prompts.size() != prompts.size()
        || m_collapsedBits.size() != size_t(prompts.size()) || m_basePlaces.size() != size_t(prompts.size()))
        return false;
    if (state.collapseChanged.size() > kFewCards) {
        takeCollapsedIds(state.collapsedIds);
        m_baseCollapsed = 0;
        for (const int i : std::as_const(m_baseIndexes))
            m_baseCollapsed += m_collapsedBits[size_t(i)] ? 1 : 0;
        m_listing.allCollapsed = m_baseCollapsed == m_baseIndexes.size();
        m_promptModel.allRowsChanged();
        return true;
    }
    m_listing.collapsedIds = state.collapsedIds;
    QList<int> rows;
    for (const QString &id : state.collapseChanged) {
        const int i = m_lists.promptIndexOf(id);
        if (i < 0)
            continue;
        const bool collapsed = m_listing.collapsedIds.contains(id);
        // A card already in its new state is passed over, so an id named twice moves the count
        // below once.
        if (m_collapsedBits[size_t(i)] == collapsed)
            continue;
        m_collapsedBits[size_t(i)] = collapsed;
        // Prompts outside the base list have place -1 and do not count. One that the search hides
        // does count, though it has no row.
        if (m_basePlaces.at(size_t(i)) >= 0)
            m_baseCollapsed += collapsed ? 1 : -1;
        if (const int row = int(m_shownIndexes.indexOf(i)); row >= 0)
            rows.append(row);
    }
    // With three prompts in the base list and two collapsed, closing the third makes 3 equal to 3.
    // An empty base list also gives true, as 0 equals 0.
    m_listing.allCollapsed = m_baseCollapsed == m_baseIndexes.size();
    // Rows are announced after bits, count and flag are all up to date, because the model's
    // readers may fetch the row data at once.
    for (const int row : std::as_const(rows))
        m_promptModel.rowChanged(row);
    return true;
}

void HomeScreenState::refreshPrompts() { refreshShown(true); }

void HomeScreenState::refreshSearch()
{
    refreshShown(false);
    m_bars->refresh();
}

// With baseChanged the base list, its collapsed count and its places are made again before the
// search; without it only the search runs, over the base list already there. A list small enough
// to be searched here never waits, prepared or not.
void HomeScreenState::refreshShown(bool baseChanged)
{
    // Until the texts a search reads are made, the list shows the base list as it stands (rather than the
    // window stopping while they are made), and then narrows it.
    m_searchWaiting =
        !m_filterPart->searchQuery().isEmpty() && !m_lists.isSearchPrepared() && preparesSearchAway();
    if (m_searchWaiting) {
        prepareSearchWhileOpen();
        // With the base list unchanged the rows on screen can stay until the search is ready. A
        // changed one has to be shown now, so the code goes on with an empty query.
        if (!baseChanged)
            return;
    }
    const QString query = m_searchWaiting ? QString() : m_filterPart->searchQuery();
    const QList<model::PromptEntry> &prompts = m_lists.prompts();
    if (baseChanged) {
        // Records, categories, the mode or the marks may have changed: every row's data is made again.
        ++m_rowsVersion;
        m_baseIndexes = m_lists.baseList(m_filterPart->state());
        m_baseCollapsed = 0;
        for (int i : std::as_const(m_baseIndexes))
            m_baseCollapsed += isCollapsed(i) ? 1 : 0;
        m_listing.allCollapsed = m_baseCollapsed == m_baseIndexes.size();
        // The inverse of m_baseIndexes, giving each prompt its place in the base list or -1. Five
        // prompts with the base list 4, 1 give -1, 1, -1, -1, 0.
        m_basePlaces.assign(prompts.size(), -1);
        for (int at = 0; at < m_baseIndexes.size(); ++at)
            m_basePlaces[m_baseIndexes.at(at)] = at;
    }
    m_shownIndexes = m_lists.applySearch(m_baseIndexes, query);
    if (baseChanged) {
        QList<ShownPrompt> rows;
        rows.reserve(m_shownIndexes.size());
        for (int i : std::as_const(m_shownIndexes))
            rows.append({i, m_rowsVersion, prompts.at(i).id});
        m_promptModel.setShown(rows, query);
    } else {
        // The same base list searched again: its rows only come and go, in the base list's order.
        m_promptModel.setShownInOrder(m_shownIndexes, m_basePlaces, prompts, m_rowsVersion, query);
    }
    emit listsChanged();
}

// Returns false when the edit may change which prompts are shown, and the caller then runs the
// whole search. Rows are gathered first and announced at the end, so a false return has announced
// none.
bool HomeScreenState::refreshChangedPrompts(const QList<qsizetype> &positions)
{
    // The rows shown are not yet the search's: the search runs whole.
    if (m_searchWaiting)
        return false;
    const QString query = m_filterPart->searchQuery();
    const HomeFilter &filter = m_filterPart->state();
    QList<int> rows;
    for (const qsizetype i : positions) {
        const int at = int(m_shownIndexes.indexOf(int(i)));
        if (!query.isEmpty()) {
            // Its place in the base list is unchanged; only the search may now take it in or leave it out.
            const model::PromptEntry &p = m_lists.prompts().at(i);
            // Has to agree with what baseList() takes in: deleted prompts in the trash view,
            // otherwise live ones of the chosen category, or of every category when none is
            // chosen.
            const bool inBase =
                filter.trashView ? p.whenDeleted.has_value()
                                 : !p.whenDeleted && (filter.categoryId.isEmpty() || p.categoryId == filter.categoryId);
            // A shown prompt whose new text no longer matches gives true against false, and so
            // does a hidden one that now matches the other way round; both need the full search.
            if (inBase && (at >= 0) != m_lists.matches(int(i), query))
                return false;
        }
        if (at >= 0)
            rows.append(at);
    }
    for (const int row : std::as_const(rows))
        m_promptModel.rowChanged(row);
    return true;
}

void HomeScreenState::refreshView()
{
    refreshPrompts();
    m_bars->refresh();
}

void HomeScreenState::enterMode(int mode)
{
    if (mode == m_view.mode)
        return;
    const bool reordering = mode == ReorderMode || mode == ReorderDragMode;
    const bool wasReordering = m_view.mode == ReorderMode || m_view.mode == ReorderDragMode;
    // Set before the selection and the draft are cleared, since the signals of both lead to code
    // that reads the mode.
    m_view.mode = mode;
    if (mode != SelectMode)
        m_selection->clear();
    if (!reordering)
        m_reorder->reset();
    emit viewChanged();
    // Starting or ending a drag changes nothing that the category and prompt rows hold, so they
    // are not rebuilt in the middle of it.
    if (reordering && wasReordering) {
        m_bars->refresh();
        return;
    }
    refreshCategories();
    refreshView();
}

void HomeScreenState::refreshSelection()
{
    refreshCategories();
    refreshPrompts();
}

void HomeScreenState::checkFilterCategory()
{
    const QString &categoryId = m_filterPart->selectedCategoryId();
    // Before the categories are loaded every filter would seem to point to a missing one. The
    // pending flag keeps repeated category updates from queuing the same step again.
    if (categoryId.isEmpty() || m_filterCheckPending || !m_view.categoriesLoaded
        || m_lists.isActiveCategory(categoryId))
        return;
    m_filterCheckPending = true;
    // The filter is dropped through runWhileShown(), not at once, so the flag stays set until that
    // step runs.
    runWhileShown(this, m_view, [this] {
        m_filterCheckPending = false;
        m_filterPart->dropCategory();
    });
}

void HomeScreenState::setShown(bool shown)
{
    if (m_view.shown == shown)
        return;
    m_view.shown = shown;
    emit shownChanged();
}

void HomeScreenState::setFileDragOver(bool over)
{
    if (m_fileDragOver == over)
        return;
    m_fileDragOver = over;
    emit fileDragOverChanged();
}

// Local files win over text, and text is used only when there are none. Two files and a web link
// give the two files; a web link with text gives the text; a web link alone is passed on as it
// came.
void HomeScreenState::handleDrop(const QList<QUrl> &urls, const QString &text)
{
    setFileDragOver(false);
    QList<QUrl> files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url;
    const QPointer<HomeScreenState> self(this);
    if (!files.isEmpty() || text.isEmpty()) {
        detachTask(QStringLiteral("Home.dropFiles"),
                   [](QPointer<HomeScreenState> self, QList<QUrl> files) -> QCoro::Task<void> {
                       auto handling = handleDroppedFiles(QPointer<QObject>(self.data()), std::move(files));
                       co_await std::move(handling);
                       if (self)
                           emit self->dropHandled();
                   }(self, files.isEmpty() ? urls : files));
        return;
    }
    detachTask(QStringLiteral("Home.dropText"), [](QPointer<HomeScreenState> self, QString text) -> QCoro::Task<void> {
        auto handling = handleSharedText(std::move(text));
        co_await std::move(handling);
        if (self)
            emit self->dropHandled();
    }(self, text));
}

// The order of the tests decides: loading comes before empty, and an empty trash is reported as
// such even with a search open. While a search is being prepared the base rows are still there, so
// no missing match is reported early.
int HomeScreenState::emptyState() const
{
    if (m_view.currentTab == CategoriesTab) {
        if (!m_view.categoriesLoaded)
            return Loading;
        return m_lists.activeCategories().isEmpty() ? NoCategories : NotEmpty;
    }
    if (m_view.currentTab != PromptsTab)
        return NotEmpty;
    if (!m_view.promptsLoaded)
        return Loading;
    if (m_promptModel.rowCount() > 0)
        return NotEmpty;
    if (m_filterPart->isTrashView())
        return EmptyTrash;
    if (m_filterPart->isSearchOpen())
        return m_filterPart->selectedCategoryId().isEmpty() ? NoMatch : NoMatchInCategory;
    return NoPrompts;
}

QStringList HomeScreenState::visiblePromptIds() const { return m_promptModel.ids(); }

void HomeScreenState::showPromptsTab(int previousTab)
{
    m_view.previousTab = previousTab;
    m_view.currentTab = PromptsTab;
    enterMode(ViewMode);
    // enterMode() returns early when view mode is already on, and ids can be left in the selection
    // then, so it is cleared here as well.
    m_selection->clear();
    emit viewChanged();
}

void HomeScreenState::setPreviousTab(int tab)
{
    if (tab == m_view.previousTab)
        return;
    m_view.previousTab = tab;
    emit viewChanged();
}

void HomeScreenState::selectHomeTab(int tab, bool keepPromptsAsPrevious, bool resetFilter)
{
    if (tab == m_view.currentTab || tab < PromptsTab || tab > SettingsTab)
        return;
    // Going from prompts to categories to settings leaves categories as the previous tab. Back
    // then passes keepPromptsAsPrevious, so the next Back leads on to the prompts instead of to
    // the settings again.
    m_view.previousTab = keepPromptsAsPrevious ? int(PromptsTab) : m_view.currentTab;
    if (tab != PromptsTab)
        m_filterPart->exitSearchMode();
    m_view.currentTab = tab;
    // A tab switch ends selection and reorder mode without writing.
    enterMode(ViewMode);
    if (resetFilter)
        m_filterPart->clear();
    m_selection->clear();
    MessageBars::instance()->hideCurrent();
    emit viewChanged();
    refreshView();
    scroller()->animateToStart();
}

void HomeScreenState::leaveSettingsOrTrash()
{
    // Settings as its own previous tab would make selectHomeTab() return without a change, so the
    // prompts tab is taken instead.
    if (m_view.currentTab == SettingsTab)
        selectHomeTab(m_view.previousTab == SettingsTab ? int(PromptsTab) : m_view.previousTab, true);
    else if (m_filterPart->isTrashView())
        m_filterPart->exitTrashAndFilter();
}

bool HomeScreenState::handleKey(int key, const QString &text, int modifiers, int phase)
{
    HomeKeyEvent event;
    event.key = key;
    event.text = text;
    // Shift is not counted, so a capital letter is still seen as typed text.
    event.commandModifier = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    event.phase = phase == 0 ? KeyPhase::down : phase == 1 ? KeyPhase::repeat : KeyPhase::up;
    const HomeKeyContext context{m_view.currentTab == PromptsTab, m_view.mode == ViewMode, m_filterPart->isSearchOpen(),
                                 m_filterPart->searchText().isEmpty()};
    switch (decideHomeKey(event, context)) {
    case HomeKeyAction::notHandled:
        return false;
    case HomeKeyAction::handled:
        return true;
    case HomeKeyAction::exitSearch:
        m_filterPart->exitSearchMode();
        return true;
    case HomeKeyAction::hideWindow:
        emit hideWindowRequested();
        return true;
    case HomeKeyAction::openSearch:
        // The typed text goes along, so the key that opens the search is not lost from it.
        m_filterPart->openSearch(text);
        return true;
    }
    return false;
}

void HomeScreenState::leaveMode()
{
    enterMode(ViewMode);
    m_selection->clear();
}

// Undoes one thing per call and returns false; true means that the screen is at rest on the
// prompts tab and nothing is left to undo. A mode ends first, then the tab goes back, then the
// filter and last the search.
bool HomeScreenState::handleBack()
{
    const bool filtered = m_filterPart->isTrashView() || !m_filterPart->selectedCategoryId().isEmpty();
    if (m_view.currentTab == PromptsTab && m_view.mode == ViewMode && !filtered && !m_filterPart->isSearchOpen())
        return true;
    if (m_view.mode == SelectMode) {
        leaveMode();
    } else if (m_view.mode == ReorderMode || m_view.mode == ReorderDragMode) {
        m_reorder->cancelReorder();
    } else if (m_view.currentTab != m_view.previousTab) {
        selectHomeTab(m_view.previousTab, true);
    } else if (m_view.currentTab != PromptsTab) {
        selectHomeTab(PromptsTab);
    } else if (filtered) {
        m_filterPart->exitTrashAndFilter();
    } else if (m_filterPart->isSearchOpen()) {
        m_filterPart->exitSearchMode();
    }
    return false;
}

void HomeScreenState::newPrompt()
{
    // With no category chosen the id passed is empty. The new prompt comes back through
    // promptReady, which reveals it.
    m_newItems->createPrompt(m_filterPart->selectedCategoryId());
}

void HomeScreenState::newCategory()
{
    m_newItems->createCategory();
}

void HomeScreenState::toggleKeepOnTop()
{
    if (!m_settingsNotifier)
        return;
    // Works on a copy; the view takes the new value when the notifier reports the change, not
    // here.
    SettingsState next = m_settingsNotifier->current();
    next.keepOnTop = !next.keepOnTop;
    try {
        m_settingsNotifier->changeSetting(switchSetting(&SettingsState::keepOnTop).key, next.keepOnTop, next);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("Failed to store keep_on_top"), QString::fromUtf8(e.what()));
    }
}

void HomeScreenState::accountAction()
{
    // The leading colons pick the free function; without them the name would mean this method.
    detachTask(QStringLiteral("accountAction"), ::accountAction(this));
}
