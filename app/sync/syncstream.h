#pragma once
// One streaming answer of the sync service, read as the consumer asks for
// it: the connection's start, every line of the body (binary documents when
// the answer is a BSON stream, else text lines), then its end. The socket is
// read only as fast as lines are taken, so a slow consumer slows the
// download instead of filling memory. Worker thread only.

#include "sync/bsondocumentsplitter.h"
#include "sync/ndjsonlinesplitter.h"
#include "sync/powersynccredentials.h"
#include "sync/syncevent.h"

#include <QCoro/QCoroTask>

#include <QJsonObject>
#include <QPointer>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AbortController;
class QNetworkAccessManager;
class QNetworkReply;

class SyncStream {
public:
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    static constexpr qint64 kReadChunkBytes = 64 * 1024;

    // POSTs the request body to "sync/stream" and waits for the answer's
    // head. Nothing when the abort came first. A non-success answer fails with
    // its decoded SyncResponseException (the caller refreshes credentials on
    // 401); a transport failure with HttpClientException. The abort also
    // aborts a body still streaming.
    static QCoro::Task<std::unique_ptr<SyncStream>> open(QNetworkAccessManager *network,
                                                         PowerSyncCredentials credentials, QJsonObject request,
                                                         QString userAgent, std::shared_ptr<AbortController> abort);
    ~SyncStream();
    SyncStream(const SyncStream &) = delete;
    SyncStream &operator=(const SyncStream &) = delete;

    // The next event when one is there; nothing when none is yet (or the
    // stream has ended, see atEnd()). Throws the stream's failure once.
    std::optional<SyncEvent> poll();
    bool atEnd() const { return m_ended && m_events.empty(); }
    // Called whenever poll() may have something new.
    void setWake(std::function<void()> wake) { m_wake = std::move(wake); }

private:
    explicit SyncStream(QNetworkReply *reply);
    void readChunk();
    void handleFinished();
    void fail(std::exception_ptr error);

    QPointer<QNetworkReply> m_reply;
    bool m_binary = false;
    BsonDocumentSplitter m_bson;
    NdjsonLineSplitter m_lines;
    std::deque<SyncEvent> m_events;
    std::exception_ptr m_failure;
    bool m_bodyDone = false;
    bool m_ended = false;
    std::function<void()> m_wake;
};
