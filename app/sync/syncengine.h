#pragma once
// The sync worker's engine. It keeps one streaming connection to the sync
// service and lets the sync core decide: every event (the connection opening
// or ending, each line received, a finished upload, a refreshed token) goes
// to powersync_control, and the engine carries out the instructions that
// come back. Beside it runs the upload loop, which sends queued local
// changes through the connector under the "crud" lock and then asks for a
// write checkpoint. A failed iteration or upload pass is retried after the
// retry delay for as long as the engine runs. Worker thread only.

#include "sync/abortcontroller.h"
#include "sync/powersynccredentials.h"
#include "sync/syncevent.h"
#include "sync/syncinstruction.h"
#include "sync/syncoptions.h"
#include "sync/syncstatusholder.h"
#include "sync/wakeup.h"

#include <QCoro/QCoroTask>

#include <QJsonObject>
#include <QList>
#include <QPair>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ConnectionPool;
class QNetworkAccessManager;
class RemoteMutex;
class SyncConnectorProxy;
class SyncStream;
class WorkerLogger;

class SyncEngine {
public:
    struct Parts {
        ConnectionPool *pool = nullptr;
        QNetworkAccessManager *network = nullptr;
        SyncConnectorProxy *connector = nullptr;
        RemoteMutex *syncLock = nullptr;
        RemoteMutex *crudLock = nullptr;
        const WorkerLogger *logger = nullptr;
        SyncOptions options;
        QString schemaJson;
        SyncStatusHolder::Publisher publishStatus;
    };
    using FatalHandler = std::function<void(std::shared_ptr<const AppException>)>;

    explicit SyncEngine(Parts parts);
    ~SyncEngine();

    // Starts the main loop without waiting for it; an error that escapes the
    // loop (the client id cannot be read, say) goes to onFatal.
    void start(FatalHandler onFatal);
    // The upload queue changed.
    void notifyUpdate();
    void setSubscriptions(QList<QPair<QString, QString>> subscriptions);

    // Shutdown, in three steps: ask the loop to stop; wait until it and any
    // upload pass have ended (nothing is posted to the core afterwards); wait
    // for background credential refreshes.
    void requestStop();
    QCoro::Task<void> waitStopped();
    QCoro::Task<void> waitBackground();
    void closeStatus() { m_status.close(); }

    bool isAborted() const { return m_abort->isAborted(); }
    const MutableSyncStatus &status() const { return m_status.current(); }

private:
    struct IterationEvents {
        std::deque<SyncEvent> local;
        Wakeup wake;
    };

    QCoro::Task<void> mainLoop(FatalHandler onFatal);
    QCoro::Task<bool> runIteration();
    QCoro::Task<bool> eventLoop(SyncStream *stream, std::shared_ptr<IterationEvents> events);
    QCoro::Task<std::optional<SyncEvent>> nextEvent(SyncStream *stream, std::shared_ptr<IterationEvents> events);
    QCoro::Task<QList<SyncInstruction>> control(QString verb, SqlValue payload);
    QCoro::Task<void> handleInstruction(SyncInstruction instruction);
    QCoro::Task<std::unique_ptr<SyncStream>> openStream(QJsonObject request);
    QString startPayload() const;
    QJsonArray subscriptionsJson() const;
    void postLocal(SyncEvent event);

    void triggerUpload();
    QCoro::Task<void> uploadLoop(std::shared_ptr<AsyncEvent> idle);
    QCoro::Task<void> uploadPass();
    QCoro::Task<void> writeCheckpointUpdate();
    QCoro::Task<QString> requestWriteCheckpoint();
    QCoro::Task<PowerSyncCredentials> requireCredentials();

    void prefetchInBackground();
    QCoro::Task<void> backgroundPrefetch();

    void updateStatus(const std::function<void(MutableSyncStatus &)> &change) { m_status.update(change); }

    Parts m_parts;
    SyncStatusHolder m_status;
    std::shared_ptr<AbortController> m_abort;
    bool m_started = false;
    QString m_clientId;
    QList<QPair<QString, QString>> m_subscriptions;
    // The local events of the running iteration; none between iterations.
    std::shared_ptr<IterationEvents> m_events;
    bool m_localEventsClosed = false;
    bool m_uploadRunning = false;
    bool m_uploadAgain = false;
    std::shared_ptr<AsyncEvent> m_uploadIdle;
    int m_background = 0;
    std::shared_ptr<AsyncEvent> m_backgroundIdle;
};

// The wait before the next upload attempt after failures in a row: the retry
// delay, doubling with each further failure up to five minutes.
inline constexpr std::chrono::milliseconds kMaxUploadRetryDelay{300000};
std::chrono::milliseconds uploadRetryDelay(std::chrono::milliseconds retryDelay, int failuresInARow);
