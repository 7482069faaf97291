/*
 * Turns category commands into repository writes and delivered rows into published states. A
 * command picks the table, works out sort orders and origins against m_state, awaits the write and
 * returns a copy of m_state. It never changes m_state itself: that happens in dispatch(), reached
 * from a delivery, an idle publish or a switch of table. Deliveries also refill the creation times
 * that later writes reuse.
 */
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

CategoriesProvider::CategoriesProvider(PreferencesService &preferences, AppDatabase &database, StoreScope &scope,
                                       LanguageSource &language, QObject *parent)
    : ListProvider(preferences, scope, parent), m_repository(database)
{
    // Called in the body, once m_repository exists, because watchRows() needs it to subscribe.
    start(language);
}

void CategoriesProvider::dispatch(const ReplaceCategoriesAction &action)
{
    m_state = action.reduce();
    emit stateChanged(m_state);
}

WatchQuery *CategoriesProvider::watchRows(bool local, const QString &userId)
{
    return local ? m_repository.watchLocalCategories(userId, this) : m_repository.watchSyncedCategories(userId, this);
}

void CategoriesProvider::afterDelivery(const Held &rows, const listdelivery::IdDiff &)
{
    // Rebuilt from the whole delivery, so an id that has left the rows loses its creation time
    // too.
    m_knownCreatedAt.clear();
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_knownCreatedAt.insert(rows.idAt(i), rows.places.at(i).createdAt);
}

void CategoriesProvider::resetForSwitch()
{
    // The times belong to the rows being left. Publishing with loaded false also makes the next
    // delivery count as a first load.
    m_knownCreatedAt = {};
    dispatch({{}, false});
}

bool CategoriesProvider::applyCategoryRowsUpdate(const QList<model::PromptCategory> &categories)
{
    // An equal list is dropped to spare listeners a needless signal, but an empty first list still
    // goes out, because loaded is false until then.
    if (m_state.loaded && categories == m_state.categories)
        return false;
    dispatch({categories, true});
    return true;
}

DateTime CategoriesProvider::createdAtFor(const QString &id) const
{
    const auto it = m_knownCreatedAt.constFind(id);
    // Rewriting a delivered row thus keeps its creation time; an id that no delivery has brought
    // is stamped as new.
    return it != m_knownCreatedAt.cend() ? *it : nowUtc();
}

// Compares with the published item. Changing a sample's name, colour or icon gives it a fresh
// origin; moving or deleting it keeps the sample origin, as does a category with no published
// counterpart keep its own.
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
    // Judged by the origin about to be written, not by category.originId, so a sample that was
    // just edited is stored with its real name, colour and icon.
    const bool sample = isSampleCategoryId(originId);
    auto c = stampedCompanion<PromptCategoriesCompanion>(category.id, originId, sortOrder);
    c.name = sample ? QStringLiteral("") : category.name; // empty, not null: the column is NOT NULL
    c.color = sample ? qint64(0) : category.color;
    c.icon = sample ? qint64(0) : category.icon;
    c.createdAt = createdAtFor(category.id);
    c.deletedAt = category.whenDeleted ? std::optional<DateTime>(category.whenDeleted->toUtc()) : std::nullopt;
    return c;
}

QCoro::Task<CategoryListState> CategoriesProvider::upsertCategory(model::PromptCategory category, bool atTop)
{
    const bool local = commandUsesLocal();
    // Placed outside the try, so the handler has a placement to pass to failedUpsert() whether
    // building the companion or the write itself throws.
    const SinglePlacement placement = placeSingle(category.id, atTop);
    try {
        const QString originId = originIdFor(category, findById(m_state.categories, category.id));
        auto write = m_repository.upsertCategoryRow(local, companionFor(category, originId, placement.sortOrder));
        co_await std::move(write);
    } catch (...) {
        failedUpsert(category.id, &placement);
        throw;
    }
    // Copied after the write, so it holds whatever is published by then, which may not include the
    // new row yet.
    co_return copyOf(m_state);
}

QCoro::Task<CategoryListState> CategoriesProvider::upsertCategories(QList<model::PromptCategory> categories, bool atTop)
{
    if (categories.isEmpty())
        co_return copyOf(m_state);
    const bool local = commandUsesLocal();
    QHash<QString, std::optional<double>> previous;
    // placeBatch() gives each category its sort order through the callback and gets previous to
    // fill, which guardBatch() then takes along with the write.
    const auto companions =
        placeBatch(categories, atTop, previous, [this](const model::PromptCategory &category, double sortOrder) {
            return companionFor(category, originIdFor(category, findById(m_state.categories, category.id)), sortOrder);
        });
    auto write = guardBatch(m_repository.upsertCategoryRows(local, companions), previous, categories.size());
    co_await std::move(write);
    co_return copyOf(m_state);
}

QCoro::Task<CategoryListState> CategoriesProvider::purgeCategories(Test test)
{
    // The test sees published categories only, so a row still awaiting delivery is not matched.
    // With no match nothing is written.
    if (const QStringList ids = matchingIds(m_state.categories, test); !ids.isEmpty()) {
        auto purge = m_repository.deleteCategoryRows(commandUsesLocal(), ids);
        co_await std::move(purge);
    }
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
    // The published list is the base for the new order; the returned state can still show the old
    // one until the rows are delivered.
    auto write = reorder(std::move(ids), m_state.categories);
    co_await std::move(write);
    co_return copyOf(m_state);
}
