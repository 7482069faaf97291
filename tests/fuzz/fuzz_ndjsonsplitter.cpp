// Fuzz entry for the NDJSON line splitter: the input after its first byte
// is a stream, fed in chunks whose sizes the first byte chooses, and
// compared with a plain split of the whole stream at line feed, carriage
// return or both together. Lines must match up to the first malformed one,
// and malformed UTF-8 must fail.

#include "core/errors.h"
#include "sync/ndjsonlinesplitter.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

namespace {

struct Outcome {
    QStringList lines;
    bool failed = false;
};

Outcome reference(QByteArrayView stream)
{
    Outcome outcome;
    const auto take = [&outcome](QByteArrayView bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = decoder.decode(bytes);
        if (decoder.hasError())
            outcome.failed = true;
        else
            outcome.lines.append(line);
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < stream.size() && !outcome.failed; ++i) {
        if (stream[i] != '\n' && stream[i] != '\r')
            continue;
        take(stream.sliced(start, i - start));
        if (stream[i] == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (!outcome.failed && start < stream.size())
        take(stream.sliced(start));
    return outcome;
}

Outcome split(QByteArrayView stream, std::uint8_t chunking)
{
    Outcome outcome;
    NdjsonLineSplitter splitter;
    std::uint32_t state = chunking;
    qsizetype at = 0;
    try {
        while (at < stream.size()) {
            state = state * 1103515245u + 12345u;
            const qsizetype take = std::min<qsizetype>(stream.size() - at, 1 + (state >> 16) % 11);
            splitter.feed(stream.sliced(at, take), outcome.lines);
            at += take;
        }
        splitter.finish(outcome.lines);
    } catch (const AppException &) {
        outcome.failed = true;
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const Outcome expected = reference(stream);
    const Outcome chunked = split(stream, data[0]);
    if (expected.lines != chunked.lines || expected.failed != chunked.failed)
        std::abort();
    return 0;
}
