/*
 * Builds the store in layers, each constructed from the ones below it, and takes it down in
 * reverse. A test calls open(), seeds rows or signs in, and then calls startProviders(), which
 * waits until both lists are loaded. Seeds pass through companions and a batch into either the
 * local or the synced tables, chosen by the `local` flag. The waiting helpers run the event loop
 * until a list state meets a condition, while the reading helpers query the database directly.
 */
#pragma once
// A library store against the real sync core in a temporary database file:
// preferences, the sync service, a settings fake, the two list providers, and
// helpers to seed rows and wait for list states.

#include "account/powersyncservice.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "data/tablewrites.h"
#include "data/writeprimitives.h"
#include "settings/settingssource.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class FakeSettings final : public SettingsSource {
public:
    // Assigning this directly changes what current() returns without a signal; change() is the way
    // to notify listeners.
    SettingsState value;
    SettingsState current() const override { return value; }
    void change(const SettingsState &next)
    {
        // The old state is copied before the assignment so the signal can carry both. The new
        // value is already in place when it is emitted, so a slot that calls current() sees the
        // same state as `next`.
        const SettingsState previous = value;
        value = next;
        emit settingsChanged(previous, next);
    }
};

// Every log record of the test, as "<logger>: <message>".
class LogCapture {
public:
    LogCapture()
    {
        // The callback holds `this`, so the destructor has to unsubscribe before m_lines is
        // destroyed.
        m_id = logging::onRecord(
            [this](const logging::LogRecord &r) { m_lines << r.loggerName + QStringLiteral(": ") + r.message; });
    }
    ~LogCapture() { logging::unsubscribe(m_id); }
    QStringList containing(const QString &text) const { return m_lines.filter(text); }
    void clear() { m_lines.clear(); }

private:
    int m_id = 0;
    QStringList m_lines;
};

// An upper limit in milliseconds, not a delay: the waits return as soon as their condition holds.
inline constexpr int kWaitMs = 10000;

// The id of the i-th category of a large library ("lib-c00" …).
inline QString largeLibraryCategoryId(int i) { return QStringLiteral("lib-c%1").arg(i, 2, 10, QLatin1Char('0')); }

// A library of real size, written through the store's batch path: the
// given number of prompts spread round-robin over `categoryCount`
// categories ("lib-c00" …), ids "lib-p000000" …, sort orders in id order
// within each category, bodies of a few hundred characters. Returns the
// prompt ids in id order.
inline QStringList seedLargeLibrary(db::AppDatabase &db, bool local, const QString &userId, int promptCount,
                                    int categoryCount = 12)
{
    // One fixed instant for all categories and prompts, so repeated seeds are alike and the times
    // put no order among the rows.
    const DateTime t = DateTime::fromMillis(1738324800000, true);
    QList<db::PromptCategoriesCompanion> categories;
    for (int i = 0; i < categoryCount; ++i) {
        db::PromptCategoriesCompanion c;
        c.id = largeLibraryCategoryId(i);
        c.userId = userId;
        c.originId = largeLibraryCategoryId(i);
        c.name = QStringLiteral("Category %1").arg(i);
        // The literal is too large for a signed 32-bit int, so the sum is unsigned and stays
        // positive when widened to qint64.
        c.color = qint64(0xFF336699 + i);
        c.icon = qint64(983627);
        c.sortOrder = double(i);
        categories << c.withTimestamps(t, t);
    }
    QStringList ids;
    QList<db::PromptEntriesCompanion> prompts;
    const QString body = QStringLiteral("Write about [Topic] in a [>Tone|cycler:plain|warm] voice. ").repeated(6);
    for (int i = 0; i < promptCount; ++i) {
        db::PromptEntriesCompanion p;
        // Padding to six digits makes text order equal number order: lib-p000009 sorts before
        // lib-p000010.
        const QString id = QStringLiteral("lib-p%1").arg(i, 6, 10, QLatin1Char('0'));
        p.id = id;
        p.userId = userId;
        p.originId = id;
        p.categoryId = largeLibraryCategoryId(i % categoryCount);
        p.title = QStringLiteral("Prompt %1").arg(i);
        p.prompt = body + QString::number(i);
        // Integer division counts the full rounds so far. With 12 categories, prompt 25 goes to
        // lib-c01 (25 % 12) with sort order 2 (25 / 12). categoryCount must therefore not be zero
        // when there are prompts.
        p.sortOrder = double(i / categoryCount);
        p.lastModifiedBy = std::optional<QString>(QStringLiteral("seed"));
        prompts << p.withTimestamps(t, t);
        ids << id;
    }
    db::Batch b;
    // The local tables have companion types of their own, so the rows are converted first. Either
    // way categories and prompts share one batch and are written by a single run.
    if (local) {
        QList<db::PromptCategoriesLocalCompanion> lc;
        for (const auto &c : std::as_const(categories))
            lc << db::toLocalCompanion(c);
        QList<db::PromptEntriesLocalCompanion> lp;
        for (const auto &p : std::as_const(prompts))
            lp << db::toLocalCompanion(p);
        db::addUpsertStatements<db::PromptCategoriesLocalTable>(b, lc);
        db::addUpsertStatements<db::PromptEntriesLocalTable>(b, lp);
    } else {
        db::addUpsertStatements<db::PromptCategoriesTable>(b, categories);
        db::addUpsertStatements<db::PromptEntriesTable>(b, prompts);
    }
    runTask(db.run(std::move(b)));
    return ids;
}

