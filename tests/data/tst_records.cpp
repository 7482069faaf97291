/*
 * Takes prompt and category records through their mappers: from a map to a typed value, back to a
 * map, and out as JSON text. The prompt cases start from one complete map, decode it as it stands
 * or with one key changed, and look at the record, the map made from it or the exception. The last
 * case sends the same records along two paths, written straight to a JsonWriter and gathered as
 * maps, and compares the bytes. Each case builds its own data, so the order they run in does not
 * matter.
 */
#include "data/records.h"

#include <QTest>

class TestRecords final : public QObject {
    Q_OBJECT

    static QVariantMap promptMap()
    {
        // Returned by value, so a case can change its copy. It has no whenDeleted, which makes
        // every decode of it a check of the missing optional field too.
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
        // Six keys go in and seven come out: the empty whenDeleted is written as a null value, not
        // left out. The comparison is of lists, so the order of the keys counts as well.
        QCOMPARE(map.keys(), (QStringList{"id", "originId", "title", "prompt", "categoryId", "timestamp", "whenDeleted"}));
        QVERIFY(map.value("whenDeleted").isNull());
        QCOMPARE(map.value("timestamp").toString(), QStringLiteral("2025-01-31T12:34:56.789Z"));
    }

    void timestampForms()
    {
        const auto &m = ensurePromptEntryMapper();
        QVariantMap number = promptMap();
        // The same instant as the text form, in milliseconds since the epoch: 1738324800 s is
        // 12:00:00 UTC that day, and 34 min 56.789 s more gives 1738326896789.
        number["timestamp"] = 1738326896789.0;
        const model::PromptEntry fromNumber = m.fromMap(number);
        const model::PromptEntry fromText = m.fromMap(promptMap());
        QVERIFY(!fromNumber.timestamp.isUtc());
        QVERIFY(fromText.timestamp.isUtc());
        QCOMPARE(fromNumber.timestamp.microsSinceEpoch(), fromText.timestamp.microsSinceEpoch());
        // The instants match to the microsecond, yet the records differ, because a number decodes
        // to a time that is not UTC and the flag takes part in equality.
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
        // An invalid QVariant in a data row means the key is missing altogether; a valid one
        // replaces the good value.
        if (value.isValid())
            map[key] = value;
        else
            map.remove(key);
        try {
            ensurePromptEntryMapper().fromMap(map);
            QFAIL("decoded");
        } catch (const MapperException &e) {
            // The message has to name the failing key, so that a bad record can be traced to its
            // field.
            QVERIFY2(e.message().contains(key), qPrintable(e.message()));
        }
    }

    void categoryFromTextColour()
    {
        // The colour comes as text and the icon as a number; both must end up as integers in the
        // record.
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
        // A key that is present with an invalid value clears the optional field, while an absent
        // key leaves the field alone, as the empty change map below shows.
        const model::PromptEntry cleared = m.copyWith(p, {{"whenDeleted", QVariant()}});
        QVERIFY(!cleared.whenDeleted);
        QCOMPARE(m.copyWith(p, {}), p);
        QCOMPARE(m.copyWith(p, {{"title", "New"}}).title, QStringLiteral("New"));
    }

    // The export writes records straight from their fields: the same text as their maps give, in a list of
    // them too (the separators and the indentation of every level).
    void writtenJsonIsTheMapsJson_data()
    {
        QTest::addColumn<bool>("indented");
        QTest::newRow("indented") << true;
        QTest::newRow("compact") << false;
    }
    void writtenJsonIsTheMapsJson()
    {
        QFETCH(bool, indented);
        const auto &prompts = ensurePromptEntryMapper();
        const auto &categories = ensurePromptCategoryMapper();
        model::PromptEntry plain = prompts.fromMap(promptMap());
        model::PromptEntry trashed = plain;
        trashed.title = QString::fromUtf16(u"Grüße \"quoted\"\n\t😀 提示词");
        // U+0001 has to be escaped in JSON, and a low surrogate without its partner has no UTF-8
        // form. Both paths must treat them alike.
        trashed.prompt = QString(QChar(1)) + QStringLiteral("control, and a lone ") + QChar(0xDC00);
        trashed.whenDeleted = DateTime::nowUtc();
        model::PromptCategory category{QStringLiteral("c1"), {}, QStringLiteral("Work"), 0xF44336, 983627, {}};
        model::PromptCategory gone = category;
        gone.whenDeleted = DateTime::nowUtc();

        QByteArray written;
        JsonWriter w(written, indented);
        // A list written record by record, and the maps of its records.
        const auto writeList = [&w](const auto &mapper, const auto &records) {
            QVariantList maps;
            w.beginArray();
            for (const auto &r : records) {
                // Wrapped as an OrderedMap, not turned into a QVariantMap, which would sort the
                // keys and lose the field order.
                maps << QVariant::fromValue(mapper.toMap(r));
                mapper.writeJson(w, r);
            }
            w.endArray();
            return maps;
        };
        w.beginObject();
        w.key(QLatin1StringView("prompts"));
        const QVariantList maps = writeList(prompts, QList<model::PromptEntry>{plain, trashed});
        w.key(QStringLiteral("categories"));
        const QVariantList categoryMaps = writeList(categories, QList<model::PromptCategory>{category, gone});
        w.key(QStringLiteral("none"));
        // An empty array has no elements to separate or indent, so it is a case of its own for the
        // writer.
        w.beginArray();
        w.endArray();
        w.endObject();
        // The keys must stand in the order they were written above, since the texts are compared
        // byte for byte.
        const OrderedMap file{{QStringLiteral("prompts"), maps},
                              {QStringLiteral("categories"), categoryMaps},
                              {QStringLiteral("none"), QVariantList()}};
        QCOMPARE(written, file.toJson(indented));
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
