// The upload queue read as transactions and completed, with the local
// write-checkpoint marker, against the real sync core.
#include "core/log.h"
#include "sync/checkpointtarget.h"
#include "sync/crudtransactioncursor.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

namespace {
// One row of ps_crud as a test writes it; rows with the same txId belong to one local transaction,
// and data is the entry's JSON text.
struct QueueRow {
    qint64 id;
    qint64 txId;
    QString data;
};
using QueueRows = QList<QueueRow>;

// Both placeholders take the same value: put("a") has the id "a" and the title "T a".
QString put(const QString &id)
{
    return QStringLiteral(R"({"op":"PUT","type":"prompt_entries","id":"%1","data":{"title":"T %1"}})").arg(id);
}
} // namespace

// Has to stand at global scope, outside the unnamed namespace, because the macro specialises a Qt
// template.
Q_DECLARE_METATYPE(QueueRows)

class TestCrudQueue final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the database files, so every run of init, including one for each data row, starts
    // from a new file in the shared directory.
    int m_files = 0;
    std::unique_ptr<SyncDatabase> m_db;

    // Writes straight into the queue table instead of changing a synced table, so a test can
    // choose ids, leave gaps and store malformed data. The rows are captured by reference, which
    // holds because runTask returns only when the write is done.
    void fill(const QueueRows &rows)
    {
        std::function<void(SqliteConnection &)> write = [&rows](SqliteConnection &c) {
            for (const QueueRow &r : rows)
                c.execute(QStringLiteral("INSERT INTO ps_crud (id, tx_id, data) VALUES (?, ?, ?)"),
                          {r.id, r.txId, r.data});
        };
        runTask(m_db->pool().writeTransaction(std::move(write)));
    }

    // Asks the core for the write-checkpoint marker. The result is -1 if the answer holds no
    // integer, which keeps a missing marker apart from a real checkpoint such as 42.
    qint64 target()
    {
        qint64 value = -1;
        std::function<void(SqliteConnection &)> read = [&value](SqliteConnection &c) {
            value = c.queryOne(QStringLiteral("SELECT powersync_control('target_checkpoint_request_id', NULL)"))
                        ->at(0)
                        .toInteger()
                        .value_or(-1);
        };
        runTask(m_db->pool().writeTransaction(std::move(read)));
        return value;
    }

    QList<qint64> queuedIds()
    {
        QList<qint64> ids;
        for (const SqlRow &r : m_db->pool().read(QStringLiteral("SELECT id FROM ps_crud ORDER BY id")))
            ids << r.at(0).toInteger().value();
        return ids;
    }

