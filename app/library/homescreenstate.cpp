#include "homescreenstate.h"

#include "account/powersyncservice.h"
#include "account/screens/accountflows.h"
#include "core/coro.h"
#include "core/log.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homekeys.h"
#include "library/textmatches.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"
#include "shell/appcontext.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/pendingstartupwork.h"
#include "shell/providers.h"
#include "shell/startup.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <limits>

using namespace std::chrono_literals;

namespace {

const logging::Logger &log()
{
    return logging::logger(QStringLiteral("HomeScreen"));
}

HomeStartupHooks &startupHooks()
{
    static HomeStartupHooks hooks;
    return hooks;
}

constexpr std::int64_t kTrashRetentionMicros = 2'592'000'000'000LL; // 30 days
// The icon of the placeholder drawn for a prompt whose category is missing.
constexpr qint64 kMissingCategoryIcon = 61585;

const QString kPromptEditorPage = QStringLiteral("PromptEditorPage.qml");
const QString kCategoryEditorPage = QStringLiteral("CategoryEditorPage.qml");
const QString kPromptSendPage = QStringLiteral("PromptSendPage.qml");
const QString kWelcomePage = QStringLiteral("WelcomePage.qml");
const QString kSampleLibraryPage = QStringLiteral("SampleLibraryPage.qml");

// Pages of other screens land on their own; until one does, its opener does nothing.
bool pageExists(const QString &page)
{
    if (QFile::exists(QStringLiteral(":/Brindlewick/") + page))
        return true;
    log().warning(QStringLiteral("Page not available: ") + page);
    return false;
}

template <class T>
QCoro::Task<void> runDetached(QCoro::Task<T> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        log().severe(what + QStringLiteral(" failed"), QString::fromUtf8(e.what()));
    }
}

PromptsProvider::Test idIs(const QString &id)
{
    return [id](const model::PromptEntry &p) { return p.id == id; };
}

// The earliest instant: a purge with it as cutoff removes no prompt, only the trashed categories no prompt
// row refers to.
DateTime beforeAnyTime()
{
    return DateTime::fromMicros(std::numeric_limits<std::int64_t>::min(), true);
}

} // namespace

HomeScreenState::HomeScreenState(QObject *parent) : QObject(parent)
{
    connectProviders();
}

HomeScreenState::~HomeScreenState() = default;

void HomeScreenState::setStartupHooks(HomeStartupHooks hooks)
{
    startupHooks() = std::move(hooks);
}

void HomeScreenState::connectProviders()
{
    if (!AppContext::hasContainer())
        return;
    ServiceContainer &container = AppContext::container();
    try {
        m_settingsNotifier = container.read(settingsProvider).get();
        m_sync = container.read(powerSyncServiceProvider).get();
        m_categoriesProvider = container.read(categoriesProvider).get();
        m_promptsProvider = container.read(promptsProvider).get();
    } catch (const std::exception &e) {
        // Without the store the screen stays in its loading state.
        log().warning(QStringLiteral("The library is not available"), QString::fromUtf8(e.what()));
    }
    if (m_settingsNotifier) {
        auto apply = [this](const SettingsState &s) {
            const ScreenSettings next{s.keepOnTop, s.hideTopBarOnScroll, s.hideBottomBarOnScroll};
            if (next.keepOnTop == m_settings.keepOnTop && next.hideTopBarOnScroll == m_settings.hideTopBarOnScroll
                && next.hideBottomBarOnScroll == m_settings.hideBottomBarOnScroll)
                return;
            m_settings = next;
            emit settingsChanged();
            refreshBars();
        };
        apply(m_settingsNotifier->current());
        connect(m_settingsNotifier, &SettingsSource::settingsChanged, this,
                [apply](const SettingsState &, const SettingsState &next) { apply(next); });
    }
    refreshBars();
    if (m_sync) {
        m_signedIn = m_sync->hasAuthSession();
        connect(m_sync, &PowerSyncService::signedInChanges, this, [this](bool signedIn) {
            if (signedIn == m_signedIn)
                return;
            m_signedIn = signedIn;
            emit settingsChanged();
        });
    }
    if (m_categoriesProvider) {
        connect(m_categoriesProvider, &CategoriesProvider::stateChanged, this, &HomeScreenState::onCategories);
        onCategories(m_categoriesProvider->state());
    }
    if (m_promptsProvider) {
        connect(m_promptsProvider, &PromptsProvider::stateChanged, this, &HomeScreenState::onPrompts);
        onPrompts(m_promptsProvider->state());
    }
}

