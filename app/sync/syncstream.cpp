/*
 * Opens a streaming POST to the sync service and turns the reply body into events that the caller
 * pulls one at a time with poll(). The body is read as text lines or binary documents, chosen once
 * from the content type. Reading only queues events or stores a failure; poll() empties the queue
 * before it throws, so what arrived before an error is still delivered. The reply's signals merely
 * run m_wake, as a hint to poll again.
 */
#include "syncstream.h"

#include "sync/abortcontroller.h"
#include "sync/synchttp.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int kStatusOk = 200;
} // namespace

QCoro::Task<std::unique_ptr<SyncStream>> SyncStream::open(QNetworkAccessManager *network,
                                                          PowerSyncCredentials credentials, QJsonObject request,
                                                          QString userAgent, std::shared_ptr<AbortController> abort)
{
    QNetworkRequest http = synchttp::serviceRequest(synchttp::serviceUrl(credentials, QStringLiteral("sync/stream")),
                                                    credentials, userAgent);
    http.setRawHeader("Accept", synchttp::kAcceptStream.toUtf8());
    QNetworkReply *reply = network->post(http, QJsonDocument(request).toJson(QJsonDocument::Compact));
    // With a bounded buffer Qt stops taking data from the network while it is full, so a slow
    // reader holds the sender back and memory stays limited.
    reply->setReadBufferSize(kReadBufferBytes);
    // From here the stream object owns the reply, also when this fails.
    std::unique_ptr<SyncStream> stream(new SyncStream(reply));
    synchttp::bindAbort(reply, abort);
    auto head = synchttp::waitHead(reply, abort);
    co_await std::move(head);
    // The abort may have come during the wait, so it is checked before the reply is judged. A null
    // stream means aborted; real failures throw.
    if (abort && abort->isAborted())
        co_return std::unique_ptr<SyncStream>();
    // Finished without a status code means no HTTP answer arrived, so the network error is the one
    // to report.
    if (!synchttp::statusCode(*reply) && reply->isFinished())
        throw synchttp::clientError(*reply);
    const int status = synchttp::statusCode(*reply);
    if (status != kStatusOk) {
        auto finished = synchttp::waitFinished(reply);
        co_await std::move(finished);
        if (abort && abort->isAborted())
            co_return std::unique_ptr<SyncStream>();
        throw synchttp::describeErrorBody(status, synchttp::reasonPhrase(*reply), reply->readAll());
    }
    // Has to be set before the first poll(), since it picks the decoder for each chunk.
    stream->m_binary = reply->rawHeader("Content-Type") == synchttp::kBsonStreamType.toUtf8();
    co_return stream;
}

SyncStream::SyncStream(QNetworkReply *reply) : m_reply(reply)
{
    // Queued before anything is read, so the first poll() returns it ahead of all data.
    m_events.push_back(SyncEvent::of(SyncEvent::Kind::established));
    const auto wake = [this] {
        if (m_wake)
            m_wake();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, wake);
    QObject::connect(reply, &QNetworkReply::finished, reply, wake);
}

SyncStream::~SyncStream()
{
    if (m_reply) {
        // Must come before abort(), which emits finished and would otherwise call back into an
        // object that is being destroyed.
        QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }
}

void SyncStream::fail(std::exception_ptr error)
{
    // Stored before abort(), whose finished signal can lead straight back to poll(); that call
    // then finds this error and not the one caused by the abort.
    m_failure = std::move(error);
    m_bodyDone = true;
    // Nothing after a broken document can be trusted: stop the download.
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

void SyncStream::readChunk()
{
    const QByteArray chunk = m_reply->read(kReadChunkBytes);
    try {
        if (m_binary) {
            QList<QByteArray> documents;
            try {
                m_bson.feed(chunk, documents);
            } catch (...) {
                // Documents completed before the bad bytes are queued first, so the caller gets
                // them ahead of the error.
                for (QByteArray &d : documents)
                    m_events.push_back(SyncEvent::binary(std::move(d)));
                throw;
            }
            for (QByteArray &d : documents)
                m_events.push_back(SyncEvent::binary(std::move(d)));
        } else {
            QStringList lines;
            try {
                m_lines.feed(chunk, lines);
            } catch (...) {
                for (QString &l : lines)
                    m_events.push_back(SyncEvent::line(std::move(l)));
                throw;
            }
            for (QString &l : lines)
                m_events.push_back(SyncEvent::line(std::move(l)));
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void SyncStream::handleFinished()
{
    m_bodyDone = true;
    // After a network error the decoders are not finished, so a body cut short is reported as the
    // network error and no end event follows.
    if (m_reply->error() != QNetworkReply::NoError) {
        m_failure = std::make_exception_ptr(synchttp::clientError(*m_reply));
        return;
    }
    try {
        if (m_binary) {
            m_bson.finish();
        } else {
            QStringList last;
            m_lines.finish(last);
            for (QString &l : last)
                m_events.push_back(SyncEvent::line(std::move(l)));
        }
        m_events.push_back(SyncEvent::of(SyncEvent::Kind::end));
        m_ended = true;
    } catch (...) {
        m_failure = std::current_exception();
    }
}

std::optional<SyncEvent> SyncStream::poll()
{
    while (true) {
        if (!m_events.empty()) {
            SyncEvent next = std::move(m_events.front());
            m_events.pop_front();
            return next;
        }
        if (m_failure) {
            m_ended = true;
            // Clearing the stored failure makes it throw once; later calls return nullopt because
            // m_ended is set.
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        }
        if (m_ended || m_bodyDone || !m_reply)
            return std::nullopt;
        // A finished reply can still hold unread bytes, so they are drained before isFinished() is
        // looked at; the other order would lose the tail.
        if (m_reply->bytesAvailable() > 0) {
            readChunk();
            continue;
        }
        if (m_reply->isFinished()) {
            handleFinished();
            continue;
        }
        return std::nullopt;
    }
}
