#include "categoriesprovider.h"

#include "account/powersyncservice.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/privacy.h"
#include "data/listdelivery.h"
#include "data/listrecords.h"
#include "data/promptpreferences.h"
#include "data/settingssource.h"
#include "data/tablewrites.h"
#include "settings/preferencesservice.h"

using namespace db;

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("CategoriesProvider")); }

QString sourceLabel(bool local) { return local ? QStringLiteral("local") : QStringLiteral("sync"); }
QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QStringList matchingIds(const QList<model::PromptCategory> &list, const CategoriesProvider::Test &test)
{
    QStringList ids;
    for (const auto &c : list)
        if (test(c))
            ids << c.id;
    return ids;
}

} // namespace

CategoriesProvider::CategoriesProvider(PreferencesService &preferences, AppDatabase &database, PowerSyncService &sync,
                                       SettingsSource &settings, QObject *parent)
    : QObject(parent), m_prefs(preferences), m_repository(database), m_sync(sync)
{
    m_useLocal = !m_sync.syncFlagForUser();
    try {
        m_storeUserId = resolveStoreUserId(*m_useLocal);
    } catch (...) {
        log().warning(QStringLiteral("Cannot resolve the category store user"), describeCurrentException());
    }
    subscribeRows();
    const auto switchFor = [this](const QString &reason) {
        try {
            switchDataSource(reason);
        } catch (...) {
            log().warning(QStringLiteral("Category data source switch failed, reason=") + reason,
                          describeCurrentException());
        }
    };
    connect(&sync, &PowerSyncService::signedInChanges, this, [switchFor] { switchFor(QStringLiteral("auth")); });
    connect(&sync, &PowerSyncService::syncEnabledChanges, this,
            [switchFor] { switchFor(QStringLiteral("sync enabled")); });
    connect(&settings, &SettingsSource::settingsChanged, this,
            [this](const SettingsState &previous, const SettingsState &next) {
                if (previous.locale != next.locale)
                    refreshListRecords();
            });
}

CategoriesProvider::~CategoriesProvider()
{
    if (m_rows)
        m_rows->stop();
}

QString CategoriesProvider::resolveStoreUserId(bool local) const
{
    return local ? getOrCreateDeviceId(m_prefs) : getOrCreateActiveUserId(m_prefs);
}

QString CategoriesProvider::deviceIdForWrites() const { return getOrCreateDeviceId(m_prefs); }

bool CategoriesProvider::commandUsesLocal() const { return !m_sync.syncFlagForUser(); }

void CategoriesProvider::dispatch(const ReplaceCategoriesAction &action)
{
    m_state = action.reduce();
    emit stateChanged(m_state);
}

void CategoriesProvider::subscribeRows()
{
    if (m_rows) {
        m_rows->stop();
        m_rows->deleteLater();
    }
    const QString userId = storeUserId();
    if (userId.isEmpty()) {
        dispatch({{}, true});
        return;
    }
    if (!m_sync.syncFlagForUser()) {
        m_rows = m_repository.watchLocalCategories(userId, this);
        connect(m_rows, &WatchQuery::updated, this, [this](const SqlRows &result) {
            auto read = readDeliveredRows<PromptCategoriesLocalTable>(result);
            logBadRows(read.errors);
            onLocalCategoryRows(std::move(read.rows));
        });
    } else {
        m_rows = m_repository.watchSyncedCategories(userId, this);
        connect(m_rows, &WatchQuery::updated, this, [this](const SqlRows &result) {
            auto read = readDeliveredRows<PromptCategoriesTable>(result);
            logBadRows(read.errors);
            onSyncedCategoryRows(std::move(read.rows));
        });
    }
    connect(m_rows, &WatchQuery::failed, this,
            [](const QString &error) { log().warning(QStringLiteral("Category rows watch failed"), error); });
    m_rows->start();
}

void CategoriesProvider::logBadRows(const QStringList &errors)
{
    // A bad row is delivered again after every commit; say so once.
    QSet<QString> now(errors.cbegin(), errors.cend());
    for (const QString &e : errors)
        if (!m_loggedBadRows.contains(e))
            log().warning(QStringLiteral("Skipped an unreadable category row"), e);
    m_loggedBadRows = std::move(now);
}

