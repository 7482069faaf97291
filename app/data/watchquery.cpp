/*
 * Runs one SELECT and tells its result again after commits, reading it in one piece, in pages
 * spread over turns of the event loop, or by the changed ids alone. start() opens the database and
 * queues run(), which picks the first page, a paged reread or a whole read; onCommitted() goes
 * back to run() or does the keyed read itself. The page readers share m_lastRead as their cursor
 * and m_generation as a ticket, so a queued turn with an older number reads nothing. Listeners can
 * run inside a signal, so a stop or a new read may have happened once an emit returns.
 */
#include "watchquery.h"

#include "core/coro.h"
#include "core/errors.h"
#include "data/appdatabase.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace db {

namespace {

// Ids as one JSON array of texts, for "IN (SELECT value FROM json_each(?))".
QString idsParam(const QSet<QString> &ids)
{
    // The ids travel as one bound parameter however many there are, so the statement text stays
    // the same for any count.
    QJsonArray list;
    for (const QString &id : ids)
        list.append(id);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace

WatchQuery::WatchQuery(AppDatabase *db, QString sql, SqlParams params, QSet<QString> tables, QObject *parent)
    : QObject(parent), m_db(db), m_sql(std::move(sql)), m_params(std::move(params)), m_tables(std::move(tables))
{
    connect(db, &AppDatabase::changesCommitted, this, &WatchQuery::onCommitted);
}

void WatchQuery::setKeyedReread(QString sql, SqlParams params)
{
    m_keyedSql = std::move(sql);
    m_keyedParams = std::move(params);
}

void WatchQuery::setPaging(PagedRead paging) { m_paged = std::move(paging); }

// Appends the cursor's values in keyColumns' order. It needs paging to be set and m_lastRead to be
// filled, so the first page of a read binds its params without it.
SqlParams WatchQuery::keyParams(const SqlParams &before) const
{
    SqlParams params = before;
    for (const QString &column : std::as_const(m_paged->keyColumns))
        params.append(m_lastRead.value(column));
    return params;
}

void WatchQuery::onCommitted(const TableChanges &changes)
{
    if (!m_active || !changes.tables.intersects(m_tables))
        return;
    // The rows read again so far may be older than this commit.
    if (m_rereading)
        return run();
    // Changed rows alone make sense only to a listener that already holds a whole result or the
    // first rows of one; before that, the commit leads to a full run.
    const bool keyed = !m_keyedSql.isEmpty() && (m_delivered || m_paging);
    if (!keyed || !m_db || !m_db->isOpen())
        return run();
    QSet<QString> keys;
    for (const QString &table : m_tables) {
        if (!changes.tables.contains(table))
            continue;
        const QSet<QString> *ids = changes.rowIdsOf(table);
        // One touched table without ids leaves the set of keys incomplete, so nothing less than a
        // new run will do.
        if (!ids)
            return run();
        keys.unite(*ids);
    }
    ++m_runs;
    // While paging, the keys go between the query's own params and the cursor: params u, changed
    // id a and a last row with key values 3 and x bind as u, ["a"], 3, x.
    SqlParams params = m_paging ? m_paged->params : m_keyedParams;
    params.append(idsParam(keys));
    if (m_paging)
        params = keyParams(params);
    SqlRows rows;
    SqlRows screenRows;
    QSet<QString> screenKeys;
    // Rows shown ahead of their page may lie beyond the cursor, where the paged statement does not
    // reach, so they are read with the keyed statement that has no such bound.
    if (m_paging)
        screenKeys = keys & m_screenIds;
    // Both reads finish before either signal goes out, so a failure in the second one tells
    // failed() alone and not half of a change.
    try {
        rows = m_db->select(m_paging ? m_paged->keyedReadSql : m_keyedSql, params);
        if (!screenKeys.isEmpty())
            screenRows = m_db->select(m_keyedSql, m_keyedParams + SqlParams{idsParam(screenKeys)});
    } catch (...) {
        emit failed(describeCurrentException());
        return;
    }
    if (!screenKeys.isEmpty()) {
        const QPointer<WatchQuery> self(this);
        emit screenRowsChanged(screenRows, screenKeys);
        if (!self)
            return;
    }
    emit rowsChanged(rows, keys);
}

void WatchQuery::start()
{
    if (m_active)
        return;
    m_active = true;
    detachTask(QStringLiteral("WatchQuery.open"), openAndRun(this));
}

QCoro::Task<void> WatchQuery::openAndRun(QPointer<WatchQuery> self)
{
    try {
        // The query is used directly only up to the wait. After co_await it may have been
        // destroyed, which is why each later use tests self.
        auto open = self->m_db->ensureOpen();
        co_await std::move(open);
    } catch (...) {
        if (self)
            emit self->failed(describeCurrentException());
        co_return;
    }
    // The first result comes from the event loop even when the database is
    // already open, so a caller is never re-entered from start().
    if (self)
        QMetaObject::invokeMethod(self, [self] {
            // stop() may have been called between the queueing and this turn.
            if (self && self->m_active)
                self->run();
        }, Qt::QueuedConnection);
}

// Clears the reading state so that the next start() begins with a first read, and raises the
// generation so that page turns already queued do nothing. A hold set by setPagesHeld() stays in
// force.
void WatchQuery::stop()
{
    m_active = false;
    m_delivered = false;
    m_paging = false;
    m_rereading = false;
    m_readAgain.clear();
    m_pagesWaiting = false;
    m_screenIds.clear();
    ++m_generation;
}

void WatchQuery::run()
{
    if (!m_db || !m_db->isOpen())
        return;
    // Until a whole result has gone out, a run begins at the first page, also when a commit cuts
    // into the paging.
    if (m_paged && !m_delivered)
        return runFirstPage();
    // With pageRows 200, a last result of 200 rows is read in one piece and one of 201 in pages. A
    // fresh reread sets the counter to 0; commits that interrupt it raise it to 1, 2 and 3, and
    // the next one falls through to the single read below, so steady commits cannot put off the
    // result forever.
    if (m_paged && m_wholeSize > m_paged->pageRows && (!m_rereading || m_rereadRestarts < kRereadRestarts)) {
        m_rereadRestarts = m_rereading ? m_rereadRestarts + 1 : 0;
        return readAgainInPages();
    }
    ++m_runs;
    ++m_generation;
    m_rereading = false;
    m_readAgain.clear();
    SqlRows rows;
    try {
        rows = m_db->select(m_sql, m_params);
    } catch (...) {
        emit failed(describeCurrentException());
        return;
    }
    m_delivered = true;
    m_wholeSize = rows.size();
    emit updated(rows);
}

void WatchQuery::readAgainInPages()
{
    ++m_runs;
    const int generation = ++m_generation;
    m_rereading = true;
    m_readAgain.clear();
    m_readAgain.reserve(m_wholeSize);
    // The pages follow between frames, not within this turn.
    QTimer::singleShot(0, this, [this, generation] { readNextPageAgain(generation, true); });
}

void WatchQuery::readNextPageAgain(int generation, bool first)
{
    constexpr qint64 kTurnBudgetMs = 8;
    QElapsedTimer turn;
    turn.start();
    while (generation == m_generation && m_active && m_rereading && m_db && m_db->isOpen()) {
        SqlParams params = first ? m_paged->params : keyParams(m_paged->params);
        params.append(qint64(m_paged->pageRows));
        SqlRows rows;
        try {
            rows = m_db->select(first ? m_paged->firstSql : m_paged->pageSql, params);
        } catch (...) {
            m_rereading = false;
            m_readAgain.clear();
            emit failed(describeCurrentException());
            return;
        }
        // Clearing first here makes the next round use pageSql with the cursor, while firstPage
        // keeps the old value for the signal.
        const bool firstPage = std::exchange(first, false);
        // A short page ends the reading. 400 rows in pages of 200 give two full pages and then an
        // empty one, so the cursor moves only on a full page: an empty one has no last row to
        // take.
        const bool last = rows.size() < m_paged->pageRows;
        if (!last)
            m_lastRead = rows.constLast();
        m_readAgain.append(rows);
        const QPointer<WatchQuery> self(this);
        emit pageReadAgain(rows, firstPage);
        if (!self || generation != m_generation || !m_rereading)
            return;
        if (last) {
            m_rereading = false;
            m_rereadRestarts = 0;
            // Moved out of the member before the signal, since a listener that causes another run
            // clears m_readAgain.
            const SqlRows whole = std::exchange(m_readAgain, {});
            m_wholeSize = whole.size();
            m_db->releaseReadCaches();
            m_deliveringReadAgain = true;
            emit updated(whole);
            if (self)
                m_deliveringReadAgain = false;
            return;
        }
        // The time is tested after a page, so a turn can pass the budget by the length of its last
        // page.
        if (turn.elapsed() >= kTurnBudgetMs) {
            QTimer::singleShot(0, this, [this, generation] { readNextPageAgain(generation, false); });
            return;
        }
    }
}

void WatchQuery::runFirstPage()
{
    ++m_runs;
    const int generation = ++m_generation;
    m_paging = false;
    SqlParams params = m_paged->params;
    params.append(qint64(m_paged->firstRows));
    SqlRows rows;
    try {
        rows = m_db->select(m_paged->firstSql, params);
    } catch (...) {
        emit failed(describeCurrentException());
        return;
    }
    m_wholeSize = rows.size();
    // Fewer rows than the limit means the result is already complete, so no pages follow. Exactly
    // firstRows rows still start the paging, and the page after them may be empty.
    if (rows.size() < m_paged->firstRows) {
        m_delivered = true;
        emit updated(rows);
        return;
    }
    SqlRows screenRows;
    m_screenIds.clear();
    if (!m_paged->screenSql.isEmpty()) {
        try {
            const SqlRows screen = m_db->select(m_paged->screenSql, params);
            QSet<QString> read;
            read.reserve(rows.size());
            for (const SqlRow &row : std::as_const(rows))
                read.insert(row.value(u"id").toText());
            for (const SqlRow &row : screen)
                if (!read.contains(row.value(u"id").toText())) {
                    screenRows.append(row);
                    m_screenIds.insert(row.value(u"id").toText());
                }
        } catch (...) {
            // The screen shows the first rows alone: the pages still bring the rest and tell of their own
            // failures (a failure told here, before the pages begin, would end the reading for the listener).
            screenRows.clear();
            m_screenIds.clear();
        }
    }
    // Set together with the cursor before the signal, so that a commit from here on can be
    // answered with a keyed read up to this row.
    m_paging = true;
    m_lastRead = rows.constLast();
    const QPointer<WatchQuery> self(this);
    emit firstRowsRead(rows, screenRows);
    if (!self || generation != m_generation)
        return;
    if (m_pagesHeld) {
        m_pagesWaiting = true;
        return;
    }
    // The pages follow between frames, not within this turn.
    QTimer::singleShot(0, this, [this, generation] { readNextPage(generation); });
}

void WatchQuery::setPagesHeld(bool held)
{
    m_pagesHeld = held;
    // A new hold leaves the waiting mark alone. Ending the hold clears it, so a second call with
    // false queues no second chain of pages.
    if (held || !std::exchange(m_pagesWaiting, false) || !m_paging)
        return;
    QTimer::singleShot(0, this, [this, generation = m_generation] { readNextPage(generation); });
}

void WatchQuery::readNextPage(int generation)
{
    // Pages are read until a turn has taken this long, then the event loop draws a frame.
    constexpr qint64 kTurnBudgetMs = 8;
    QElapsedTimer turn;
    turn.start();
    while (generation == m_generation && m_active && m_paging && m_db && m_db->isOpen()) {
        SqlParams params = keyParams(m_paged->params);
        params.append(qint64(m_paged->pageRows));
        SqlRows rows;
        try {
            rows = m_db->select(m_paged->pageSql, params);
        } catch (...) {
            m_paging = false;
            emit failed(describeCurrentException());
            return;
        }
        const bool last = rows.size() < m_paged->pageRows;
        // Adds to the count begun by the first rows; run() later uses the sum to decide whether a
        // reread goes in pages.
        m_wholeSize += rows.size();
        if (last) {
            // The state changes before the signal, so a listener of the last page already sees the
            // paging as over.
            m_paging = false;
            m_delivered = true;
            m_screenIds.clear();
            // The list holds its rows now; the pages read for it need not stay cached.
            m_db->releaseReadCaches();
        } else {
            m_lastRead = rows.constLast();
        }
        emit pageRead(rows, last);
        if (last)
            return;
        if (turn.elapsed() >= kTurnBudgetMs) {
            QTimer::singleShot(0, this, [this, generation] { readNextPage(generation); });
            return;
        }
    }
}

} // namespace db
