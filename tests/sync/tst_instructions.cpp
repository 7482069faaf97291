// The sync core's answers as instructions, and the short descriptions that
// the "Sync error: " warning gives for each kind of failure.
#include "sync/syncerrors.h"
#include "sync/syncinstruction.h"
#include "testsupport.h"

#include <QJsonDocument>

namespace {
// Builds the shape in which the core answers: a result with a single row and a single text column.
SqlRows oneRow(const QString &text)
{
    return {SqlRow(std::make_shared<const QStringList>(QStringList{"r"}), {SqlValue(text)})};
}

// A status with its keys present, to be spliced into the "status" row; the malformed rows use an
// empty object instead, which is refused.
const QString kStatus =
    QStringLiteral(R"({"connected":true,"connecting":false,"priority_status":[],"downloading":null,"streams":[]})");
} // namespace

// Lets the enum be a column type in the test tables.
Q_DECLARE_METATYPE(SyncInstruction::Kind)

class TestInstructions final : public QObject {
    Q_OBJECT

private slots:
    // The meaning of the detail column depends on the kind: a log line's severity and text, a
    // client id, a word for a flag, or the raw JSON. The switch in instructions() decides how it
    // is compared.
    void instructions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<SyncInstruction::Kind>("kind");
        QTest::addColumn<QString>("detail");
        using K = SyncInstruction::Kind;
        QTest::newRow("log line") << R"({"LogLine":{"severity":"DEBUG","line":"hello"}})" << K::logLine
                                  << "DEBUG hello";
        QTest::newRow("status") << R"({"UpdateSyncStatus":{"status":)" + kStatus + "}}" << K::updateSyncStatus
                                << "connected";
        QTest::newRow("establish") << R"({"EstablishSyncStream":{"request":{"client_id":"c"}}})"
                                   << K::establishSyncStream << "c";
        QTest::newRow("credentials expired")
            << R"({"FetchCredentials":{"did_expire":true}})" << K::fetchCredentials << "expired";
        QTest::newRow("close hiding the disconnect")
            << R"({"CloseSyncStream":{"hide_disconnect":true}})" << K::closeSyncStream << "hide";
        QTest::newRow("flush") << R"({"FlushFileSystem":{}})" << K::flushFileSystem << "";
        QTest::newRow("completed sync") << R"({"DidCompleteSync":{}})" << K::didCompleteSync << "";
        // DidCompleteSync comes first both in the text and alphabetically, yet the log line is
        // chosen, so the order is that of the parser's own list and not of the JSON object.
        QTest::newRow("first known key in the list's order wins")
            << R"({"DidCompleteSync":{},"LogLine":{"severity":"INFO","line":"x"}})" << K::logLine << "INFO x";
        // The extra checkpoint field must not cause an error. Any word but "hide" makes the test
        // expect false, so "show" stands for a disconnect that isn't hidden.
        QTest::newRow("fields it does not use are ignored")
            << R"({"CloseSyncStream":{"hide_disconnect":false,"applied_checkpoint_request_id":"7"}})"
            << K::closeSyncStream << "show";
        // An instruction the parser doesn't know is kept whole as raw JSON instead of throwing,
        // unlike a known one with a wrong field.
        QTest::newRow("unknown") << R"({"SomethingNew":{"x":1}})" << K::unknown << R"({"SomethingNew":{"x":1}})";
    }

    void instructions()
    {
        QFETCH(QString, json);
        QFETCH(SyncInstruction::Kind, kind);
        QFETCH(QString, detail);
        // The core answers with an array, so the single object is wrapped in brackets and must
        // come back as exactly one instruction.
        const QList<SyncInstruction> parsed = parseControlResult(oneRow(QLatin1Char('[') + json + QLatin1Char(']')));
        QCOMPARE(parsed.size(), 1);
        const SyncInstruction &i = parsed.first();
        QCOMPARE(i.kind, kind);
        // Each kind fills fields of its own. Status and credentials are checked by their flag
        // alone, and the kinds left to the default branch have no field to compare, so for them
        // the kind is the whole check.
        switch (kind) {
        case SyncInstruction::Kind::logLine:
            QCOMPARE(i.severity + QLatin1Char(' ') + i.line, detail);
            break;
        case SyncInstruction::Kind::updateSyncStatus:
            QVERIFY(i.status.connected);
            break;
        case SyncInstruction::Kind::establishSyncStream:
            QCOMPARE(i.request.value("client_id").toString(), detail);
            break;
        case SyncInstruction::Kind::fetchCredentials:
            QVERIFY(i.didExpire);
            break;
        case SyncInstruction::Kind::closeSyncStream:
            QCOMPARE(i.hideDisconnect, detail == QLatin1String("hide"));
            break;
        case SyncInstruction::Kind::unknown:
            // Compact output has no spaces, so it can be compared with the text of the row
            // directly.
            QCOMPARE(QString::fromUtf8(QJsonDocument(i.raw).toJson(QJsonDocument::Compact)), detail);
            break;
        default:
            break;
        }
    }

    void malformedAnswers_data()
    {
        QTest::addColumn<SqlRows>("rows");
        QTest::addColumn<QString>("error");
        QTest::newRow("no row") << SqlRows{} << "Pattern matching error";
        // Adding the two lists gives a result with two rows; the parser takes exactly one, and
        // reports too many the same way as none.
        QTest::newRow("two rows") << (oneRow("[]") + oneRow("[]")) << "Pattern matching error";
        // This is valid JSON, but the object isn't inside an array.
        QTest::newRow("not an array") << oneRow(R"({"LogLine":{}})") << "the answer is not a JSON array";
        QTest::newRow("element not an object") << oneRow("[1]") << "an element is not an object";
        // A string isn't converted to a boolean, and the message names the field at fault.
        QTest::newRow("wrong field type")
            << oneRow(R"([{"CloseSyncStream":{"hide_disconnect":"yes"}}])") << "hide_disconnect is not a boolean";
        QTest::newRow("status without required keys") << oneRow(R"([{"UpdateSyncStatus":{"status":{}}}])") << "";
    }

    void malformedAnswers()
    {
        QFETCH(SqlRows, rows);
        QFETCH(QString, error);
        const QString message = thrownMessage([&] { parseControlResult(rows); });
        QVERIFY2(!message.isEmpty(), "no failure");
        QVERIFY2(message.contains(error), qPrintable(message));
    }

    void errorDescriptions_data()
    {
        // The exceptions are held through a base pointer, which keeps their real type; storing
        // AppException by value would slice it off, and the description depends on it. A shared
        // pointer can also be copied, as the test table requires.
        QTest::addColumn<std::shared_ptr<AppException>>("error");
        QTest::addColumn<QString>("description");
        QTest::newRow("client") << std::shared_ptr<AppException>(new HttpClientException("refused", false))
                                << "Sync service error";
        // This row and the "500" row have the same exception type, so the status code alone
        // separates an authorization error from a service error.
        QTest::newRow("401") << std::shared_ptr<AppException>(new SyncResponseException(401, "Unauthorized"))
                             << "Authorization error";
        QTest::newRow("500") << std::shared_ptr<AppException>(new SyncResponseException(500, "x"))
                             << "Sync service error";
        QTest::newRow("format") << std::shared_ptr<AppException>(new FormatException("bad")) << "Configuration error";
        QTest::newRow("argument") << std::shared_ptr<AppException>(new ArgumentError("bad")) << "Configuration error";
        QTest::newRow("credentials") << std::shared_ptr<AppException>(new CredentialsException("Not logged in"))
                                     << "Credentials error";
        QTest::newRow("protocol") << std::shared_ptr<AppException>(new SyncProtocolException("x")) << "Protocol error";
        // A type without a description of its own falls back to its own message: StateError("odd")
        // reads "Bad state: odd".
        QTest::newRow("anything else") << std::shared_ptr<AppException>(new StateError("odd")) << "Bad state: odd";
    }

    void errorDescriptions()
    {
        QFETCH(std::shared_ptr<AppException>, error);
        QFETCH(QString, description);
        QCOMPARE(describeSyncError(*error), description);
    }
};

QTEST_GUILESS_MAIN(TestInstructions)
#include "tst_instructions.moc"