void CategoriesProvider::onSyncedCategoryRows(QList<PromptCategory> rows)
{
    QList<PromptCategory> previous = std::exchange(m_syncedRows, rows);
    m_localRows.clear();
    onRows(std::move(rows), std::move(previous), true);
}

void CategoriesProvider::onLocalCategoryRows(QList<PromptCategoryLocal> rows)
{
    QList<PromptCategoryLocal> previous = std::exchange(m_localRows, rows);
    m_syncedRows.clear();
    onRows(std::move(rows), std::move(previous), false);
}

template <class Row>
void CategoriesProvider::onRows(QList<Row> rows, QList<Row> previous, bool synced)
{
    const QSet<QString> merged = synced ? m_sync.recentlyMergedCategoryIds() : QSet<QString>();
    if (!merged.isEmpty())
        rows = listdelivery::mergedFirst(std::move(rows), merged);

    m_knownSortOrders.clear();
    m_knownCreatedAt.clear();
    for (const Row &r : rows) {
        m_knownSortOrders.insert(r.id, r.sortOrder);
        m_knownCreatedAt.insert(r.id, r.createdAt);
        m_pendingSortOrders.remove(r.id);
    }
    const listdelivery::IdDiff diff = listdelivery::diffIds(previous, rows);
    const bool replaced = applyCategoryRowsUpdate(categoryRecordsFromRows(rows));
    if (!m_state.loaded || (!replaced && diff.added.isEmpty() && diff.removed.isEmpty()))
        return;
    const QString userId = m_storeUserId ? *m_storeUserId : deviceIdForWrites();
    log().info(QStringLiteral("Category rows update: ")
               + formatLogDetails(listdelivery::rowsUpdateDetails(
                   sourceLabel(!synced), userId, previous.size(), rows.size(), diff,
                   synced ? std::optional<qsizetype>(merged.size()) : std::nullopt, replaced)));
}

bool CategoriesProvider::applyCategoryRowsUpdate(const QList<model::PromptCategory> &categories)
{
    if (m_state.loaded && categories == m_state.categories)
        return false;
    dispatch({categories, true});
    return true;
}

void CategoriesProvider::refreshListRecords()
{
    if (!m_sync.syncFlagForUser())
        applyCategoryRowsUpdate(categoryRecordsFromRows(m_localRows));
    else
        applyCategoryRowsUpdate(categoryRecordsFromRows(m_syncedRows));
}

void CategoriesProvider::switchDataSource(const QString &reason)
{
    const bool to = !m_sync.syncFlagForUser();
    const bool from = m_useLocal.value_or(to);
    const QString newUserId = resolveStoreUserId(to);
    if (m_storeUserId == newUserId && from == to)
        return;
    log().info(QStringLiteral("Category data source changed: ") + sourceLabel(from) + QStringLiteral(" -> ")
               + sourceLabel(to) + QStringLiteral(", userId=") + maskId(newUserId) + QStringLiteral(", reason=")
               + reason);
    m_useLocal = to;
    m_storeUserId = newUserId;
    m_syncedRows.clear();
    m_localRows.clear();
    m_knownSortOrders = {};
    m_knownCreatedAt = {};
    m_pendingSortOrders.clear();
    dispatch({{}, false});
    subscribeRows();
}

double CategoriesProvider::nextSortOrder(bool atTop) const
{
    return listdelivery::nextSortOrder(m_knownSortOrders, m_pendingSortOrders, atTop);
}

std::optional<double> CategoriesProvider::knownSortOrderFor(const QString &id) const
{
    return ::knownSortOrderFor(m_pendingSortOrders, m_knownSortOrders, id);
}

bool CategoriesProvider::hasKnownSortOrder(const QString &id) const
{
    return ::hasKnownSortOrder(m_pendingSortOrders, m_knownSortOrders, id);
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
    c.userId = storeUserId().isEmpty() ? deviceId : storeUserId();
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
        restorePendingSortOrders(m_pendingSortOrders, previous);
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
    QStringList current;
    for (const auto &c : m_state.categories)
        current << c.id;
    const auto changes = listdelivery::reorderChanges(ids, current, m_knownSortOrders);
    if (changes.isEmpty())
        co_return copyOf(m_state);
    for (const auto &[id, value] : changes)
        m_knownSortOrders.insert(id, value);
    auto write = m_repository.writeCategorySortOrders(commandUsesLocal(), changes, deviceIdForWrites());
    co_await std::move(write);
    co_return copyOf(m_state);
}