void HomeScreenState::onCategories(const CategoryListState &state)
{
    m_categoriesLoaded = state.loaded;
    m_lists.setCategories(state.categories);
    refreshCategories();
    refreshPrompts();
    checkFilterCategory();
    refreshBars();
}

void HomeScreenState::onPrompts(const PromptListState &state)
{
    m_promptsLoaded = state.loaded;
    m_collapsedIds = state.collapsedIds;
    m_lists.setPrompts(state.prompts);
    refreshCategories();
    refreshPrompts();
    refreshBars();
}

void HomeScreenState::refreshCategories()
{
    QList<CategoryRow> rows;
    QVariantList entries;
    entries.append(QVariantMap{{"value", 0}, {"kind", "all"}, {"count", m_lists.activeTotal()}});
    const QList<model::PromptCategory> &active = m_lists.activeCategories();
    rows.reserve(active.size());
    for (int i = 0; i < active.size(); ++i) {
        const model::PromptCategory &c = active.at(i);
        rows.append({c, m_lists.activeCount(c.id), m_lists.trashCount(c.id)});
        entries.append(QVariantMap{{"value", i + 1},
                                   {"kind", "category"},
                                   {"name", c.name},
                                   {"icon", c.icon},
                                   {"color", c.color},
                                   {"count", m_lists.activeCount(c.id)}});
    }
    entries.append(QVariantMap{{"value", -1}, {"kind", "trash"}, {"count", m_lists.trashTotal()}});
    m_categoryModel.setRows(rows);
    m_filterEntries = entries;
}

void HomeScreenState::refreshPrompts()
{
    const QList<int> base = m_lists.baseList(m_filter);
    const QList<int> shown = m_lists.applySearch(base, searchQuery());
    const QList<model::PromptEntry> &prompts = m_lists.prompts();
    m_baseIds.clear();
    m_baseIds.reserve(base.size());
    for (int i : base)
        m_baseIds.append(prompts.at(i).id);
    QList<PromptRow> rows;
    rows.reserve(shown.size());
    const bool alwaysCollapsed = m_mode == SelectMode;
    for (int i : shown) {
        const model::PromptEntry &p = prompts.at(i);
        PromptRow row;
        row.prompt = p;
        if (const model::PromptCategory *c = m_lists.categoryById(p.categoryId)) {
            row.categoryName = c->name;
            row.categoryColor = c->color;
            row.categoryIcon = c->icon;
        } else {
            row.categoryMissing = true;
            row.categoryIcon = kMissingCategoryIcon;
        }
        row.collapsed = alwaysCollapsed || m_collapsedIds.contains(p.id);
        rows.append(std::move(row));
    }
    m_promptModel.setRows(rows);
    m_allCollapsed = m_lists.allCollapsed(base, m_collapsedIds);
    m_orderIds = m_lists.orderIds();
    emit listsChanged();
}

void HomeScreenState::checkFilterCategory()
{
    if (m_filter.categoryId.isEmpty() || m_filterCheckPending || !m_categoriesLoaded
        || m_lists.isActiveCategory(m_filter.categoryId))
        return;
    m_filterCheckPending = true;
    runLater([this] {
        m_filterCheckPending = false;
        if (!m_filter.categoryId.isEmpty() && !m_lists.isActiveCategory(m_filter.categoryId)) {
            m_filter.categoryId.clear();
            emit viewChanged();
            refreshPrompts();
        }
    });
}

void HomeScreenState::runLater(std::function<void()> step)
{
    QPointer<HomeScreenState> self(this);
    QTimer::singleShot(0, this, [self, step = std::move(step)] {
        if (self && self->alive())
            step();
    });
}

void HomeScreenState::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

QString HomeScreenState::filterCategoryName() const
{
    const model::PromptCategory *c = m_lists.categoryById(m_filter.categoryId);
    return c ? c->name : QString();
}