// The same, written into a database file before the app opens it.
inline QStringList seedLargeLibrary(SyncDatabase &file, bool local, const QString &userId, int promptCount)
{
    // This AppDatabase lives only for the seeding; the SyncDatabase stays with the caller. The
    // database is opened here first because the tables must exist before the batch writes to them.
    db::AppDatabase seeding(file);
    runTask(seeding.ensureOpen());
    return seedLargeLibrary(seeding, local, userId, promptCount);
}

// The members are declared in the order they depend on each other. Even without close(),
// destruction runs backwards: providers first, then the settings, service and databases, and the
// temporary folder last, once nothing uses its files.
class StoreFixture {
public:
    // Long enough that the masked form in logs tells them apart.
    static inline const QString kUserA = QStringLiteral("user-aaaa-0000-0000-aaaa");
    static inline const QString kUserB = QStringLiteral("user-bbbb-0000-0000-bbbb");

    QTemporaryDir dir;
    std::unique_ptr<SyncDatabase> sync;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<PreferencesService> prefs;
    std::unique_ptr<PowerSyncService> service;
    FakeSettings settings;
    std::unique_ptr<CategoriesProvider> categories;
    std::unique_ptr<PromptsProvider> prompts;

    void open()
    {
        // Shared by all fixtures in the process and raised on each call, so a reopened fixture
        // gets new database and preferences files and finds no rows or settings from the test
        // before.
        static int files = 0;
        ++files;
        sync = SyncDatabase::create(dir.filePath(QStringLiteral("store%1.db").arg(files)),
                                    logging::logger(QStringLiteral("PowerSync")));
        db = std::make_unique<db::AppDatabase>(*sync);
        runTask(db->ensureOpen());
        prefs = std::make_unique<PreferencesService>(dir.filePath(QStringLiteral("prefs%1.json").arg(files)));
        service = std::make_unique<PowerSyncService>(*sync, *prefs);
    }
    void close()
    {
        // The reverse of the order of creation: the providers were built on the service,
        // preferences and database, and the database on the sync layer, so each goes before what
        // it refers to.
        prompts.reset();
        categories.reset();
        service.reset();
        prefs.reset();
        db.reset();
        sync.reset();
    }
    // Signed in as the user with sync on.
    void signIn(const QString &userId)
    {
        // The user id is stored before either switch is turned, so that code reacting to the
        // switches can already read it.
        prefs->setString(QStringLiteral("active_user_id"), userId);
        service->setSyncAllowed(true);
        service->setSignedIn(true);
    }
    void startProviders()
    {
        categories = std::make_unique<CategoriesProvider>(*prefs, *db, *service, settings);
        prompts = std::make_unique<PromptsProvider>(*prefs, *db, *service, settings);
        // A failed QVERIFY returns from this helper and marks the test as failed, but the calling
        // test function goes on with its next line.
        QVERIFY(waitLoaded());
    }
    bool waitLoaded()
    {
        return QTest::qWaitFor([&] { return categories->state().loaded && prompts->state().loaded; }, kWaitMs);
    }
    // The condition is tried only on a loaded state, so `pred` need not deal with a list that is
    // still loading. Returns false when the time runs out, so callers should check the result.
    template <class Pred>
    bool waitPrompts(Pred pred)
    {
        return QTest::qWaitFor([&] { return prompts->state().loaded && pred(prompts->state()); }, kWaitMs);
    }
    template <class Pred>
    bool waitCategories(Pred pred)
    {
        return QTest::qWaitFor([&] { return categories->state().loaded && pred(categories->state()); }, kWaitMs);
    }
    // Local rows are seeded with this id as their user id, where synced rows carry an account's.
    QString deviceId() { return getOrCreateDeviceId(*prefs); }

