#include "categoriesprovider.h"

#include "core/coro.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/privacy.h"
#include "data/listdelivery.h"
#include "data/listrecords.h"
#include "data/promptpreferences.h"
#include "data/tablewrites.h"

using namespace db;

namespace {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

CategoriesProvider::CategoriesProvider(PreferencesService &preferences, AppDatabase &database, StoreScope &scope,
                                       LanguageSource &language, QObject *parent)
    : ListProvider(preferences, scope, parent), m_repository(database)
{
    start(language);
}

CategoriesProvider::~CategoriesProvider() = default;

void CategoriesProvider::dispatch(const ReplaceCategoriesAction &action)
{
    m_state = action.reduce();
    emit stateChanged(m_state);
}

WatchQuery *CategoriesProvider::watchRows(bool local, const QString &userId)
{
    return local ? m_repository.watchLocalCategories(userId, this) : m_repository.watchSyncedCategories(userId, this);
}

template <class Row>
void CategoriesProvider::afterDelivery(const QList<Row> &rows, const listdelivery::IdDiff &)
{
    m_knownCreatedAt.clear();
    for (const Row &r : rows)
        m_knownCreatedAt.insert(r.id, r.createdAt);
}

void CategoriesProvider::resetForSwitch()
{
    m_knownCreatedAt = {};
    dispatch({{}, false});
}

bool CategoriesProvider::applyCategoryRowsUpdate(const QList<model::PromptCategory> &categories)
{
    if (m_state.loaded && categories == m_state.categories)
        return false;
    dispatch({categories, true});
    return true;
}

DateTime CategoriesProvider::createdAtFor(const QString &id) const
{
    const auto it = m_knownCreatedAt.constFind(id);
    return it != m_knownCreatedAt.cend() ? *it : nowUtc();
}

QString CategoriesProvider::originIdFor(const model::PromptCategory &category,
                                        const model::PromptCategory *existing) const
{
    // An edited sample item becomes the user's own item.
    if (existing && isSampleId(existing->originId)
        && (category.name != existing->name || category.color != existing->color || category.icon != existing->icon))
        return newUuidDefault();
    return category.originId;
}

PromptCategoriesCompanion CategoriesProvider::companionFor(const model::PromptCategory &category,
                                                           const QString &originId, double sortOrder) const
{
    const bool sample = isSampleCategoryId(originId);
    const QString deviceId = deviceIdForWrites();
    PromptCategoriesCompanion c;
    if (!category.id.isEmpty())
        c.id = category.id;
    c.userId = writeUserId();
    c.originId = originId;
    c.name = sample ? QStringLiteral("") : category.name; // empty, not null: the column is NOT NULL
    c.color = sample ? qint64(0) : category.color;
    c.icon = sample ? qint64(0) : category.icon;
    c.createdAt = createdAtFor(category.id);
    c.deletedAt = category.whenDeleted ? std::optional<DateTime>(category.whenDeleted->toUtc()) : std::nullopt;
    c.sortOrder = sortOrder;
    c.lastModifiedBy = std::optional<QString>(deviceId);
    return c;
}

QCoro::Task<CategoryListState> CategoriesProvider::upsertCategory(model::PromptCategory category, bool atTop,
                                                                  bool reassignSortOrder)
{
    const bool local = commandUsesLocal();
    const QString id = category.id;
    const bool hadPending = m_pendingSortOrders.contains(id);
    const double oldPending = m_pendingSortOrders.value(id);
    const bool known = hasKnownSortOrder(id);
    try {
        const model::PromptCategory *existing = nullptr;
        for (const auto &c : m_state.categories)
            if (c.id == id) {
                existing = &c;
                break;
            }
        const QString originId = originIdFor(category, existing);
        const double sortOrder = known ? *knownSortOrderFor(id) : nextSortOrder(atTop);
        if (!known)
            m_pendingSortOrders.insert(id, sortOrder);
        auto write = m_repository.upsertCategoryRow(local, companionFor(category, originId, sortOrder));
        co_await std::move(write);
    } catch (...) {
        if (hadPending)
            m_pendingSortOrders.insert(id, oldPending);
        else if (!known)
            m_pendingSortOrders.remove(id);
        log().warning(QStringLiteral("Failed to upsert category %1 (useLocal: %2, reassignSortOrder: %3)")
                          .arg(id, flag(commandUsesLocal()), flag(reassignSortOrder)),
                      describeCurrentException());
        throw;
    }
    co_return copyOf(m_state);
}

QCoro::Task<CategoryListState> CategoriesProvider::upsertCategories(QList<model::PromptCategory> categories, bool atTop,
                                                                    bool reassignSortOrder)
{
    if (categories.isEmpty())
        co_return copyOf(m_state);
    const bool local = commandUsesLocal();
    QHash<QString, model::PromptCategory> byId;
    for (const auto &c : m_state.categories)
        byId.insert(c.id, c);
    QHash<QString, std::optional<double>> previous;
    try {
        QList<PromptCategoriesCompanion> companions;
        for (const model::PromptCategory &category : categories) {
            const auto existing = byId.constFind(category.id);
            const QString originId = originIdFor(category, existing != byId.cend() ? &*existing : nullptr);
            rememberPreviousSortOrder(previous, category.id, m_pendingSortOrders.contains(category.id),
                                      m_pendingSortOrders.value(category.id));
            const double sortOrder = nextSortOrder(atTop);
            m_pendingSortOrders.insert(category.id, sortOrder);
            companions << companionFor(category, originId, sortOrder);
        }
        auto write = m_repository.upsertCategoryRows(local, companions);
        co_await std::move(write);
    } catch (...) {
        restorePending(previous);
        log().warning(
            QStringLiteral("Failed to upsert categories batch (count: %1, useLocal: %2, reassignSortOrder: %3)")
                .arg(categories.size())
                .arg(flag(commandUsesLocal()), flag(reassignSortOrder)),
            describeCurrentException());
        throw;
    }
    co_return copyOf(m_state);
}

QCoro::Task<CategoryListState> CategoriesProvider::purgeCategories(Test test)
{
    const QStringList ids = matchingIds(m_state.categories, test);
    if (ids.isEmpty())
        co_return copyOf(m_state);
    auto purge = m_repository.deleteCategoryRows(commandUsesLocal(), ids);
    co_await std::move(purge);
    co_return copyOf(m_state);
}

QCoro::Task<CategoryListState> CategoriesProvider::restoreCategories(Test test)
{
    const QStringList ids = matchingIds(m_state.categories, test);
    if (ids.isEmpty())
        co_return copyOf(m_state);
    auto restore = m_repository.restoreCategoryRows(commandUsesLocal(), ids, deviceIdForWrites());
    co_await std::move(restore);
    co_return copyOf(m_state);
}

QCoro::Task<CategoryListState> CategoriesProvider::reorderCategories(QStringList ids)
{
    const auto changes = takeReorderChanges(ids, m_state.categories);
    if (changes.isEmpty())
        co_return copyOf(m_state);
    auto write = m_repository.writeCategorySortOrders(commandUsesLocal(), changes, deviceIdForWrites());
    co_await std::move(write);
    co_return copyOf(m_state);
}