int HomeScreenState::emptyState() const
{
    if (m_currentTab == CategoriesTab) {
        if (!m_categoriesLoaded)
            return Loading;
        return m_lists.activeCategories().isEmpty() ? NoCategories : NotEmpty;
    }
    if (m_currentTab != PromptsTab)
        return NotEmpty;
    if (!m_promptsLoaded)
        return Loading;
    if (m_promptModel.rowCount() > 0)
        return NotEmpty;
    if (m_filter.trashView)
        return EmptyTrash;
    if (m_searchOpen)
        return m_filter.categoryId.isEmpty() ? NoMatch : NoMatchInCategory;
    return NoPrompts;
}

bool HomeScreenState::bottomBarShown() const
{
    if (m_mode != ViewMode || m_searchOpen || !m_promptsLoaded || !m_categoriesLoaded)
        return false;
    return !m_settings.hideBottomBarOnScroll || m_barsVisible;
}

bool HomeScreenState::backToTopShown() const
{
    return m_mode == ViewMode && !m_searchOpen && m_promptsLoaded && m_categoriesLoaded
           && m_settings.hideBottomBarOnScroll && !m_barsVisible;
}

QStringList HomeScreenState::visiblePromptIds() const
{
    QStringList ids;
    for (const PromptRow &row : m_promptModel.rows())
        ids.append(row.prompt.id);
    return ids;
}

// ---- Tabs, filter and trash view

void HomeScreenState::selectHomeTab(int tab, bool keepPromptsAsPrevious, bool resetFilter)
{
    if (tab == m_currentTab || tab < PromptsTab || tab > SettingsTab)
        return;
    m_previousTab = keepPromptsAsPrevious ? int(PromptsTab) : m_currentTab;
    if (tab != PromptsTab)
        exitSearchMode();
    m_currentTab = tab;
    m_mode = ViewMode;
    if (resetFilter) {
        m_filter.trashView = false;
        m_filter.categoryId.clear();
    }
    m_selectedIds.clear();
    MessageBars::instance()->hideCurrent();
    emit viewChanged();
    refreshPrompts();
    refreshBars();
    m_scroller.animateToStart();
}

void HomeScreenState::openCategory(const QString &categoryId)
{
    m_scroller.jumpToStart();
    m_previousTab = m_currentTab;
    m_currentTab = PromptsTab;
    m_filter.categoryId = categoryId;
    m_filter.trashView = false;
    m_mode = ViewMode;
    m_selectedIds.clear();
    emit viewChanged();
    refreshPrompts();
    refreshBars();
}

void HomeScreenState::openTrashView()
{
    m_previousTab = PromptsTab;
    m_currentTab = PromptsTab;
    m_filter.trashView = true;
    m_filter.categoryId.clear();
    m_mode = ViewMode;
    m_selectedIds.clear();
    emit viewChanged();
    refreshPrompts();
    refreshBars();
    runLater([this] {
        m_scroller.jumpToStart();
        showBars();
    });
}

void HomeScreenState::exitTrashAndFilter()
{
    m_filter.trashView = false;
    m_filter.categoryId.clear();
    emit viewChanged();
    refreshPrompts();
    m_scroller.animateToStart();
}

void HomeScreenState::filterByPromptCategory(const QString &categoryId)
{
    runLater([this, categoryId] {
        m_filter.categoryId = m_filter.categoryId == categoryId ? QString() : categoryId;
        m_previousTab = PromptsTab;
        emit viewChanged();
        refreshPrompts();
        m_scroller.jumpToStart();
    });
}

void HomeScreenState::chooseFilter(int value)
{
    const QList<model::PromptCategory> &active = m_lists.activeCategories();
    if (value == -1) {
        m_filter.trashView = true;
        m_filter.categoryId.clear();
    } else if (value > 0 && value <= active.size()) {
        m_filter.trashView = false;
        m_filter.categoryId = active.at(value - 1).id;
    } else {
        m_filter.trashView = false;
        m_filter.categoryId.clear();
    }
    m_previousTab = m_currentTab;
    emit viewChanged();
    refreshPrompts();
    runLater([this] {
        m_scroller.jumpToStart();
        showBars();
    });
}

