#include "data/records.h"

#include <QTest>

class TestRecords final : public QObject {
    Q_OBJECT

    static QVariantMap promptMap()
    {
        return {{"id", "p1"}, {"originId", "p1"}, {"title", "T"}, {"prompt", "B"}, {"categoryId", "c1"},
                {"timestamp", "2025-01-31T12:34:56.789Z"}};
    }

private slots:
    void promptRoundTrip()
    {
        const auto &m = ensurePromptEntryMapper();
        const model::PromptEntry p = m.fromMap(promptMap());
        QVERIFY(!p.whenDeleted);
        const OrderedMap map = m.toMap(p);
        QCOMPARE(map.keys(), (QStringList{"id", "originId", "title", "prompt", "categoryId", "timestamp", "whenDeleted"}));
        QVERIFY(map.value("whenDeleted").isNull());
        QCOMPARE(map.value("timestamp").toString(), QStringLiteral("2025-01-31T12:34:56.789Z"));
    }

    void timestampForms()
    {
        const auto &m = ensurePromptEntryMapper();
        QVariantMap number = promptMap();
        number["timestamp"] = 1738326896789.0;
        const model::PromptEntry fromNumber = m.fromMap(number);
        const model::PromptEntry fromText = m.fromMap(promptMap());
        QVERIFY(!fromNumber.timestamp.isUtc());
        QVERIFY(fromText.timestamp.isUtc());
        QCOMPARE(fromNumber.timestamp.microsSinceEpoch(), fromText.timestamp.microsSinceEpoch());
        QVERIFY(!m.equals(fromNumber, fromText));
    }

    void decodingFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("no timestamp") << "timestamp" << QVariant();
        QTest::newRow("no title") << "title" << QVariant();
        QTest::newRow("timestamp of another kind") << "timestamp" << QVariant(QVariantList{1});
        QTest::newRow("timestamp that does not parse") << "timestamp" << QVariant("someday");
    }
    void decodingFailures()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVariantMap map = promptMap();
        if (value.isValid())
            map[key] = value;
        else
            map.remove(key);
        try {
            ensurePromptEntryMapper().fromMap(map);
            QFAIL("decoded");
        } catch (const MapperException &e) {
            QVERIFY2(e.message().contains(key), qPrintable(e.message()));
        }
    }

    void categoryFromTextColour()
    {
        const QVariantMap map{{"id", "c1"}, {"originId", "sample:writing"}, {"name", "Writing"}, {"color", "16007990"},
                              {"icon", 983627}};
        const model::PromptCategory c = ensurePromptCategoryMapper().fromMap(map);
        QCOMPARE(c.color, 16007990);
        QCOMPARE(ensurePromptCategoryMapper().toString(c),
                 QStringLiteral("PromptCategory(id: c1, originId: sample:writing, name: Writing, color: 16007990, "
                                "icon: 983627, whenDeleted: null)"));
    }

    void copyWith()
    {
        const auto &m = ensurePromptEntryMapper();
        model::PromptEntry p = m.fromMap(promptMap());
        p.whenDeleted = DateTime::nowUtc();
        const model::PromptEntry cleared = m.copyWith(p, {{"whenDeleted", QVariant()}});
        QVERIFY(!cleared.whenDeleted);
        QCOMPARE(m.copyWith(p, {}), p);
        QCOMPARE(m.copyWith(p, {{"title", "New"}}).title, QStringLiteral("New"));
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
