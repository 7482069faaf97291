// Cutting the sync stream's body into lines: binary documents by their length
// header, text lines at any line ending, and the decoding of error answers.
#include "sync/bsondocumentsplitter.h"
#include "sync/ndjsonlinesplitter.h"
#include "sync/synchttp.h"
#include "testsupport.h"

#include <QtEndian>

namespace {
// Builds a document whose first four bytes give its whole length, themselves included, in
// little-endian order as in BSON. The rest is filler, so only the length can tell the splitter
// where to cut. The length must be at least 4, or the header would be written past the end of the
// buffer.
QByteArray document(qint32 length, char fill)
{
    QByteArray d(length, fill);
    qToLittleEndian<qint32>(length, d.data());
    return d;
}

// A length header without a body, for lengths that document() cannot build, such as -1, or that
// would need a buffer of over 16 MiB.
QByteArray header(qint32 length)
{
    QByteArray h(4, 0);
    qToLittleEndian<qint32>(length, h.data());
    return h;
}

using Chunks = QList<QByteArray>;
} // namespace

class TestStreamLines final : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the chunks as they arrive, the documents that must come out and the error,
    // which is empty when the stream ends well. Documents completed before a fault are still
    // expected.
    void bsonDocuments_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Chunks>("expected");
        QTest::addColumn<QString>("error");
        const QByteArray a = document(12, 'a');
        const QByteArray b = document(20, 'b');
        QTest::newRow("two documents in one chunk") << Chunks{a + b} << Chunks{a, b} << QString();
        QTest::newRow("header split 2+2, body in a third chunk")
            << Chunks{b.left(2), b.mid(2, 2), b.mid(4)} << Chunks{b} << QString();
        // Twelve chunks of one byte cut the header and the body at every possible place.
        QTest::newRow("byte by byte") << [&] {
            Chunks bytes;
            for (char c : a)
                bytes << QByteArray(1, c);
            return bytes;
        }() << Chunks{a} << QString();
        // The message gives the length left after the four header bytes, 8 - 4 = 4, and not the
        // number in the header. In the same way, -1 is reported as -5 below.
        QTest::newRow("length 8 after a good document")
            << Chunks{a + header(8) + QByteArray(4, 'x')} << Chunks{a} << QStringLiteral("Invalid length for bson: 4");
        QTest::newRow("negative length") << Chunks{header(-1)} << Chunks{}
                                         << QStringLiteral("Invalid length for bson: -5");
        // No body follows the header, so the splitter must refuse the length before it collects
        // anything. The number reported is kMaxDocumentBytes + 1 - 4.
        QTest::newRow("over 16 MiB fails at the header")
            << Chunks{header(BsonDocumentSplitter::kMaxDocumentBytes + 1)} << Chunks{}
            << QStringLiteral("Invalid length for bson: ")
                   + QString::number(BsonDocumentSplitter::kMaxDocumentBytes - 3);
        // Too few bytes to read a length are no error while more may come; only finish() can tell
        // that they never will.
        QTest::newRow("ends two bytes into a header")
            << Chunks{a + header(12).left(2)} << Chunks{a} << QStringLiteral("Pending data when stream was closed");
        QTest::newRow("ends inside a document")
            << Chunks{b.left(10)} << Chunks{} << QStringLiteral("Pending data when stream was closed");
    }

    void bsonDocuments()
    {
        QFETCH(Chunks, chunks);
        QFETCH(Chunks, expected);
        QFETCH(QString, error);
        BsonDocumentSplitter splitter;
        Chunks out;
        // A bad length throws from feed, leftover bytes from finish, so both run inside the guard.
        // An empty message means that nothing was thrown, and out keeps what was cut before the
        // throw.
        QString message = thrownMessage([&] {
            for (const QByteArray &c : chunks)
                splitter.feed(c, out);
            splitter.finish();
        });
        QCOMPARE(out, expected);
        QCOMPARE(message, error);
        if (!error.isEmpty()) {
            // A broken stream stays broken.
            Chunks more;
            // A well-formed document must now be refused with the first error, as after a fault
            // the splitter no longer knows where a document begins.
            QCOMPARE(thrownMessage([&] { splitter.feed(document(12, 'c'), more); }), error);
            QVERIFY(more.isEmpty());
        }
    }

    void textLines_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<QStringList>("expected");
        // The "c" has no line ending and comes out only through finish().
        QTest::newRow("line feed, then CR LF, unterminated last") << Chunks{"a\nb\r\nc"} << QStringList{"a", "b", "c"};
        // The CR already ends the line "a", so the LF that opens the next chunk must be taken as
        // its second half and not as an empty line.
        QTest::newRow("CR LF split across chunks") << Chunks{"a\r", "\nb\n"} << QStringList{"a", "b"};
        // Reads as "a" CR, "" CR, "b" LF, "" LF: four lines, and the last LF does not open a
        // fifth.
        QTest::newRow("lone CRs and empty lines") << Chunks{"a\r\rb\n\n"} << QStringList{"a", "", "b", ""};
        QTest::newRow("line split across chunks") << Chunks{"{\"x\":", "1}\n"} << QStringList{"{\"x\":1}"};
        // The bytes C3 A4 are one character in UTF-8. Decoding each chunk by itself would fail or
        // give replacement characters, so the first byte has to be carried over.
        QTest::newRow("multi-byte character split across chunks")
            << Chunks{QByteArray("\xc3"), QByteArray("\xa4\n")} << QStringList{QString::fromUtf8("\xc3\xa4")};
    }

    void textLines()
    {
        QFETCH(Chunks, chunks);
        QFETCH(QStringList, expected);
        NdjsonLineSplitter splitter;
        QStringList out;
        for (const QByteArray &c : chunks)
            splitter.feed(c, out);
        splitter.finish(out);
        QCOMPARE(out, expected);
    }

    void malformedUtf8FailsAfterTheGoodLines()
    {
        NdjsonLineSplitter splitter;
        QStringList out;
        // The bytes FF and FE never occur in UTF-8. The line before them was complete and must
        // stay in out although the same feed call throws.
        const QString message = thrownMessage([&] { splitter.feed(QByteArray("ok\n\xff\xfe\n"), out); });
        QCOMPARE(out, QStringList{"ok"});
        QVERIFY(!message.isEmpty());
    }

    void errorBodies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("printed");
        QTest::newRow("code, name, description")
            << 500 << QByteArray(R"({"error":{"code":"PSYNC_S2001","description":"Boom","name":"ServiceError"}})")
            << QStringLiteral("SyncResponseException: 500 Internal Server Error: PSYNC_S2001(ServiceError): Boom");
        QTest::newRow("without a name") << 500 << QByteArray(R"({"error":{"code":"C","description":"D"}})")
                                        << QStringLiteral("SyncResponseException: 500 Internal Server Error: C: D");
        QTest::newRow("with details") << 400
                                      << QByteArray(R"({"error":{"code":"C","description":"D","details":"more"}})")
                                      << QStringLiteral("SyncResponseException: 400 Bad Request: C: D, more");
        // The body is valid JSON but lacks the expected object, so it is printed as it came; a
        // body that is not JSON, as in the next row, is left out.
        QTest::newRow("JSON without an error object")
            << 500 << QByteArray(R"({"message":"x"})")
            << QStringLiteral(R"(SyncResponseException: 500 Internal Server Error: {"message":"x"})");
        QTest::newRow("HTML body: the reason phrase alone")
            << 503 << QByteArray("<html><body>down</body></html>")
            << QStringLiteral("SyncResponseException: 503 Service Unavailable");
    }

    void errorBodies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, printed);
        static const QHash<int, QString> phrases{
            {400, "Bad Request"}, {500, "Internal Server Error"}, {503, "Service Unavailable"}};
        const SyncResponseException e = synchttp::describeErrorBody(status, phrases.value(status), body);
        QCOMPARE(e.toString(), printed);
        QCOMPARE(e.statusCode(), status);
    }

    void plainHttpOnlyToLoopback_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("resolved");
        // The base path is kept, and its trailing slash must not give a double one; the next row
        // has no path, so a slash is added.
        QTest::newRow("https") << "https://sync.example.org/base/"
                               << "https://sync.example.org/base/sync/stream";
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080"
                                           << "http://127.0.0.1:8080/sync/stream";
        QTest::newRow("http to localhost") << "http://localhost:1"
                                           << "http://localhost:1/sync/stream";
        QTest::newRow("http to ::1") << "http://[::1]:9"
                                     << "http://[::1]:9/sync/stream";
        // An empty result stands for a refused endpoint.
        QTest::newRow("http elsewhere") << "http://sync.example.org" << QString();
        // A loopback host does not help when the scheme is neither http nor https.
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << QString();
    }

    void plainHttpOnlyToLoopback()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, resolved);
        const PowerSyncCredentials credentials{endpoint, QStringLiteral("t"), QStringLiteral("u"), std::nullopt};
        QString got;
        // If serviceUrl throws, got stays empty and so equals the empty result expected in the
        // refused rows.
        const QString error = thrownMessage([&] { got = synchttp::serviceUrl(credentials, "sync/stream").toString(); });
        QCOMPARE(got, resolved);
        // Either an address or an error must come out, never both and never neither.
        QCOMPARE(error.isEmpty(), !resolved.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStreamLines)
#include "tst_streamlines.moc"