void HomeScreenState::leaveSettingsOrTrash()
{
    if (m_currentTab == SettingsTab)
        selectHomeTab(m_previousTab == SettingsTab ? int(PromptsTab) : m_previousTab, true);
    else if (m_filter.trashView)
        exitTrashAndFilter();
}

// ---- Search and keys

void HomeScreenState::openSearch(const QString &initialText)
{
    if (m_currentTab != PromptsTab || m_mode != ViewMode)
        return;
    m_searchOpen = true;
    if (!initialText.isEmpty())
        m_filter.searchText = initialText;
    emit viewChanged();
    emit searchTextChanged();
    refreshPrompts();
    refreshBars();
    emit searchFocusRequested();
    m_scroller.animateToStart();
}

void HomeScreenState::exitSearchMode()
{
    if (!m_searchOpen && m_filter.searchText.isEmpty())
        return;
    m_searchOpen = false;
    m_filter.searchText.clear();
    emit viewChanged();
    emit searchTextChanged();
    refreshPrompts();
    refreshBars();
    emit screenFocusRequested();
}

void HomeScreenState::setSearchText(const QString &text)
{
    if (text == m_filter.searchText)
        return;
    const bool queryChanged = searchQueryOf(text) != searchQuery();
    m_filter.searchText = text;
    emit searchTextChanged();
    if (queryChanged)
        refreshPrompts();
}

bool HomeScreenState::handleKey(int key, const QString &text, int modifiers, int phase)
{
    HomeKeyEvent event;
    event.key = key;
    event.text = text;
    event.commandModifier = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    event.phase = phase == 0 ? KeyPhase::down : phase == 1 ? KeyPhase::repeat : KeyPhase::up;
    const HomeKeyContext context{m_currentTab == PromptsTab, m_mode == ViewMode, m_searchOpen,
                                 m_filter.searchText.isEmpty()};
    switch (decideHomeKey(event, context)) {
    case HomeKeyAction::notHandled:
        return false;
    case HomeKeyAction::handled:
        return true;
    case HomeKeyAction::exitSearch:
        exitSearchMode();
        return true;
    case HomeKeyAction::hideWindow:
        emit hideWindowRequested();
        return true;
    case HomeKeyAction::openSearch:
        openSearch(text);
        return true;
    }
    return false;
}

bool HomeScreenState::handleBack()
{
    if (m_currentTab == PromptsTab && m_mode == ViewMode && !m_filter.trashView && m_filter.categoryId.isEmpty()
        && !m_searchOpen)
        return true;
    if (m_mode == SelectMode) {
        m_mode = ViewMode;
        m_selectedIds.clear();
        emit viewChanged();
        refreshPrompts();
        refreshBars();
    } else if (m_mode == ReorderMode || m_mode == ReorderDragMode) {
        m_mode = ViewMode;
        emit viewChanged();
        refreshPrompts();
        refreshBars();
        m_scroller.animateToStart();
    } else if (m_currentTab != m_previousTab) {
        selectHomeTab(m_previousTab, true);
    } else if (m_currentTab != PromptsTab) {
        selectHomeTab(PromptsTab);
    } else if (m_filter.trashView || !m_filter.categoryId.isEmpty()) {
        exitTrashAndFilter();
    } else if (m_searchOpen) {
        exitSearchMode();
    }
    return false;
}

// ---- Scrolling and the bars

void HomeScreenState::onListScrolled(qreal offset, int userDirection)
{
    bool visible = m_barsVisible;
    bool topHidden = m_topBarHidden;
    if (m_settings.hideBottomBarOnScroll)
        visible = barsVisibleAt(offset, m_scroller.startExtent(), m_scroller.endExtent(), m_lastScrollOffset);
    if (m_settings.hideTopBarOnScroll && !m_searchOpen) {
        if (offset <= m_scroller.startExtent())
            topHidden = false;
        else if (userDirection == TowardsEnd)
            topHidden = true;
        else if (userDirection == TowardsStart)
            topHidden = false;
    } else {
        topHidden = false;
    }
    m_lastScrollOffset = offset;
    if (visible != m_barsVisible || topHidden != m_topBarHidden) {
        m_barsVisible = visible;
        m_topBarHidden = topHidden;
        emit barsChanged();
    }
}

