/*
 * Tests how a status report from the core becomes the status the app sees. JSON is parsed into a
 * core status, applied to a mutable status and turned into the final one; the connection manager
 * then merges each new status with what it already knows and announces changes. The tests also
 * cover time units, malformed reports and the printed forms, and need no database.
 */
#include "sync/syncconnectionmanager.h"
#include "sync/syncstatus.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// Text that is not valid JSON gives an empty object, so a typo in a literal shows up as missing
// fields.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }
DateTime at(qint64 ms) { return DateTime::fromMillis(ms, false); }
} // namespace

class TestSyncStatus final : public QObject {
    Q_OBJECT
private slots:
    void parsesTheCoreReport()
    {
        const CoreSyncStatus s = coreSyncStatusFromJson(json(R"({"connected":true,"connecting":false,
            "priority_status":[{"priority":2147483647,"has_synced":true,"last_synced_at":1738326896}],
            "downloading":{"buckets":{"a":{"priority":3,"at_last":10,"since_last":5,"target_count":30},
                                      "b":{"priority":3,"at_last":0,"since_last":0,"target_count":4}}},
            "streams":[]})"));
        QVERIFY(s.connected);
        // A bucket's total is target_count minus at_last: (30 - 10) + (4 - 0) = 24. What is done
        // is the sum of since_last, 5 + 0 = 5.
        QCOMPARE(s.downloading->totalOperations(), 24);
        QCOMPARE(s.downloading->downloadedOperations(), 5);
        QCOMPARE(s.downloading->toString(), QStringLiteral("for total: 5 / 24"));
        MutableSyncStatus m;
        applyCoreSyncStatus(m, s);
        QVERIFY(m.downloading);
        // The report gives seconds and the date counts milliseconds, hence the factor of 1000.
        QCOMPARE(m.lastSyncedAt->millisSinceEpoch(), 1738326896000);
        QCOMPARE(toSyncStatus(m, true).hasSynced, std::optional<bool>(true));
        // With false as the second argument the flag stays unset, even though the same status has
        // a sync time.
        QCOMPARE(toSyncStatus(m, false).hasSynced, std::optional<bool>());
    }

    void timeUnits_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::newRow("seconds") << qint64(1738326896);
        QTest::newRow("milliseconds") << qint64(1738326896000);
        QTest::newRow("microseconds") << qint64(1738326896000000);
    }
    // Cores report the sync time in different units; all give the same date.
    void timeUnits()
    {
        QFETCH(qint64, value);
        // The function gets only the number, so it must tell the unit from its size.
        QCOMPARE(coreTimestampToLocal(value).millisSinceEpoch(), 1738326896000);
    }

    void rejectsBadReports_data()
    {
        // The texts are all valid JSON, so the exception has to come from the field checks: a
        // missing flag, a flag of the wrong type, and a bucket without its counters.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no connected") << QByteArray(R"({"connecting":false,"priority_status":[],"streams":[]})");
        QTest::newRow("text flag") << QByteArray(R"({"connected":"yes","connecting":false,"priority_status":[],"streams":[]})");
        QTest::newRow("bucket without count") << QByteArray(
            R"({"connected":false,"connecting":false,"priority_status":[],"streams":[],"downloading":{"buckets":{"a":{"priority":1}}}})");
    }
    void rejectsBadReports()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(AppException, coreSyncStatusFromJson(QJsonDocument::fromJson(text).object()));
    }

    // An unset field in a new status means "not known" and keeps the old value, while a set one
    // replaces it. The steps build on each other, as the manager carries its status along.
    void mergeKeepsWhatTheWorkerDoesNotKnow()
    {
        SyncConnectionManager manager;
        QSignalSpy spy(&manager, &SyncConnectionManager::statusChanged);
        SyncStatus synced;
        synced.connected = true;
        synced.lastSyncedAt = at(1000);
        synced.hasSynced = false; // a sync time wins over a false flag
        manager.setSyncStatus(synced);
        QCOMPARE(manager.currentStatus().hasSynced, std::optional<bool>(true));

        SyncStatus later; // offline, no time, flag unknown
        manager.setSyncStatus(later);
        QCOMPARE(manager.currentStatus().lastSyncedAt, std::optional<DateTime>(at(1000)));
        QCOMPARE(manager.currentStatus().hasSynced, std::optional<bool>(true));
        // Going offline changed the status, so the second call was announced too.
        QCOMPARE(spy.count(), 2);

        manager.setSyncStatus(later); // unchanged: announced once
        QCOMPARE(spy.count(), 2);
        SyncStatus failed = later;
        // Errors are compared as objects, not by message: two separate "boom" errors are two
        // changes, which takes the count from 2 to 4.
        failed.downloadError = std::make_shared<AppException>(QStringLiteral("boom"));
        manager.setSyncStatus(failed);
        SyncStatus failedAgain = later;
        failedAgain.downloadError = std::make_shared<AppException>(QStringLiteral("boom"));
        manager.setSyncStatus(failedAgain); // another error object is news
        QCOMPARE(spy.count(), 4);

        SyncStatus cleared; // after clearing synced data
        // An explicit false replaces the known true, unlike an unset flag. The old sync time is
        // kept but doesn't override it; only a time in the incoming status does that.
        cleared.hasSynced = false;
        manager.setSyncStatus(cleared);
        QCOMPARE(manager.currentStatus().hasSynced, std::optional<bool>(false));
        QCOMPARE(manager.currentStatus().lastSyncedAt, std::optional<DateTime>(at(1000)));
    }

    void printing()
    {
        // Sizes are divided by 1024 and shown with one decimal: 1536 / 1024 = 1.5.
        QCOMPARE((UploadQueueStats{3, 1536}).toString(), QStringLiteral("UploadQueueStats<count: 3 size: 1.5kB>"));
        QCOMPARE((UploadQueueStats{0, 0}).toString(), QStringLiteral("UploadQueueStats<count: 0 size: 0.0kB>"));
        SyncStatus s;
        // While connecting, the word takes the place of the connected flag; unset values print as
        // null.
        s.connecting = true;
        QCOMPARE(s.toString(), QStringLiteral("SyncStatus<connected: connecting downloading: false (progress: null) "
                                              "uploading: false lastSyncedAt: null hasSynced: null error: null>"));
    }
};

QTEST_GUILESS_MAIN(TestSyncStatus)
#include "tst_syncstatus.moc"