    // Seeds rows as they would arrive, with the given user, order and times.
    void seedPrompt(bool local, const QString &userId, const QString &id, double sortOrder,
                    const QString &categoryId = QStringLiteral("c1"), std::optional<DateTime> deletedAt = {},
                    const QString &originId = {}, std::optional<DateTime> updatedAt = {})
    {
        db::PromptEntriesCompanion c;
        c.id = id;
        c.userId = userId;
        c.originId = originId.isEmpty() ? id : originId;
        c.categoryId = categoryId;
        c.title = QStringLiteral("Title ") + id;
        c.prompt = QStringLiteral("Body ") + id;
        // An empty optional still sets the column, to null. A field that is not assigned at all is
        // left out of the write instead.
        c.deletedAt = deletedAt;
        c.sortOrder = sortOrder;
        c.lastModifiedBy = std::optional<QString>(QStringLiteral("seed"));
        // The one time is used for both timestamps, so a row seeded with `updatedAt` also counts
        // as created then.
        const DateTime t = updatedAt.value_or(DateTime::fromMillis(1738324800000, true));
        c = c.withTimestamps(t, t);
        db::Batch b;
        if (local)
            b.upsert<db::PromptEntriesLocalTable>(db::toLocalCompanion(c));
        else
            b.upsert<db::PromptEntriesTable>(c);
        runTask(db->run(std::move(b)));
    }
    void seedCategory(bool local, const QString &userId, const QString &id, double sortOrder,
                      std::optional<DateTime> deletedAt = {}, const QString &originId = {},
                      std::optional<DateTime> updatedAt = {})
    {
        db::PromptCategoriesCompanion c;
        c.id = id;
        c.userId = userId;
        // Without an origin the row is its own origin, as in seedPrompt().
        c.originId = originId.isEmpty() ? id : originId;
        c.name = QStringLiteral("Name ") + id;
        c.color = qint64(0x112233);
        c.icon = qint64(983627);
        c.deletedAt = deletedAt;
        c.sortOrder = sortOrder;
        const DateTime t = updatedAt.value_or(DateTime::fromMillis(1738324800000, true));
        c = c.withTimestamps(t, t);
        db::Batch b;
        if (local)
            b.upsert<db::PromptCategoriesLocalTable>(db::toLocalCompanion(c));
        else
            b.upsert<db::PromptCategoriesTable>(c);
        runTask(db->run(std::move(b)));
    }
    // A large library (::seedLargeLibrary) in this store.
    QStringList seedLargeLibrary(bool local, const QString &userId, int promptCount, int categoryCount = 12)
    {
        // The leading :: is needed: the plain name would find this member, not the free function.
        return ::seedLargeLibrary(*db, local, userId, promptCount, categoryCount);
    }
    static QString largeCategoryId(int i) { return largeLibraryCategoryId(i); }
    // `where` is inserted as SQL text, and its default of 1 is true for each row. Both texts go in
    // through one arg() call, so a percent sign followed by a digit in one is not taken for a
    // placeholder of the other.
    qint64 count(const QString &table, const QString &where = QStringLiteral("1"))
    {
        return db->select(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2").arg(table, where))
            .front()
            .at(0)
            .toInteger()
            .value();
    }
    SqlRow rowOf(const QString &table, const QString &id)
    {
        // A table name cannot be a bound parameter, so it is placed in the text in quotes, while
        // the id is bound.
        const SqlRows rows = db->select(QStringLiteral("SELECT * FROM \"%1\" WHERE id = ?").arg(table), {id});
        // Names the missing row in the failure instead of calling front() on an empty list.
        if (rows.isEmpty())
            throw AppException(QStringLiteral("no row ") + id + QStringLiteral(" in ") + table);
        return rows.front();
    }
    bool exists(const QString &table, const QString &id)
    {
        return !db->select(QStringLiteral("SELECT 1 FROM \"%1\" WHERE id = ?").arg(table), {id}).isEmpty();
    }
    // Writes still waiting for upload. Only the synced tables add to it, so a test can tell which
    // kind of table was written.
    qint64 crudCount() { return sync->uploadQueueStats().count; }
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
inline QStringList promptIds(const PromptListState &s)
{
    QStringList ids;
    for (const auto &p : s.prompts)
        ids << p.id;
    return ids;
}

inline QStringList categoryIds(const CategoryListState &s)
{
    QStringList ids;
    for (const auto &c : s.categories)
        ids << c.id;
    return ids;
}