void HomeScreenState::refreshBars()
{
    // With hiding off the bars are always visible.
    if (!m_settings.hideBottomBarOnScroll)
        m_barsVisible = true;
    if (!m_settings.hideTopBarOnScroll || m_searchOpen)
        m_topBarHidden = false;
    emit barsChanged();
}

void HomeScreenState::showBars()
{
    if (m_barsVisible)
        return;
    m_barsVisible = true;
    emit barsChanged();
}

qreal HomeScreenState::revealTopOffset() const
{
    return topRevealOffset(m_settings.hideTopBarOnScroll, m_searchOpen, m_topBarHidden, 0);
}

QString HomeScreenState::highlight(const QString &text, const QColor &background) const
{
    return highlightedHtml(text, searchQuery(), background.name(QColor::HexRgb));
}

// ---- The main button and the top bar

void HomeScreenState::newPrompt()
{
    runDetached(createPrompt(), QStringLiteral("New prompt"));
}

void HomeScreenState::newCategory()
{
    auto run = [](HomeScreenState *self) -> QCoro::Task<void> {
        auto created = self->createCategory(true, false);
        co_await std::move(created);
    };
    runDetached(run(this), QStringLiteral("New category"));
}

QCoro::Task<void> HomeScreenState::createPrompt()
{
    QPointer<HomeScreenState> self(this);
    if (m_lists.activeCategories().isEmpty()) {
        auto creating = createCategory(false, true);
        const std::optional<QString> created = co_await std::move(creating);
        if (!self || (!created && m_lists.activeCategories().isEmpty()))
            co_return;
    }
    if (!alive() || !pageExists(kPromptEditorPage))
        co_return;
    QSet<QString> before;
    for (const model::PromptEntry &p : m_lists.prompts()) {
        if (!p.whenDeleted)
            before.insert(p.id);
    }
    auto editing = Navigator::instance()->pushAndWait(
        kPromptEditorPage, {{"promptId", QString()}, {"categoryId", m_filter.categoryId}}, PageTransition::fade());
    const QVariant result = co_await std::move(editing);
    if (!self || !self->alive())
        co_return;
    QString id = result.toString();
    if (id.isEmpty()) {
        for (const model::PromptEntry &p : m_lists.prompts()) {
            if (!p.whenDeleted && !before.contains(p.id)) {
                id = p.id;
                break;
            }
        }
    }
    if (!id.isEmpty()) {
        auto revealing = revealNewPrompt(id);
        co_await std::move(revealing);
    }
}

QCoro::Task<std::optional<QString>> HomeScreenState::createCategory(bool reveal, bool forNewPrompt)
{
    // The editor's page contract has no place for the add-a-category-first hint yet, so forNewPrompt only
    // decides the reveal here.
    Q_UNUSED(forNewPrompt);
    QPointer<HomeScreenState> self(this);
    if (!pageExists(kCategoryEditorPage))
        co_return std::nullopt;
    QSet<QString> before;
    for (const model::PromptCategory &c : m_lists.activeCategories())
        before.insert(c.id);
    auto editing =
        Navigator::instance()->pushAndWait(kCategoryEditorPage, {{"categoryId", QString()}}, PageTransition::fade());
    const QVariant result = co_await std::move(editing);
    std::optional<QString> id;
    if (result.isValid() && !result.toString().isEmpty())
        id = result.toString();
    if (!self || !self->alive())
        co_return id;
    if (!id) {
        for (const model::PromptCategory &c : m_lists.activeCategories()) {
            if (!before.contains(c.id)) {
                id = c.id;
                break;
            }
        }
    }
    if (reveal && id) {
        auto revealing = revealNewCategory(*id);
        co_await std::move(revealing);
    }
    co_return id;
}

void HomeScreenState::setPending(QString &field, const QString &id)
{
    if (field == id)
        return;
    field = id;
    emit pendingChanged();
}

