#pragma once
// A query that runs once when started and again after every commit that
// touched one of its tables, delivering the whole result each time; or,
// given a keyed re-read, delivering after a commit that names the changed
// rows of its tables by id only those rows as they are now (rowsChanged:
// the keys that changed, and the rows among them the query still selects;
// a key without a row left the result). Commits without row ids, and the
// first run, still deliver the whole result.
//
// Given paging, the first run reads the first rows only (firstRowsRead),
// then the rest in pages on later turns of the event loop, each page the
// rows after the last one read (pageRead; the last page says so). While the
// pages come, a keyed re-read delivers only the changed rows up to the last
// one read: a row beyond it comes with its page, as it is then. A commit
// without row ids starts the reading over. Once the whole result has been
// read, a later run of a result of more than one page reads it again in
// pages on later turns, and delivers it whole once the last one is read
// (updated); a commit meanwhile starts that reading over, up to
// kRereadRestarts times in a row, and then the result is read in one piece.
// Given a screen read, the first rows come with the rows the screen shows
// first that are not among them (screenRows); their pages bring them later,
// as they are then. While the pages come, a commit that names one of those
// rows tells it as it is now (screenRowsChanged: a key without a row left
// the result), before rowsChanged.
// Each page read again is told as it comes (pageReadAgain; first: the
// reading began, and pages told before are void), so that a listener can
// take the rows in steps and, while deliversReadAgain(), take the whole
// result from them. Smaller results are read in one piece.

#include "sync/sqlvalue.h"
#include "sync/tablechanges.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

namespace db {

class AppDatabase;

// The statements of a paged read. Each takes its own params first; the key
// columns of the last row read are bound after them in keyColumns' order
// (one column may come more than once).
struct PagedRead {
    int firstRows = 0;
    int pageRows = 0;
    // The query's own statement with a row limit: params, then the limit.
    QString firstSql;
    // The rows after the last one read: params, key values, then the limit.
    QString pageSql;
    // The keyed re-read narrowed to the rows up to the last one read:
    // params, the ids as one JSON array, then key values.
    QString keyedReadSql;
    SqlParams params;
    QStringList keyColumns;
    // For a list shown in groups (prompts by category): the rows its screen shows first, which need not be
    // its first rows in list order: params, then the limit. Empty when the first rows are the screen's.
    QString screenSql;
};

class WatchQuery : public QObject {
    Q_OBJECT
public:
    WatchQuery(AppDatabase *db, QString sql, SqlParams params, QSet<QString> tables, QObject *parent = nullptr);

    // Opens the database when needed and delivers the first result.
    void start();
    void stop();
    // The query narrowed to a set of ids: params first, then the ids as
    // one JSON array of texts (for "... IN (SELECT value FROM json_each(?))").
    void setKeyedReread(QString sql, SqlParams params);
    // Reads the first result in pages (see above); pageRows and firstRows above 0.
    void setPaging(PagedRead paging);
    const std::optional<PagedRead> &paging() const { return m_paged; }
    // Pages of the first result are still to come.
    bool isPaging() const { return m_paging; }
    // Held, the pages after the first rows wait until the hold ends (a read that starts over waits again).
    void setPagesHeld(bool held);
    bool pagesWaiting() const { return m_pagesWaiting; }
    // A whole result is being read again in pages.
    bool isReadingAgain() const { return m_rereading; }
    // The whole result updated() delivers now is the pages pageReadAgain told since its last first page.
    bool deliversReadAgain() const { return m_deliveringReadAgain; }
    static constexpr int kRereadRestarts = 3;
    bool isActive() const { return m_active; }
    const QSet<QString> &tables() const { return m_tables; }
    int runs() const { return m_runs; }

signals:
    void updated(const SqlRows &rows);
    void rowsChanged(const SqlRows &rows, const QSet<QString> &keys);
    // The first rows of a paged read, more to come; each later page follows
    // them in order, the last one with last set.
    void firstRowsRead(const SqlRows &rows, const SqlRows &screenRows);
    void pageRead(const SqlRows &rows, bool last);
    void screenRowsChanged(const SqlRows &rows, const QSet<QString> &keys);
    void pageReadAgain(const SqlRows &rows, bool first);
    void failed(const QString &error);

private:
    void run();
    void runFirstPage();
    void readNextPage(int generation);
    void readAgainInPages();
    void readNextPageAgain(int generation, bool first);
    SqlParams keyParams(const SqlParams &before) const;
    void onCommitted(const TableChanges &changes);
    static QCoro::Task<void> openAndRun(QPointer<WatchQuery> self);

    QPointer<AppDatabase> m_db;
    QString m_sql;
    SqlParams m_params;
    QSet<QString> m_tables;
    QString m_keyedSql;
    SqlParams m_keyedParams;
    bool m_delivered = false; // a whole result went out since the start
    std::optional<PagedRead> m_paged;
    bool m_paging = false;
    bool m_pagesHeld = false;
    // The first rows went out and the pages wait for the hold to end.
    bool m_pagesWaiting = false;
    // The last row read while paging: the next page starts after it.
    SqlRow m_lastRead;
    // The ids of the screen's rows told beside the first rows, while the pages come.
    QSet<QString> m_screenIds;
    // The rows of the last whole result (counted while paging), and the rows read again so far.
    qsizetype m_wholeSize = 0;
    bool m_rereading = false;
    SqlRows m_readAgain;
    bool m_deliveringReadAgain = false;
    int m_rereadRestarts = 0;
    // A new first page makes the pages of the read before it void.
    int m_generation = 0;
    bool m_active = false;
    int m_runs = 0;
};

} // namespace db
