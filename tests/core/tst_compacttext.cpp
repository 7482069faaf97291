// Texts kept compact: every text comes back as it was given, null and empty
// apart, in one byte per character when it is all Latin-1 and in two
// otherwise, and equals the QString it was made from; lowered and searched
// as QString is.

#include "core/compacttext.h"
#include "core/errors.h"

#include <memory>

#include <QTest>

class TestCompactText final : public QObject {
    Q_OBJECT
private slots:
    // Each row states how many bytes a character takes, and roundTrip turns that into the exact
    // number held: 21 Latin-1 characters take 21 bytes, 21 Cyrillic ones 44, two of those being
    // the mark of the wide form.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("bytesPerChar");
        QTest::newRow("ascii") << QStringLiteral("Write a [>Tone|dropdown:plain|warm] summary.") << qsizetype(1);
        QTest::newRow("latin-1") << QStringLiteral("Résumé für Åsa, ½ × ÿ") << qsizetype(1);
        QTest::newRow("cyrillic") << QStringLiteral("Напиши краткое резюме") << qsizetype(2);
        // The emoji is a surrogate pair, so this text counts 8 QChars and holds 8 * 2 + 2 = 18
        // bytes.
        QTest::newRow("cjk and emoji") << QStringLiteral("写一个摘要 🙂") << qsizetype(2);
        // These characters would all fit Latin-1, yet a NUL in front calls for the wide form: 6
        // characters hold 6 * 2 + 2 = 14 bytes.
        QTest::newRow("leading nul") << QString(QChar(u'\0')) + QStringLiteral("after") << qsizetype(2);
        QTest::newRow("empty") << QStringLiteral("") << qsizetype(1);
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, bytesPerChar);
        const CompactText compact(text);
        QCOMPARE(compact.toString(), text);
        QCOMPARE(compact.size(), text.size());
        QCOMPARE(compact.isEmpty(), text.isEmpty());
        QVERIFY(!compact.isNull());
        QVERIFY(!compact.toString().isNull());
        QVERIFY(compact == text);
        QVERIFY(text == compact);
        QVERIFY(compact == CompactText(text));
        // The added x leaves the form as it was, so only length or content can tell the two apart;
        // the й below makes the other text wide.
        QVERIFY(!(compact == CompactText(text + QLatin1Char('x'))));
        QVERIFY(!(compact == text + QChar(u'й')));
        const qsizetype mark = bytesPerChar == 2 ? 2 : 0;
        QCOMPARE(compact.heldBytes(), text.size() * bytesPerChar + mark);
        // Copies share the bytes.
        const CompactText copy = compact;
        QCOMPARE(qHash(copy), qHash(compact));
    }
    // Lower-cased as QString::toLower does, in the same compact form.
    void lowerCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("Write A Summary");
        QTest::newRow("latin-1 capitals") << QStringLiteral("RÉSUMÉ FÜR ÅSA ÞÐ ÀÿßµÝ");
        QTest::newRow("already lower") << QStringLiteral("plain text");
        QTest::newRow("cyrillic") << QStringLiteral("Напиши РЕЗЮМЕ");
        QTest::newRow("latin-1 beside cjk") << QStringLiteral("ÉCRIS 写");
        QTest::newRow("leading nul") << QString(QChar(u'\0')) + QStringLiteral("ABC");
        QTest::newRow("empty") << QStringLiteral("");
    }
    void lowerCase()
    {
        QFETCH(QString, text);
        const CompactText lower = CompactText(text).toLower();
        QCOMPARE(lower.toString(), text.toLower());
        // Equal text is not enough: a lowered Latin-1 text left in the wide form would pass the
        // line above and fail here.
        QCOMPARE(lower.heldBytes(), CompactText(text.toLower()).heldBytes());
        QVERIFY(lower == CompactText(text.toLower()));
        QVERIFY(CompactText().toLower().isNull());
    }

    // A search within the text, whichever form each of the two is held in.
    void contains_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("expected");
        QTest::newRow("latin-1 in latin-1") << QStringLiteral("un café à paris") << QStringLiteral("é à") << true;
        QTest::newRow("latin-1 not in latin-1") << QStringLiteral("un café") << QStringLiteral("cafe") << false;
        QTest::newRow("latin-1 in wide") << QStringLiteral("напиши for bob") << QStringLiteral("for b") << true;
        QTest::newRow("wide in wide") << QStringLiteral("напиши резюме") << QStringLiteral("резю") << true;
        QTest::newRow("wide not in wide") << QStringLiteral("напиши резюме") << QStringLiteral("рез ю") << false;
        QTest::newRow("wide in latin-1") << QStringLiteral("un café") << QStringLiteral("caf\u0435") << false;
        // The NUL stands in the middle of the text, which stays at one byte per character, but in
        // front in the needle, which is therefore wide. The match at index 2 must still be found,
        // so a search may not rule out a wide needle in a Latin-1 text by its form alone.
        QTest::newRow("leading nul in latin-1") << QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd")
                                                << QString(QChar(u'\0')) + QStringLiteral("c") << true;
        QTest::newRow("empty needle") << QStringLiteral("text") << QStringLiteral("") << true;
        QTest::newRow("longer needle") << QStringLiteral("ab") << QStringLiteral("abc") << false;
    }
    void contains()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(bool, expected);
        // Checks the row itself against QString first, so a failure on the next line lies with
        // CompactText and not with the table.
        QCOMPARE(text.contains(needle), expected);
        QCOMPARE(CompactText(text).contains(CompactText(needle)), expected);
    }

    void nullStaysNull()
    {
        QVERIFY(CompactText().isNull());
        QVERIFY(CompactText(QString()).isNull());
        QVERIFY(CompactText(QString()).toString().isNull());
        QVERIFY(!CompactText(QStringLiteral("")).isNull());
    }
    // A text kept elsewhere holds its key and place only: it is as long as, and equal to, its text kept
    // here; it reads its text from its source, several with one read of it; once the source is gone it
    // reads as null, and a write of it throws.
    void keptElsewhere()
    {
        // Hands back one text per place, in the order asked, with a null QString for an unknown
        // place, and counts calls rather than texts so that batching shows in reads.
        struct Source final : CompactTextSource {
            QHash<QByteArray, QString> texts;
            int reads = 0;
            QList<QString> read(const QList<QByteArray> &places) override
            {
                ++reads;
                QList<QString> out;
                for (const QByteArray &place : places)
                    out.append(texts.value(place));
                return out;
            }
        };
        auto source = std::make_shared<Source>();
        const QStringList texts{QStringLiteral("Write a summary of {topic}."), QStringLiteral("Résumé für Åsa"),
                                QStringLiteral("写一个摘要 🙂"), QStringLiteral("")};
        const quint32 number = CompactText::addSource(source);
        QList<CompactText> kept;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QByteArray place = QByteArray::number(i);
            source->texts.insert(place, texts.at(i));
            // The reference carries a key of the UTF-8 bytes and the source number; the place
            // tells the source which text to read. Size must still come out in QChars: the emoji
            // text is 20 bytes of UTF-8 but has size 8.
            const QByteArray reference =
                CompactText::referenceBytes(CompactText::keyOfUtf8(texts.at(i).toUtf8()), number);
            kept.append(CompactText::keptElsewhere(reference, place));
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const CompactText &k = kept.at(i);
            QVERIFY(k.isKeptElsewhere());
            QVERIFY(!k.isNull());
            QCOMPARE(k.size(), texts.at(i).size());
            QVERIFY(k == CompactText(texts.at(i)));
            QVERIFY(CompactText(texts.at(i)) == k);
            QVERIFY(k == texts.at(i));
            QVERIFY(!(k == CompactText(texts.at(i) + QLatin1Char('!'))));
            QVERIFY(!(k == CompactText()));
            QCOMPARE(qHash(k), qHash(CompactText(texts.at(i))));
        }
        // The comparisons, sizes and hashes above had to be answered without reaching the source.
        QCOMPARE(source->reads, 0);
        QCOMPARE(kept.at(0).toLower().toString(), texts.at(0).toLower());
        QCOMPARE(source->reads, 1);
        // Reads into a copy of the list, so kept goes on holding references for the checks after
        // removeSource. The four texts cost one read together, taking reads from 1 to 2.
        QList<CompactText> read = kept;
        CompactText::readEach(read);
        QCOMPARE(source->reads, 2);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QVERIFY(!read.at(i).isKeptElsewhere());
            QCOMPARE(read.at(i).toString(), texts.at(i));
        }
        CompactText::removeSource(number);
        // A lost text shows as a null string although the CompactText itself is not null, so
        // isNull does not reveal the loss; toWrittenString throws instead, which keeps a lost text
        // from being written as null.
        QVERIFY(kept.at(1).toString().isNull());
        QVERIFY(!kept.at(1).isNull());
        QVERIFY_THROWS_EXCEPTION(AppException, kept.at(1).toWrittenString());
        QCOMPARE(read.at(1).toWrittenString(), texts.at(1));
        // Bytes that do not form a reference give a null text rather than a kept one.
        QVERIFY(CompactText::keptElsewhere(QByteArray("short"), QByteArray("p")).isNull());
    }
};

QTEST_GUILESS_MAIN(TestCompactText)
#include "tst_compacttext.moc"
