/*
 * Drives syncing as two loops that run side by side: a download loop that relays events to the
 * sync core, and an upload loop that empties the local queue. mainLoop() repeats runIteration()
 * under the sync lock; an iteration sends verbs to the core through control() and carries out the
 * instructions that come back. Uploads run under their own lock and report to the running
 * iteration through postLocal(). Both loops share the status and m_abort. To shut down, call
 * requestStop() first and then await waitStopped().
 */
#include "syncengine.h"

#include "core/coro.h"
#include "sync/checkpointtarget.h"
#include "sync/connectionpool.h"
#include "sync/remotemutex.h"
#include "sync/syncconnectorproxy.h"
#include "sync/syncerrors.h"
#include "sync/synchttp.h"
#include "sync/syncstream.h"
#include "sync/workerlogger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {
constexpr int kStatusOk = 200;
constexpr int kStatusUnauthorized = 401;

const QString kPreviouslyUploadedWarning = QStringLiteral(
    "Potentially previously uploaded CRUD entries are still present in the upload queue. \n"
    "                Make sure to handle uploads and complete CRUD transactions or batches by calling and awaiting "
    "their [.complete()] method.\n"
    "                The next upload iteration will be delayed.");

QString compactJson(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

SyncEngine::SyncEngine(Parts parts)
    : m_parts(std::move(parts)), m_status(m_parts.publishStatus), m_abort(std::make_shared<AbortController>())
{
}

SyncEngine::~SyncEngine() = default;

void SyncEngine::start(FatalHandler onFatal)
{
    // Set before the loop is launched, since requestStop() reads it to decide who marks the abort
    // as done.
    m_started = true;
    detachTask(QStringLiteral("SyncEngine.mainLoop"), mainLoop(std::move(onFatal)));
}

void SyncEngine::notifyUpdate()
{
    triggerUpload();
}

void SyncEngine::setSubscriptions(QList<QPair<QString, QString>> subscriptions)
{
    // The list is kept even when no iteration is running. The event is then dropped, but nothing
    // is lost, because startPayload() reads the same list when the next iteration starts.
    m_subscriptions = std::move(subscriptions);
    postLocal(SyncEvent::of(SyncEvent::Kind::updateSubscriptions));
}

void SyncEngine::requestStop()
{
    m_localEventsClosed = true;
    m_abort->requestAbort();
    // Without a main loop nobody else would call markDone(), and waitStopped() would wait forever.
    if (!m_started)
        m_abort->markDone();
}

// Waits for the main loop first and for a running upload second. It does not ask for the stop
// itself. Once aborted, triggerUpload() refuses new work, so no further upload loop can begin
// behind this wait.
QCoro::Task<void> SyncEngine::waitStopped()
{
    co_await m_abort->waitDone();
    if (m_uploadRunning) {
        // The local copy keeps the event alive during the wait, whatever happens to the member.
        auto idle = m_uploadIdle;
        co_await idle->wait();
    }
    updateStatus([](MutableSyncStatus &s) { s.uploading = false; });
}

QCoro::Task<void> SyncEngine::waitBackground()
{
    // Background prefetches are counted, not held as tasks; the one that brings the count to zero
    // sets this event.
    if (m_background > 0) {
        m_backgroundIdle = std::make_shared<AsyncEvent>();
        auto idle = m_backgroundIdle;
        co_await idle->wait();
    }
}

// ---- main loop and iterations ----

QCoro::Task<void> SyncEngine::mainLoop(FatalHandler onFatal)
{
    // Filled by failures outside the per-iteration try, such as a missing client id. A failed
    // iteration is reported in the status and retried, so it does not end up here.
    std::shared_ptr<const AppException> fatal;
    try {
        const auto row = m_parts.pool->readOne(QStringLiteral("SELECT powersync_client_id() as client_id"));
        if (!row)
            throw StateError(QStringLiteral("The sync core gave no client id"));
        m_clientId = row->value(u"client_id").toText();
        // Local changes may already be queued from an earlier run, so uploading starts without
        // waiting for a stream.
        triggerUpload();
        while (!m_abort->isAborted()) {
            bool restartAtOnce = false;
            std::shared_ptr<const AppException> error;
            try {
                // The lock covers one iteration and not the retry delay, so another holder of the
                // same lock can get its turn between two iterations.
                std::function<QCoro::Task<bool>()> work = [this] { return runIteration(); };
                auto locked = m_parts.syncLock->lock<bool>(std::move(work));
                restartAtOnce = co_await std::move(locked);
            } catch (...) {
                error = captureError(std::current_exception());
            }
            if (error) {
                // An abort makes pending work fail; errors of that kind are the expected end and
                // are neither logged nor shown in the status.
                if (m_abort->isAborted() && endsQuietlyWhenAborted(*error))
                    break;
                m_parts.logger->warning(QStringLiteral("Sync error: ") + describeSyncError(*error), error->toString());
                updateStatus([error](MutableSyncStatus &s) {
                    s.connected = false;
                    s.connecting = false;
                    s.downloading = false;
                    s.downloadProgress.reset();
                    s.downloadError = error;
                });
            }
            // An iteration that threw left restartAtOnce false, so errors wait out the retry
            // delay. An abort cuts the sleep short and the loop condition then ends the loop.
            if (!m_abort->isAborted() && !restartAtOnce) {
                auto wait = sleepUnlessAborted(m_parts.options.retryDelay, m_abort);
                co_await std::move(wait);
            }
        }
    } catch (...) {
        fatal = captureError(std::current_exception());
    }
    // Reached on both the normal and the fatal path, so waitStopped() is released either way. The
    // fatal handler comes last, when the loop has nothing left to do.
    m_abort->markDone();
    if (fatal && onFatal)
        onFatal(fatal);
}

QString SyncEngine::startPayload() const
{
    // Parsed so that the schema is embedded as a JSON object and not as a quoted string. Text that
    // does not parse gives an empty object.
    const QJsonObject schema = QJsonDocument::fromJson(m_parts.schemaJson.toUtf8()).object();
    const QJsonObject payload{{"app_metadata", QJsonObject{}},
                              {"parameters", QJsonObject{}},
                              {"schema", schema},
                              {"include_defaults", true},
                              {"active_streams", subscriptionsJson()}};
    return compactJson(payload);
}

QJsonArray SyncEngine::subscriptionsJson() const
{
    QJsonArray list;
    for (const auto &[name, parameters] : m_subscriptions) {
        const QJsonDocument params = QJsonDocument::fromJson(parameters.toUtf8());
        // Parameters count only when they are a JSON object: {"id":1} is passed on, while [1] or
        // an empty text becomes null.
        list.append(
            QJsonObject{{"name", name},
                        {"params", params.isObject() ? QJsonValue(params.object()) : QJsonValue(QJsonValue::Null)}});
    }
    return list;
}

// Runs one connection from the core's "start" to its "stop" and returns whether the next may begin
// without the retry delay. Failures are held in a variable instead of being handled in place,
// because C++ forbids co_await in a catch block and "stop" has to be awaited before the error goes
// on.
QCoro::Task<bool> SyncEngine::runIteration()
{
    m_parts.logger->info(QStringLiteral("Sync iteration started, driven by the sync core"));
    // Local events queue from the iteration's start, so that an upload that
    // ends while the stream opens still reaches the core.
    auto events = std::make_shared<IterationEvents>();
    m_events = events;
    // Detaches the queue on each way out, exceptions included. The comparison makes sure that a
    // queue belonging to a different iteration is left alone.
    struct ClearEvents {
        SyncEngine *engine;
        std::shared_ptr<IterationEvents> events;
        ~ClearEvents()
        {
            if (engine->m_events == events)
                engine->m_events.reset();
        }
    } clearEvents{this, events};

    // A failure of "start" itself leaves at once, without a "stop", as no stream has been
    // requested yet.
    auto starting = control(QStringLiteral("start"), startPayload());
    const QList<SyncInstruction> started = co_await std::move(starting);
    std::unique_ptr<SyncStream> stream;
    bool streamRequested = false;
    std::exception_ptr failure;
    try {
        for (const SyncInstruction &instruction : started) {
            if (instruction.kind == SyncInstruction::Kind::establishSyncStream) {
                // From here on the core counts this iteration as connecting:
                // it gets its "stop" however opening ends.
                streamRequested = true;
                auto opening = openStream(instruction.request);
                stream = co_await std::move(opening);
            } else if (instruction.kind == SyncInstruction::Kind::closeSyncStream) {
                m_parts.logger->info(QStringLiteral("Sync iteration ended, restart at once: false"));
                co_return false;
            } else {
                auto handling = handleInstruction(instruction);
                co_await std::move(handling);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The core asked for no stream, so there is nothing to stop; the iteration ends here, with the
    // held error if there is one.
    if (!streamRequested) {
        if (failure)
            std::rethrow_exception(failure);
        m_parts.logger->info(QStringLiteral("Sync iteration ended, restart at once: false"));
        co_return false;
    }
    bool restartAtOnce = false;
    if (!failure) {
        try {
            // The callback holds its own reference to the events, so it stays valid even if it
            // fires late. The stream itself stays owned here; the event loop merely borrows the
            // pointer.
            if (stream)
                stream->setWake([events] { events->wake.notify(); });
            auto looping = eventLoop(stream.get(), events);
            restartAtOnce = co_await std::move(looping);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The stream is closed before "stop" is sent, so no more lines can arrive for an iteration the
    // core is ending.
    stream.reset();
    try {
        auto stopping = control(QStringLiteral("stop"), SqlValue());
        const QList<SyncInstruction> stopped = co_await std::move(stopping);
        for (const SyncInstruction &instruction : stopped) {
            // The loop is over and the stream gone, so requests to open or close one have no
            // meaning now; status updates and log lines still count.
            if (instruction.kind == SyncInstruction::Kind::establishSyncStream
                || instruction.kind == SyncInstruction::Kind::closeSyncStream)
                continue;
            auto handling = handleInstruction(instruction);
            co_await std::move(handling);
        }
    } catch (...) {
        // The first failure is the cause worth reporting; one from stopping is kept only if
        // nothing failed before.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    m_parts.logger->info(QStringLiteral("Sync iteration ended, restart at once: ")
                         + (restartAtOnce ? QStringLiteral("true") : QStringLiteral("false")));
    co_return restartAtOnce;
}

QCoro::Task<std::optional<SyncEvent>> SyncEngine::nextEvent(SyncStream *stream, std::shared_ptr<IterationEvents> events)
{
    while (true) {
        // Without an answer (the abort came first) the stream has no events.
        if (!stream)
            co_return std::nullopt;
        // Local events go ahead of stream lines, so a steady download cannot hold back a finished
        // upload or a new token.
        if (!events->local.empty()) {
            SyncEvent next = std::move(events->local.front());
            events->local.pop_front();
            co_return next;
        }
        // Polled before the end is tested, so that events still buffered when the stream ends are
        // delivered.
        std::optional<SyncEvent> polled = stream->poll();
        if (polled)
            co_return polled;
        if (stream->atEnd())
            co_return std::nullopt;
        // Both postLocal() and the stream notify this event. After a wake-up all sources are
        // looked at again, since the notice does not tell which one has something.
        auto waiting = events->wake.wait();
        co_await std::move(waiting);
    }
}

QCoro::Task<bool> SyncEngine::eventLoop(SyncStream *stream, std::shared_ptr<IterationEvents> events)
{
    // The first line shows that the service is really answering. That is the moment to retry
    // uploads, because uploadPass() gives up when it fails while disconnected.
    bool firstLine = true;
    try {
        while (true) {
            auto taking = nextEvent(stream, events);
            std::optional<SyncEvent> event = co_await std::move(taking);
            // The abort is tested again after the wait; an event that arrives together with it is
            // dropped instead of being sent to the core.
            if (!event || m_abort->isAborted())
                co_return false;
            QString verb;
            // Stays NULL for the verbs that carry no data, such as completed_upload.
            SqlValue payload;
            switch (event->kind) {
            case SyncEvent::Kind::established:
                verb = QStringLiteral("connection");
                payload = QStringLiteral("established");
                break;
            case SyncEvent::Kind::end:
                verb = QStringLiteral("connection");
                payload = QStringLiteral("end");
                break;
            case SyncEvent::Kind::binaryLine:
                verb = QStringLiteral("line_binary");
                payload = event->bytes;
                break;
            case SyncEvent::Kind::textLine:
                verb = QStringLiteral("line_text");
                payload = event->text;
                break;
            case SyncEvent::Kind::completedUpload:
                verb = QStringLiteral("completed_upload");
                break;
            case SyncEvent::Kind::refreshedToken:
                verb = QStringLiteral("refreshed_token");
                break;
            case SyncEvent::Kind::updateSubscriptions:
                verb = QStringLiteral("update_subscriptions");
                // Built when the event is handled, not when it was posted: after two quick changes
                // both events send the newest list.
                payload = QString::fromUtf8(QJsonDocument(subscriptionsJson()).toJson(QJsonDocument::Compact));
                break;
            }
            const bool isLine = event->kind == SyncEvent::Kind::binaryLine || event->kind == SyncEvent::Kind::textLine;
            if (isLine && firstLine) {
                firstLine = false;
                triggerUpload();
            }
            auto controlling = control(verb, payload);
            const QList<SyncInstruction> instructions = co_await std::move(controlling);
            for (const SyncInstruction &instruction : instructions) {
                if (instruction.kind == SyncInstruction::Kind::establishSyncStream) {
                    m_parts.logger->warning(
                        QStringLiteral("Received EstablishSyncStream connection while already connected."));
                } else if (instruction.kind == SyncInstruction::Kind::closeSyncStream) {
                    // Becomes the iteration's result. With hideDisconnect true the main loop skips
                    // the retry delay; with false it sleeps first. Instructions after this one in
                    // the list are not carried out.
                    co_return copyOf(instruction.hideDisconnect);
                } else {
                    auto handling = handleInstruction(instruction);
                    co_await std::move(handling);
                }
            }
        }
    } catch (const AppException &e) {
        // Errors caused by stopping turn into a normal end without restart; all others travel to
        // runIteration(), which still sends "stop" before passing them on.
        if (!(m_abort->isAborted() && endsQuietlyWhenAborted(e)))
            throw;
    }
    co_return false;
}

// Sends one verb to the core inside its own write transaction and returns the instructions it
// answers with. Event loop, start and stop all talk to the core through here.
QCoro::Task<QList<SyncInstruction>> SyncEngine::control(QString verb, SqlValue payload)
{
    SqlRows rows;
    // rows may be captured by reference because this coroutine stays suspended, with its locals
    // alive, until the write has finished. verb and payload are copied.
    std::function<void(SqliteConnection &)> work = [&rows, verb, payload](SqliteConnection &c) {
        rows = c.query(QStringLiteral("SELECT powersync_control(?, ?)"), {verb, payload});
    };
    auto writing = m_parts.pool->writeTransaction(std::move(work));
    co_await std::move(writing);
    co_return parseControlResult(rows);
}

QCoro::Task<void> SyncEngine::handleInstruction(SyncInstruction instruction)
{
    switch (instruction.kind) {
    case SyncInstruction::Kind::logLine:
        // Any severity other than DEBUG and INFO, including an unknown one, is logged as a
        // warning, so that it is not overlooked.
        if (instruction.severity == QLatin1String("DEBUG"))
            m_parts.logger->fine(instruction.line);
        else if (instruction.severity == QLatin1String("INFO"))
            m_parts.logger->info(instruction.line);
        else
            m_parts.logger->warning(instruction.line);
        break;
    case SyncInstruction::Kind::updateSyncStatus: {
        const CoreSyncStatus core = instruction.status;
        updateStatus([&core](MutableSyncStatus &s) { applyCoreSyncStatus(s, core); });
        break;
    }
    case SyncInstruction::Kind::fetchCredentials:
        // An expired token is useless for going on, so the caller waits for the new one. Otherwise
        // the current token still works: the refresh runs in the background while lines keep
        // flowing, and ends with a refreshed_token event.
        if (instruction.didExpire) {
            auto refreshing = m_parts.connector->prefetchCredentials(true);
            co_await std::move(refreshing);
        } else {
            prefetchInBackground();
        }
        break;
    case SyncInstruction::Kind::didCompleteSync:
        // Clears the error that the main loop stored after a failed iteration; a completed sync
        // shows that it is over.
        updateStatus([](MutableSyncStatus &s) { s.downloadError.reset(); });
        break;
    case SyncInstruction::Kind::flushFileSystem:
        // The database file needs no flushing here.
        break;
    case SyncInstruction::Kind::establishSyncStream:
    case SyncInstruction::Kind::closeSyncStream:
        // The callers decide about these.
        break;
    case SyncInstruction::Kind::unknown:
        m_parts.logger->warning(QStringLiteral("Unknown instruction: ") + compactJson(instruction.raw));
        break;
    }
}

// Turns missing credentials into an exception, so that stream and checkpoint requests fail into
// their callers' usual retry instead of being sent without a login.
QCoro::Task<PowerSyncCredentials> SyncEngine::requireCredentials()
{
    auto asking = m_parts.connector->getCredentialsCached();
    const std::optional<PowerSyncCredentials> credentials = co_await std::move(asking);
    if (!credentials)
        throw CredentialsException(QStringLiteral("Not logged in"));
    co_return *credentials;
}

QCoro::Task<std::unique_ptr<SyncStream>> SyncEngine::openStream(QJsonObject request)
{
    auto asking = requireCredentials();
    const PowerSyncCredentials credentials = co_await std::move(asking);
    // Carries the refusal out of the catch block, where the refresh could not be awaited.
    std::exception_ptr refused;
    std::unique_ptr<SyncStream> stream;
    try {
        auto opening = SyncStream::open(m_parts.network, credentials, request, synchttp::userAgent(), m_abort);
        stream = co_await std::move(opening);
    } catch (const SyncResponseException &e) {
        if (e.statusCode() != kStatusUnauthorized)
            throw;
        refused = std::current_exception();
    }
    if (refused) {
        // The next iteration, after the retry delay, gets new credentials.
        auto refreshing = m_parts.connector->prefetchCredentials(true);
        co_await std::move(refreshing);
        // The refresh does not rescue this attempt: the 401 still fails the iteration. If the
        // refresh itself throws, its error is the one that gets out.
        std::rethrow_exception(refused);
    }
    co_return stream;
}

void SyncEngine::postLocal(SyncEvent event)
{
    // Without a running iteration there is no connection to tell, so the event is discarded and
    // not saved for the next one.
    if (m_localEventsClosed || !m_events)
        return;
    m_events->local.push_back(std::move(event));
    m_events->wake.notify();
}

void SyncEngine::prefetchInBackground()
{
    // Counted before the task is created, because a QCoro task starts running at once and might
    // otherwise count down first.
    ++m_background;
    detachTask(QStringLiteral("SyncEngine.backgroundPrefetch"), backgroundPrefetch());
}

QCoro::Task<void> SyncEngine::backgroundPrefetch()
{
    try {
        auto refreshing = m_parts.connector->prefetchCredentials(false);
        co_await std::move(refreshing);
        if (!m_abort->isAborted())
            postLocal(SyncEvent::of(SyncEvent::Kind::refreshedToken));
    } catch (...) {
        const auto error = captureError(std::current_exception());
        m_parts.logger->warning(QStringLiteral("Could not prefetch credentials"), error->toString());
    }
    if (--m_background == 0 && m_backgroundIdle)
        m_backgroundIdle->set();
}

// ---- uploads ----

void SyncEngine::triggerUpload()
{
    if (m_abort->isAborted())
        return;
    // Passes never overlap; triggers during a pass fold into one more pass.
    if (m_uploadRunning) {
        m_uploadAgain = true;
        return;
    }
    // Flag and event are set before the loop is launched, since it runs right away up to its first
    // wait and a trigger in that stretch must find it marked as running.
    m_uploadRunning = true;
    m_uploadIdle = std::make_shared<AsyncEvent>();
    detachTask(QStringLiteral("SyncEngine.uploadLoop"), uploadLoop(m_uploadIdle));
}

QCoro::Task<void> SyncEngine::uploadLoop(std::shared_ptr<AsyncEvent> idle)
{
    try {
        do {
            // Cleared before the pass and not after it, so that a trigger arriving during the
            // pass, or during the wait for the lock, causes another round.
            m_uploadAgain = false;
            std::function<QCoro::Task<void>()> work = [this] { return uploadPass(); };
            auto locked = m_parts.crudLock->lock<void>(std::move(work));
            co_await std::move(locked);
            if (!m_abort->isAborted())
                postLocal(SyncEvent::of(SyncEvent::Kind::completedUpload));
        } while (m_uploadAgain && !m_abort->isAborted());
    } catch (...) {
        const auto error = captureError(std::current_exception());
        if (!(m_abort->isAborted() && endsQuietlyWhenAborted(*error)))
            m_parts.logger->warning(QStringLiteral("Data upload error"), error->toString());
    }
    updateStatus([](MutableSyncStatus &s) { s.uploading = false; });
    // Cleared before the event is set, so whoever wakes from it finds no upload running.
    m_uploadRunning = false;
    idle->set();
}

// Doubles the delay for each failure after the first, up to the cap. With a retry delay of 5 s and
// a cap of at least 20 s, failures 1, 2 and 3 wait 5, 10 and 20 s. A retry delay already above the
// cap is used unchanged. Doubling stops at the cap, so a long run of failures cannot overflow.
std::chrono::milliseconds uploadRetryDelay(std::chrono::milliseconds retryDelay, int failuresInARow)
{
    std::chrono::milliseconds delay = retryDelay;
    for (int i = 1; i < failuresInARow && delay < kMaxUploadRetryDelay; ++i)
        delay *= 2;
    return std::min(delay, std::max(retryDelay, kMaxUploadRetryDelay));
}

QCoro::Task<void> SyncEngine::uploadPass()
{
    // Id of the entry that was at the head before the last upload that returned without error;
    // empty at the start and after a failure.
    std::optional<qint64> previousOpId;
    // A transaction the backend keeps refusing stays at the head of the queue
    // (it is never dropped); retries back off so it does not hammer the backend.
    int failuresInARow = 0;
    while (true) {
        if (m_abort->isAborted()) {
            updateStatus([](MutableSyncStatus &s) { s.uploading = false; });
            co_return;
        }
        std::shared_ptr<const AppException> error;
        try {
            const auto first = m_parts.pool->readOne(QStringLiteral("SELECT * FROM ps_crud ORDER BY id ASC LIMIT 1"));
            if (!first) {
                // An empty queue means the uploads are through, so the checkpoint is requested
                // now. A failure here goes through the same delay and retry as a failed upload.
                auto checkpointing = writeCheckpointUpdate();
                co_await std::move(checkpointing);
                updateStatus([](MutableSyncStatus &s) { s.uploading = false; });
                co_return;
            }
            updateStatus([](MutableSyncStatus &s) { s.uploading = true; });
            const qint64 opId = first->value(u"id").toInteger().value_or(-1);
            // The upload returned normally, yet the same entry is still first. If id 7 was
            // uploaded and is again at the head, the connector did not complete it; throwing
            // brings the delay instead of a tight loop.
            if (previousOpId == opId) {
                m_parts.logger->warning(kPreviouslyUploadedWarning);
                throw AppException(QStringLiteral("Delaying due to previously encountered CRUD item."));
            }
            auto uploading = m_parts.connector->uploadCrud();
            co_await std::move(uploading);
            updateStatus([](MutableSyncStatus &s) {
                s.uploadError.reset();
                s.uploading = false;
            });
            previousOpId = opId;
            // Only an unbroken run of failures lengthens the delay.
            failuresInARow = 0;
            continue;
        } catch (...) {
            error = captureError(std::current_exception());
        }
        m_parts.logger->warning(QStringLiteral("Data upload error"), error->toString());
        updateStatus([error](MutableSyncStatus &s) {
            s.uploading = false;
            s.uploadError = error;
        });
        ++failuresInARow;
        auto waiting = sleepUnlessAborted(uploadRetryDelay(m_parts.options.retryDelay, failuresInARow), m_abort);
        co_await std::move(waiting);
        // While disconnected there is no point in retrying; the first line of the next stream
        // triggers a new pass.
        if (m_abort->isAborted() || !m_status.current().connected) {
            updateStatus([](MutableSyncStatus &s) { s.uploading = false; });
            co_return;
        }
        m_parts.logger->warning(QStringLiteral("Caught exception when uploading. Upload will retry after a delay"),
                                error->toString());
        // Forgets the id so that the same entry may be tried again after the delay. With 7 still
        // stored, the test above would refuse it without calling the connector.
        previousOpId.reset();
    }
}

// Asks the service for a write checkpoint once the queue is empty, and stores it only if no local
// write came in meanwhile. The request runs outside any transaction, so the state is recorded
// before it and compared after it.
QCoro::Task<void> SyncEngine::writeCheckpointUpdate()
{
    bool awaiting = false;
    std::function<void(SqliteConnection &)> probe = [&awaiting](SqliteConnection &c) {
        awaiting = CheckpointTarget::awaitsCheckpoint(c);
    };
    auto probing = m_parts.pool->writeTransaction(std::move(probe));
    co_await std::move(probing);
    if (!awaiting)
        co_return;
    const QString sequenceQuery = QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = 'ps_crud'");
    const auto sequence = m_parts.pool->readOne(sequenceQuery);
    // SQLite adds a row to sqlite_sequence on the first insert, so no row means that nothing has
    // been queued yet.
    if (!sequence)
        co_return;
    const SqlValue seq = sequence->value(u"seq");
    auto requesting = requestWriteCheckpoint();
    const QString checkpoint = co_await std::move(requesting);
    std::function<void(SqliteConnection &)> store = [seq, checkpoint, sequenceQuery](SqliteConnection &c) {
        // New local writes since the request: their own upload asks again.
        if (c.queryOne(QStringLiteral("SELECT 1 FROM ps_crud LIMIT 1")))
            return;
        const auto again = c.queryOne(sequenceQuery);
        if (!again)
            throw StateError(QStringLiteral("The upload queue's sequence is gone"));
        // An empty queue alone is not proof: with seq 12 before the request, a write may have been
        // queued as 13 and uploaded during it. The sequence then reads 13, and the checkpoint,
        // which may predate that write, is not stored.
        if (again->value(u"seq") == seq)
            CheckpointTarget::store(c, checkpoint);
    };
    auto storing = m_parts.pool->writeTransaction(std::move(store));
    co_await std::move(storing);
}

QCoro::Task<QString> SyncEngine::requestWriteCheckpoint()
{
    auto asking = requireCredentials();
    const PowerSyncCredentials credentials = co_await std::move(asking);
    QUrl url = synchttp::serviceUrl(credentials, QStringLiteral("write-checkpoint2.json"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), m_clientId);
    url.setQuery(query);
    // deleteLater() leaves the deletion to Qt's event loop, as is required for a reply that may
    // still be delivering signals. The smart pointer covers the paths that throw, too.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_parts.network->get(synchttp::serviceRequest(url, credentials, synchttp::userAgent())),
        [](QNetworkReply *r) { r->deleteLater(); });
    synchttp::bindAbort(reply.get(), m_abort);
    auto finishing = synchttp::waitFinished(reply.get());
    co_await std::move(finishing);
    const int status = synchttp::statusCode(*reply);
    // No status means that no HTTP answer came, for example after a network error or an abort, so
    // there is no body to describe.
    if (!status)
        throw synchttp::clientError(*reply);
    const QByteArray body = reply->readAll();
    if (status == kStatusOk) {
        const QJsonValue checkpoint = QJsonDocument::fromJson(body)
                                          .object()
                                          .value(QLatin1String("data"))
                                          .toObject()
                                          .value(QLatin1String("write_checkpoint"));
        // The value is accepted as text or as a number: both "42" and 42 give "42". Anything else,
        // a missing field included, falls through to the exception.
        if (checkpoint.isString())
            co_return checkpoint.toString();
        if (checkpoint.isDouble())
            co_return QString::number(qint64(checkpoint.toDouble()));
        throw FormatException(QStringLiteral("The write checkpoint answer has no data.write_checkpoint"));
    }
    const SyncResponseException error = synchttp::describeErrorBody(status, synchttp::reasonPhrase(*reply), body);
    // New credentials are fetched for the next attempt, but this one still fails, and uploadPass()
    // retries it after its delay.
    if (status == kStatusUnauthorized) {
        auto refreshing = m_parts.connector->prefetchCredentials(true);
        co_await std::move(refreshing);
    }
    throw error;
}
