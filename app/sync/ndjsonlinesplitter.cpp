/*
 * Cuts the stream as bytes and decodes a line only when it is whole, so a character split between
 * two chunks is not decoded in halves. m_partial carries the unfinished line from one feed() to
 * the next, and m_afterCarriageReturn remembers a CR that ended a chunk.
 */
#include "ndjsonlinesplitter.h"

#include "core/errors.h"
#include "sync/syncerrors.h"

#include <QStringDecoder>

void NdjsonLineSplitter::emitLine(QByteArrayView bytes, QStringList &out)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converts on assignment to the QString, which is why hasError() is asked afterwards.
    QString line = decoder.decode(bytes);
    if (decoder.hasError())
        throw FormatException(QStringLiteral("Invalid UTF-8 in a sync line"));
    out.append(std::move(line));
}

void NdjsonLineSplitter::feed(QByteArrayView chunk, QStringList &out)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const char c = chunk[i];
        if (c != '\n' && c != '\r') {
            m_afterCarriageReturn = false;
            continue;
        }
        // The line feed of a CR LF pair ends nothing.
        if (c == '\n' && m_afterCarriageReturn && i == start && m_partial.isEmpty()) {
            // For "a\r\nb" the CR at 1 emits "a" and moves start to 2; the LF at 2 equals start,
            // so start becomes 3 and no empty line appears.
            m_afterCarriageReturn = false;
            start = i + 1;
            continue;
        }
        m_afterCarriageReturn = c == '\r';
        if (m_partial.isEmpty()) {
            emitLine(chunk.sliced(start, i - start), out);
        } else {
            m_partial.append(chunk.sliced(start, i - start));
            // Emptied before decoding, so a line that throws leaves no bytes in front of the next
            // one.
            const QByteArray line = std::exchange(m_partial, {});
            emitLine(line, out);
        }
        start = i + 1;
    }
    m_partial.append(chunk.sliced(start));
}

void NdjsonLineSplitter::finish(QStringList &out)
{
    if (!m_partial.isEmpty()) {
        const QByteArray line = std::exchange(m_partial, {});
        emitLine(line, out);
    }
}