private slots:
    void init()
    {
        m_db = SyncDatabase::create(m_dir.filePath(QStringLiteral("q%1.db").arg(++m_files)),
                                    logging::logger(QStringLiteral("PowerSync")));
        // The tests use the tables directly, so initialisation has to finish first.
        runTask(m_db->waitForInit());
    }

    // Runs after each test and each data row, so the database is closed before the next one opens
    // and before the directory is removed.
    void cleanup() { m_db.reset(); }

    void transactions_data()
    {
        QTest::addColumn<QueueRows>("rows");
        QTest::addColumn<QList<QList<qint64>>>("expected");
        QTest::newRow("empty queue") << QueueRows{} << QList<QList<qint64>>{};
        QTest::newRow("two local transactions")
            << QueueRows{{1, 5, put("a")}, {2, 5, put("b")}, {3, 6, put("c")}} << QList<QList<qint64>>{{1, 2}, {3}};
        // All three rows have transaction 5, but id 3 is missing, so the group ends at 2 and id 4
        // stands alone: a transaction needs consecutive ids as well as an equal tx_id.
        QTest::newRow("a gap starts a new transaction")
            << QueueRows{{1, 5, put("a")}, {2, 5, put("b")}, {4, 5, put("c")}} << QList<QList<qint64>>{{1, 2}, {4}};
    }

    void transactions()
    {
        QFETCH(QueueRows, rows);
        QFETCH(QList<QList<qint64>>, expected);
        fill(rows);
        CrudTransactionCursor cursor = crudTransactions(*m_db);
        QList<QList<qint64>> got;
        // The cursor ends the loop by returning an empty optional.
        while (const auto tx = cursor.next()) {
            QList<qint64> ids;
            for (const CrudEntry &e : tx->entries())
                ids << e.opId();
            QCOMPARE(tx->transactionId(), tx->entries().last().transactionId());
            got << ids;
        }
        QCOMPARE(got, expected);
        // Reading doesn't consume the queue: after the cursor has passed every row, a new read
        // still finds the first transaction, unless there were no rows at all.
        QCOMPARE(nextCrudTransaction(*m_db).has_value(), !expected.isEmpty());
    }

    // Completing the first transaction removes only its entries; the marker
    // waits for a checkpoint while newer changes are queued, and takes the
    // checkpoint once the queue is empty.
    void completion()
    {
        fill({{1, 5, put("a")}, {2, 5, put("b")}, {3, 6, put("c")}});
        CrudTransactionCursor cursor = crudTransactions(*m_db);
        // Both are read before either is completed, so the second must stay usable after the first
        // one's rows are gone.
        const auto first = cursor.next();
        const auto second = cursor.next();
        // Removes ids 1 and 2. Id 3 is still queued, so checkpoint 41 isn't taken and the marker
        // keeps waiting.
        runTask(first->complete(QStringLiteral("41")));
        QCOMPARE(queuedIds(), QList<qint64>{3});
        QCOMPARE(target(), CheckpointTarget::kAwaitingCheckpoint);
        // This empties the queue, so the marker becomes 42.
        runTask(second->complete(QStringLiteral("42")));
        QCOMPARE(queuedIds(), QList<qint64>{});
        QCOMPARE(target(), 42);
        fill({{4, 7, put("d")}});
        // Completed without a checkpoint: the queue is empty again, yet the marker goes from 42
        // back to waiting, as there is no number to take.
        runTask(nextCrudTransaction(*m_db)->complete());
        QCOMPARE(target(), CheckpointTarget::kAwaitingCheckpoint);
    }

    // A real local write goes through the core's triggers.
    void localWriteBecomesAnEntry()
    {
        // Both statements run in one write transaction, which is why the queue shows one
        // transaction with two entries and not two transactions.
        std::function<void(SqliteConnection &)> write = [](SqliteConnection &c) {
            c.execute(QStringLiteral("INSERT INTO prompt_entries (id, title) VALUES ('p1', 'Hello')"));
            c.execute(QStringLiteral("UPDATE prompt_entries SET title = 'Hi' WHERE id = 'p1'"));
        };
        runTask(m_db->pool().writeTransaction(std::move(write)));
        const auto tx = nextCrudTransaction(*m_db);
        QVERIFY(tx);
        QCOMPARE(tx->entries().size(), 2);
        const CrudEntry &put = tx->entries().at(0);
        QCOMPARE(put.op(), UpdateType::put);
        QCOMPARE(put.table(), QStringLiteral("prompt_entries"));
        QCOMPARE(put.id(), QStringLiteral("p1"));
        QCOMPARE(put.opData()->value("title").toString(), QStringLiteral("Hello"));
        QCOMPARE(tx->entries().at(1).op(), UpdateType::patch);
        // The transaction id is printed before the entry id, the reverse of the order the
        // CrudEntry constructor takes them in.
        QCOMPARE(put.toString(), QStringLiteral("CrudEntry<%1/%2 PUT prompt_entries/p1 {\"title\":\"Hello\"}>")
                                     .arg(put.transactionId())
                                     .arg(put.opId()));
        QVERIFY(tx->toString().startsWith(QStringLiteral("CrudTransaction<%1, [CrudEntry<").arg(tx->transactionId())));
        // The local write alone sets the marker to waiting; nothing has been completed here.
        QCOMPARE(target(), CheckpointTarget::kAwaitingCheckpoint);
    }

    void malformedRows_data()
    {
        QTest::addColumn<QString>("data");
        // Operation names are matched by case: "PUT" is accepted in the other tests, "put" is
        // refused.
        QTest::newRow("lower-case op") << R"({"op":"put","type":"t","id":"1"})";
        QTest::newRow("unknown op") << R"({"op":"UPSERT","type":"t","id":"1"})";
        QTest::newRow("no type") << R"({"op":"PUT","id":"1"})";
        // A numeric id is refused, not converted to text.
        QTest::newRow("id not a text") << R"({"op":"PUT","type":"t","id":1})";
        QTest::newRow("data not an object") << R"({"op":"PUT","type":"t","id":"1","data":[1]})";
        QTest::newRow("not JSON") << "PUT t 1";
    }

    void malformedRows()
    {
        QFETCH(QString, data);
        fill({{1, 1, data}});
        // The entry is parsed while the transaction is read, so the exception comes from the read
        // itself, and every kind of damage gives the same opening words.
        QVERIFY(thrownMessage([&] { nextCrudTransaction(*m_db); }).startsWith("Invalid upload queue entry"));
    }

    void entryEqualityIgnoresMetadataAndOldValues()
    {
        const QJsonObject data{{"title", "x"}};
        // The entries a and b differ in metadata and old values only and must be equal; c has
        // other data and must not be.
        const CrudEntry a(1, 2, UpdateType::patch, "t", "r", QStringLiteral("m1"), data, QJsonObject{{"title", "w"}});
        const CrudEntry b(1, 2, UpdateType::patch, "t", "r", std::nullopt, data, std::nullopt);
        const CrudEntry c(1, 2, UpdateType::patch, "t", "r", std::nullopt, QJsonObject{{"title", "y"}}, std::nullopt);
        QVERIFY(a == b);
        QVERIFY(!(a == c));
        QCOMPARE(a.toJson().value("op").toString(), QStringLiteral("PATCH"));
        QCOMPARE(a.toJson().value("op_id").toInteger(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCrudQueue)
#include "tst_crudqueue.moc"