QCoro::Task<bool> HomeScreenState::revealNewPrompt(QString id)
{
    QPointer<HomeScreenState> self(this);
    QElapsedTimer waited;
    waited.start();
    auto found = [&] {
        const int i = self->m_lists.promptIndexOf(id);
        return i >= 0 && !self->m_lists.prompts().at(i).whenDeleted;
    };
    while (self && self->alive() && !found()) {
        if (waited.elapsed() >= kRevealWaitMs)
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(kRevealPollMs));
    }
    if (!self || !self->alive() || m_currentTab != PromptsTab || m_filter.trashView)
        co_return false;
    const QStringList visible = visiblePromptIds();
    const int index = int(visible.indexOf(id));
    if (index < 0)
        co_return false;
    setPending(m_pendingPromptId, id);
    bool aligned = false;
    try {
        auto scrolling = scrollToListIndex(&m_scroller, index, int(visible.size()), revealTopOffset(),
                                           [self] { return self && self->alive(); });
        aligned = co_await std::move(scrolling);
    } catch (...) {
        if (self && self->m_pendingPromptId == id) {
            self->setPending(self->m_pendingPromptId, QString());
            self->showBars();
        }
        throw;
    }
    if (self && self->m_pendingPromptId == id) {
        self->setPending(self->m_pendingPromptId, QString());
        self->showBars();
    }
    co_return aligned;
}

QCoro::Task<bool> HomeScreenState::revealNewCategory(QString id)
{
    QPointer<HomeScreenState> self(this);
    QElapsedTimer waited;
    waited.start();
    while (self && self->alive() && !self->m_lists.isActiveCategory(id)) {
        if (waited.elapsed() >= kRevealWaitMs)
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(kRevealPollMs));
    }
    if (!self || !self->alive() || m_currentTab != CategoriesTab)
        co_return false;
    const int index = m_categoryModel.indexOfId(id);
    if (index < 0)
        co_return false;
    setPending(m_pendingCategoryId, id);
    bool aligned = false;
    try {
        auto scrolling = scrollToListIndex(&m_scroller, index, m_categoryModel.rowCount(), revealTopOffset(),
                                           [self] { return self && self->alive(); });
        aligned = co_await std::move(scrolling);
    } catch (...) {
        if (self && self->m_pendingCategoryId == id) {
            self->setPending(self->m_pendingCategoryId, QString());
            self->showBars();
        }
        throw;
    }
    if (self && self->m_pendingCategoryId == id) {
        self->setPending(self->m_pendingCategoryId, QString());
        self->showBars();
    }
    co_return aligned;
}

void HomeScreenState::setAllPromptsCollapsed()
{
    if (!m_promptsProvider || m_baseIds.isEmpty())
        return;
    auto run = [](HomeScreenState *self, QStringList ids, bool collapse) -> QCoro::Task<void> {
        QPointer<HomeScreenState> guard(self);
        auto setting = self->m_promptsProvider->setPromptsCollapsed(ids, collapse);
        co_await std::move(setting);
        if (guard && guard->alive())
            guard->m_scroller.animateToStart();
    };
    runDetached(run(this, m_baseIds, !m_allCollapsed), QStringLiteral("Collapse all"));
}

void HomeScreenState::toggleKeepOnTop()
{
    if (!m_settingsNotifier)
        return;
    SettingsState next = m_settingsNotifier->current();
    next.keepOnTop = !next.keepOnTop;
    try {
        m_settingsNotifier->changeSetting(settingskeys::kKeepOnTop, next.keepOnTop, next);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("Failed to store keep_on_top"), QString::fromUtf8(e.what()));
    }
}

void HomeScreenState::accountAction()
{
    detachTask(QStringLiteral("accountAction"), ::accountAction(this));
}

void HomeScreenState::openSampleLibrary()
{
    if (pageExists(kSampleLibraryPage))
        Navigator::instance()->push(kSampleLibraryPage, {}, PageTransition::slide());
}

// ---- Card and tile actions

void HomeScreenState::toggleCollapsed(const QString &promptId)
{
    if (!m_promptsProvider)
        return;
    auto setting = m_promptsProvider->setPromptCollapsed(promptId, !m_collapsedIds.contains(promptId));
    runDetached(std::move(setting), QStringLiteral("Collapse"));
}

void HomeScreenState::openSendPage(const QString &promptId)
{
    if (pageExists(kPromptSendPage))
        Navigator::instance()->push(kPromptSendPage, {{"promptId", promptId}, {"promptIds", m_orderIds}},
                                    PageTransition::fade());
}

