/*
 * Alternates between two states, collecting a header and filling the document it announces, so
 * chunk boundaries may fall anywhere. m_remaining counts the bytes the current state still lacks,
 * and an engaged m_document marks the second state. A failure is stored, and later calls throw it
 * again.
 */
#include "bsondocumentsplitter.h"

#include "sync/syncerrors.h"

#include <QtEndian>

#include <algorithm>

void BsonDocumentSplitter::fail(QString message)
{
    // Copied before the throw moves the message away.
    m_failure = message;
    throw SyncProtocolException(std::move(message));
}

void BsonDocumentSplitter::feed(QByteArrayView chunk, QList<QByteArray> &out)
{
    if (m_failure)
        throw SyncProtocolException(*m_failure);
    qsizetype at = 0;
    while (at < chunk.size()) {
        const qsizetype take = std::min<qsizetype>(m_remaining, chunk.size() - at);
        if (!m_document) {
            m_header.append(chunk.data() + at, take);
            at += take;
            m_remaining -= qint32(take);
            if (m_remaining > 0)
                continue;
            const qint32 length = qFromLittleEndian<qint32>(m_header.constData());
            if (length < kMinDocumentBytes || length > kMaxDocumentBytes)
                fail(QStringLiteral("Invalid length for bson: ") + QString::number(qint64(length) - kHeaderBytes));
            m_document.emplace();
            m_document->reserve(length);
            m_document->append(m_header);
            m_header.clear();
            // The length counts its own header: a length of 20 leaves 16 bytes to collect.
            m_remaining = length - kHeaderBytes;
            continue;
        }
        m_document->append(chunk.data() + at, take);
        at += take;
        m_remaining -= qint32(take);
        if (m_remaining == 0) {
            out.append(std::move(*m_document));
            m_document.reset();
            m_remaining = kHeaderBytes;
        }
    }
}

void BsonDocumentSplitter::finish()
{
    if (m_failure)
        throw SyncProtocolException(*m_failure);
    // A partial header, such as 2 of its 4 bytes, is also an unfinished document.
    if (m_document || !m_header.isEmpty())
        fail(QStringLiteral("Pending data when stream was closed"));
}
