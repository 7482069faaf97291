/*
 * Gives a test a temporary directory holding a preferences file and a sync database, with short
 * helpers to insert and read rows. The constructor waits until the database is ready, so the
 * helpers work at once. Inserts pass through exec() and write(), which finishes its transaction
 * before returning, so a later text() or column() sees the rows.
 */
#pragma once
// A database file opened with the sync core and a preferences file, and
// short ways to write library rows into it, for the local staging tests.

#include "core/log.h"
#include "core/preferencesservice.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <memory>

struct StagingFixture {
    // Declared first and so destroyed last: the database and preferences are gone before the
    // directory is deleted.
    QTemporaryDir dir;
    std::unique_ptr<PreferencesService> prefs;
    std::unique_ptr<SyncDatabase> db;
    QString deviceId;

    explicit StagingFixture(const QString &name = QStringLiteral("staging"))
    {
        prefs = std::make_unique<PreferencesService>(dir.filePath(name + QStringLiteral(".json")));
        db = SyncDatabase::create(dir.filePath(name + QStringLiteral(".db")), logging::logger("PowerSync"));
        runTask(db->waitForInit());
        deviceId = getOrCreateDeviceId(*prefs);
    }

    void write(const std::function<void(SqliteConnection &)> &fn) { runTask(db->pool().writeTransaction(fn)); }
    void exec(const QString &sql, const SqlParams &params = {})
    {
        write([&](SqliteConnection &c) { c.execute(sql, params); });
    }

    struct Row {
        // The update time comes before the creation time here, but the inserts below list them the
        // other way round. The text is not a parameter; a test sets it on the finished Row.
        Row(QString id, QString origin, QString updated = QStringLiteral("2025-01-01T00:00:00.000Z"), double sort = 0,
            SqlValue deleted = {}, QString created = QStringLiteral("2025-01-01T00:00:00.000Z"),
            QString category = QStringLiteral("c1"))
            : id(std::move(id)), origin(std::move(origin)), updated(std::move(updated)), sort(sort),
              deleted(std::move(deleted)), created(std::move(created)), category(std::move(category))
        {}
        QString id;
        QString origin;
        QString updated;
        double sort;
        SqlValue deleted;
        QString created;
        QString category;                      // prompts only
        QString text = QStringLiteral("text"); // a prompt's title, a category's name
    };

    void category(const QString &table, const QString &userId, const Row &r)
    {
        // A table name cannot be a bound parameter, so it is joined into the SQL and must be a
        // plain name chosen by the test. An empty origin is stored as a default SqlValue, not as
        // an empty string.
        exec(QStringLiteral("INSERT INTO ") + table
                 + QStringLiteral(" (id, user_id, origin_id, name, color, icon, created_at, updated_at, deleted_at, "
                                  "sort_order, last_modified_by) VALUES (?, ?, ?, ?, 4280391411, 58136, ?, ?, ?, ?, "
                                  "'someone')"),
             {r.id, userId, r.origin.isEmpty() ? SqlValue() : SqlValue(r.origin), r.text, r.created, r.updated,
              r.deleted, r.sort});
    }
    void prompt(const QString &table, const QString &userId, const Row &r)
    {
        // An empty category is handled like an empty origin. The text goes to the title; the
        // prompt itself is the same for each row.
        exec(QStringLiteral("INSERT INTO ") + table
                 + QStringLiteral(" (id, user_id, origin_id, category_id, title, prompt, created_at, updated_at, "
                                  "deleted_at, sort_order, last_modified_by) VALUES (?, ?, ?, ?, ?, 'body', ?, ?, ?, "
                                  "?, 'someone')"),
             {r.id, userId, r.origin.isEmpty() ? SqlValue() : SqlValue(r.origin),
              r.category.isEmpty() ? SqlValue() : SqlValue(r.category), r.text, r.created, r.updated, r.deleted,
              r.sort});
    }
    QString text(const QString &sql, const SqlParams &params = {})
    {
        const auto row = db->pool().readOne(sql, params);
        // The marker keeps "no row matched" apart from a row whose first column is empty.
        return row ? row->at(0).toText() : QStringLiteral("<none>");
    }
    QStringList column(const QString &sql, const SqlParams &params = {})
    {
        QStringList out;
        // Takes the first column only, in the order the query returns it, so a test that compares
        // lists needs an ORDER BY.
        for (const SqlRow &r : db->pool().read(sql, params))
            out << r.at(0).toText();
        return out;
    }
};