void HomeScreenState::openEditor(const QString &promptId)
{
    if (pageExists(kPromptEditorPage))
        Navigator::instance()->push(kPromptEditorPage, {{"promptId", promptId}, {"categoryId", QString()}},
                                    PageTransition::fade());
}

void HomeScreenState::openCategoryEditor(const QString &categoryId)
{
    if (pageExists(kCategoryEditorPage))
        Navigator::instance()->push(kCategoryEditorPage, {{"categoryId", categoryId}}, PageTransition::fade());
}

void HomeScreenState::movePromptToTrash(const QString &promptId)
{
    runDetached(movePromptToTrashTask(promptId), QStringLiteral("Move to trash"));
}

void HomeScreenState::deletePromptPermanently(const QString &promptId)
{
    runDetached(deletePromptPermanentlyTask(promptId), QStringLiteral("Delete permanently"));
}

void HomeScreenState::restorePrompt(const QString &promptId)
{
    runDetached(restorePromptTask(promptId), QStringLiteral("Restore"));
}

void HomeScreenState::confirmDeleteCategory(const QString &categoryId)
{
    runDetached(confirmDeleteCategoryTask(categoryId), QStringLiteral("Delete category"));
}

QCoro::Task<void> HomeScreenState::movePromptToTrashTask(QString promptId)
{
    if (!m_promptsProvider)
        co_return;
    QPointer<HomeScreenState> self(this);
    auto trashing = m_promptsProvider->setPromptsDeletedAt(idIs(promptId), DateTime::nowUtc());
    co_await std::move(trashing);
    if (!self || !self->alive())
        co_return;
    MessageBars::instance()->showAppNotice(currentTranslations().messages().movedToTrash(),
                                           MessageAction{currentTranslations().trash().trashTitle(), [self] {
                                                             if (self)
                                                                 self->openTrashView();
                                                         }});
}

QCoro::Task<void> HomeScreenState::deletePromptPermanentlyTask(QString promptId)
{
    if (!m_promptsProvider)
        co_return;
    QPointer<HomeScreenState> self(this);
    auto asking = Dialogs::instance()->showConfirmationDialog(currentTranslations().trash().deletePermanentlyQuestion(),
                                                              currentTranslations().trash().cannotBeUndone());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !self->alive())
        co_return;
    PromptsProvider *prompts = m_promptsProvider;
    auto purging = prompts->purgePrompts(idIs(promptId));
    co_await std::move(purging);
    if (!self || !self->alive())
        co_return;
    auto unused = prompts->purgeExpiredTrash(beforeAnyTime());
    co_await std::move(unused);
    if (self && self->alive())
        MessageBars::instance()->showAppNotice(currentTranslations().messages().deletedPermanently());
}

QCoro::Task<void> HomeScreenState::restorePromptTask(QString promptId)
{
    if (!m_promptsProvider)
        co_return;
    QPointer<HomeScreenState> self(this);
    // The restore brings the prompt's trashed category back first.
    auto restoring = m_promptsProvider->setPromptsDeletedAt(idIs(promptId), std::nullopt);
    co_await std::move(restoring);
    if (self && self->alive())
        MessageBars::instance()->showAppNotice(currentTranslations().messages().restored());
}

QString HomeScreenState::deleteCategoryMessage(int activePrompts)
{
    // With no live prompt left, deleting takes the category and its trashed
    // prompts away for good: the message must say so.
    const TrashTexts &texts = currentTranslations().trash();
    return activePrompts > 0 ? texts.itemsWillBeMoved() : texts.cannotBeUndone();
}

