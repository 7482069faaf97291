/*
 * Checks how the texts of a prompt's fields are saved as a JSON record and when that record may be
 * read back. Each record lies under a key made from the prompt id and carries a hash of the body
 * next to the values; a read with another body gets nothing. The round trip writes, reads and
 * forgets through one store, while the decode table hands JSON straight to decodeRecord.
 */
#include "templates/rememberedinputs.h"

#include "templatetestsupport.h"

#include <QTest>

using namespace templates;
using namespace templates::remembered;
using templates::testing::MemoryInputStore;

class TestRememberedInputs final : public QObject {
    Q_OBJECT

private slots:
    void recordForm()
    {
        const QString body = QStringLiteral("Hi [Name]");
        QCOMPARE(keyFor(QStringLiteral("p1")), QStringLiteral("prompt_inputs_p1"));
        // Pinned to a fixed result because saved records carry this hash: if it came out
        // differently, they would all read as stale.
        QCOMPARE(bodyHash(QStringLiteral("abc")),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // Compares the exact text, including the order of the two keys. The separator 0x1F is a
        // control character, which JSON allows in a string only in escaped form.
        QCOMPARE(encodeRecord(body,
                     { QStringLiteral("Ann"),
                         QStringLiteral("a\x1f"
                                        "b") }),
            QStringLiteral("{\"hash\":\"%1\",\"values\":[\"Ann\",\"a\\u001fb\"]}").arg(bodyHash(body)));
    }

    void roundTrip()
    {
        MemoryInputStore store;
        const QString body = QStringLiteral("[a] [b]");
        // The empty second text is saved too. Values are matched to fields by position and count,
        // so leaving it out would spoil the record.
        writeRememberedInputs(store, QStringLiteral("p1"), body, { QStringLiteral("x"), QString() });
        QCOMPARE(readRememberedInputs(store, QStringLiteral("p1"), body), (QStringList{ "x", "" }));
        // Any change to the body, even a blank, makes the record stale.
        QCOMPARE(readRememberedInputs(store, QStringLiteral("p1"), body + u' '), std::nullopt);
        QCOMPARE(readRememberedInputs(store, QStringLiteral("p2"), body), std::nullopt);
        QCOMPARE(readRememberedInputs(store, QString(), body), std::nullopt);
        // A stale read leaves the record in place.
        QVERIFY(store.value(keyFor(QStringLiteral("p1"))));

        // An empty list means that there is nothing to remember, so the old record is removed.
        writeRememberedInputs(store, QStringLiteral("p1"), body, {});
        QCOMPARE(store.keys(), QStringList());
        writeRememberedInputs(store, QString(), body, { QStringLiteral("x") });
        // Still 1: the empty list removed a record instead of writing one, and the write without a
        // prompt id was ignored.
        QCOMPARE(store.writes, 1);
        writeRememberedInputs(store, QStringLiteral("p1"), body, { QStringLiteral("x") });
        forgetRememberedInputs(store, QStringLiteral("p1"));
        QCOMPARE(store.keys(), QStringList());
    }

    void decode_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("values");

        // The test decodes against the body "B", so rows with this hash get past the hash check
        // and show what the values do.
        const QString hash = bodyHash(QStringLiteral("B"));
        QTest::newRow("good") << QStringLiteral("{\"hash\":\"%1\",\"values\":[\"a\"]}").arg(hash) << true
                              << QStringList{ "a" };
        // Items that are not text are turned into text, null included, instead of being skipped;
        // the list keeps its length and positions.
        QTest::newRow("non-text items") << QStringLiteral("{\"hash\":\"%1\",\"values\":[1,2.5,true,null]}").arg(hash)
                                        << true << QStringList{ "1", "2.5", "true", "null" };
        QTest::newRow("other hash") << QStringLiteral("{\"hash\":\"%1\",\"values\":[]}").arg(bodyHash("C")) << false
                                    << QStringList();
        QTest::newRow("hash not text") << "{\"hash\":1,\"values\":[]}" << false << QStringList();
        QTest::newRow("values not list") << QStringLiteral("{\"hash\":\"%1\",\"values\":\"a\"}").arg(hash) << false
                                         << QStringList();
        QTest::newRow("list at top") << "[1,2]" << false << QStringList();
        QTest::newRow("broken json") << "{\"hash\":" << false << QStringList();
        QTest::newRow("empty") << "" << false << QStringList();
    }
    void decode()
    {
        QFETCH(QString, json);
        QFETCH(bool, readable);
        QFETCH(QStringList, values);
        const auto decoded = decodeRecord(json, QStringLiteral("B"));
        QCOMPARE(decoded.has_value(), readable);
        // A rejected record holds no list to read, so the values column counts only for readable
        // rows.
        if (readable)
            QCOMPARE(*decoded, values);
    }
};

QTEST_GUILESS_MAIN(TestRememberedInputs)
#include "tst_rememberedinputs.moc"
