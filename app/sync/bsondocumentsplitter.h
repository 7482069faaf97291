#pragma once
// Cuts a byte stream into length-prefixed binary documents (BSON): each
// document starts with its total length as a signed 32-bit little-endian
// integer. Every byte is copied once, into the header or into the document
// being assembled, and no more than one document is buffered.
//
// A length below the smallest possible document, or above 16 MiB, fails the
// stream for good: after a bad length the splitter could never find the
// next document again, and a huge one would be buffered whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

class BsonDocumentSplitter {
public:
    static constexpr qint32 kHeaderBytes = 4;
    static constexpr qint32 kMinDocumentBytes = 9;
    static constexpr qint32 kMaxDocumentBytes = 16 * 1024 * 1024;

    // Appends the documents the chunk completes to `out`; throws
    // SyncProtocolException at a bad length (after appending the documents
    // before it), and again on every later call.
    void feed(QByteArrayView chunk, QList<QByteArray> &out);
    // The end of the stream; throws when it ends inside a document.
    void finish();

private:
    [[noreturn]] void fail(QString message);

    qint32 m_remaining = kHeaderBytes;
    QByteArray m_header;
    std::optional<QByteArray> m_document;
    std::optional<QString> m_failure;
};