QCoro::Task<void> HomeScreenState::confirmDeleteCategoryTask(QString categoryId)
{
    const model::PromptCategory *category = m_lists.categoryById(categoryId);
    if (!m_promptsProvider || !category)
        co_return;
    const QString name = category->name;
    const int active = m_lists.activeCount(categoryId);
    const int trashed = m_lists.trashCount(categoryId);
    const TrashTexts &texts = currentTranslations().trash();
    const QString title = texts.deleteCategory(active, name);
    const QString message = deleteCategoryMessage(active);
    Q_UNUSED(trashed)
    QPointer<HomeScreenState> self(this);
    auto asking = Dialogs::instance()->showConfirmationDialog(title, message);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !self->alive())
        co_return;
    bool hadLive = false;
    for (const model::PromptEntry &p : m_lists.prompts()) {
        if (p.categoryId == categoryId && !p.whenDeleted) {
            hadLive = true;
            break;
        }
    }
    auto deleting = m_promptsProvider->deleteCategory(categoryId, DateTime::nowUtc());
    co_await std::move(deleting);
    if (!self || !self->alive())
        co_return;
    if (!hadLive) {
        MessageBars::instance()->showAppNotice(currentTranslations().messages().deletedPermanently());
        co_return;
    }
    const int moved = std::max(active, 1);
    const QString notice =
        moved == 1 ? currentTranslations().messages().movedToTrash() : currentTranslations().trash().movedToTrash(moved);
    MessageBars::instance()->showAppNotice(notice, MessageAction{currentTranslations().trash().trashTitle(), [self] {
                                                                     if (self)
                                                                         self->openTrashView();
                                                                 }});
}

// ---- The first frame's tasks

void HomeScreenState::scheduleStartup()
{
    if (m_startupScheduled)
        return;
    m_startupScheduled = true;
    emit startupChanged();
    runDetached(runFirstFrameTasks(), QStringLiteral("Start-up tasks"));
}

QCoro::Task<void> HomeScreenState::runFirstFrameTasks()
{
    QPointer<HomeScreenState> self(this);
    const bool firstLaunch = startupFlags().firstLaunch;
    if (firstLaunch)
        resetPendingCompleter();
    if (m_promptsProvider) {
        auto purge = [](PromptsProvider *prompts) -> QCoro::Task<void> {
            auto purging = prompts->purgeExpiredTrash(DateTime::nowUtc().addMicros(-kTrashRetentionMicros));
            co_await std::move(purging);
        };
        // Runs on its own; its failure is reported by itself and does not stop the rest.
        runDetached(purge(m_promptsProvider), QStringLiteral("Expired trash purge"));
    }
    if (!alive())
        co_return;
    if (startupHooks().runStartupTasks) {
        auto platform = startupHooks().runStartupTasks();
        co_await std::move(platform);
    }
    if (self && !self->m_welcomeShown && startupFlags().firstLaunch) {
        self->m_welcomeShown = true;
        emit self->startupChanged();
        auto onboarding = [](QPointer<HomeScreenState> state) -> QCoro::Task<void> {
            try {
                if (state && state->alive() && pageExists(kWelcomePage)) {
                    auto welcome = Navigator::instance()->pushAndWait(kWelcomePage, {}, PageTransition::fade());
                    const QVariant finished = co_await std::move(welcome);
                    if (finished.toBool() && state && state->alive()) {
                        auto checking = state->isLibraryEmpty();
                        const bool empty = co_await std::move(checking);
                        if (empty && state && state->alive() && pageExists(kSampleLibraryPage)) {
                            auto samples =
                                Navigator::instance()->pushAndWait(kSampleLibraryPage, {}, PageTransition::slide());
                            co_await std::move(samples);
                        }
                    }
                }
            } catch (...) {
                completePendingStartupWork();
                throw;
            }
            completePendingStartupWork();
        };
        runDetached(onboarding(self), QStringLiteral("Onboarding"));
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(kBarsCheckDelayMs));
    if (self && self->alive() && self->m_lastScrollOffset == 0)
        self->showBars();
}

QCoro::Task<bool> HomeScreenState::isLibraryEmpty()
{
    const QString userId = startupHooks().currentUserId ? startupHooks().currentUserId() : QString();
    if (userId.isEmpty())
        co_return true;
    QPointer<HomeScreenState> self(this);
    auto localEmpty = [self] {
        if (!self || !self->m_promptsLoaded)
            return false;
        return self->m_lists.activeTotal() == 0;
    };
    if (m_sync && m_sync->syncFlagForUser() && startupHooks().serverHasActivePrompts) {
        try {
            auto asking = startupHooks().serverHasActivePrompts(userId);
            const bool has = co_await std::move(asking);
            co_return !has;
        } catch (const AppException &e) {
            if (e.typeName() == QStringLiteral("AuthException"))
                co_return false;
        } catch (...) {
        }
        if (!self || !self->alive())
            co_return false;
        co_return localEmpty();
    }
    co_return localEmpty();
}
