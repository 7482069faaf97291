// Fuzz entry for the BSON document splitter: the input after its first byte
// is a stream, split once whole and once in chunks whose sizes the first
// byte chooses. Both must give the same documents and fail alike, and every
// document must hold its own length in its first four bytes.

#include "sync/bsondocumentsplitter.h"
#include "sync/syncerrors.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

struct Outcome {
    QList<QByteArray> documents;
    bool failed = false;
    bool failedAtEnd = false;
};

Outcome split(QByteArrayView stream, std::uint8_t chunking)
{
    Outcome outcome;
    BsonDocumentSplitter splitter;
    std::uint32_t state = chunking;
    qsizetype at = 0;
    try {
        while (at < stream.size()) {
            qsizetype take = stream.size() - at;
            if (chunking != 0) {
                state = state * 1103515245u + 12345u;
                take = std::min<qsizetype>(take, 1 + (state >> 16) % 13);
            }
            splitter.feed(stream.sliced(at, take), outcome.documents);
            at += take;
        }
    } catch (const SyncProtocolException &) {
        outcome.failed = true;
        return outcome;
    }
    try {
        splitter.finish();
    } catch (const SyncProtocolException &) {
        outcome.failedAtEnd = true;
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const Outcome whole = split(stream, 0);
    const Outcome chunked = split(stream, data[0] == 0 ? 1 : data[0]);
    if (whole.documents != chunked.documents || whole.failed != chunked.failed
        || whole.failedAtEnd != chunked.failedAtEnd)
        std::abort();
    qsizetype offset = 0;
    for (const QByteArray &document : whole.documents) {
        if (document.size() < BsonDocumentSplitter::kMinDocumentBytes
            || qFromLittleEndian<qint32>(document.constData()) != document.size()
            || stream.sliced(offset, document.size()) != QByteArrayView(document))
            std::abort();
        offset += document.size();
    }
    // A stream that neither failed nor ended inside a document is used up.
    if (!whole.failed && !whole.failedAtEnd && offset != stream.size())
        std::abort();
    return 0;
}
