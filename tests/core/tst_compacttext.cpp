// Texts kept compact: every text comes back as it was given, null and empty
// apart, in one byte per character when it is all Latin-1 and in two
// otherwise, and equals the QString it was made from.

#include "core/compacttext.h"

#include <QTest>

class TestCompactText final : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("bytesPerChar");
        QTest::newRow("ascii") << QStringLiteral("Write a [>Tone|dropdown:plain|warm] summary.") << qsizetype(1);
        QTest::newRow("latin-1") << QStringLiteral("Résumé für Åsa, ½ × ÿ") << qsizetype(1);
        QTest::newRow("cyrillic") << QStringLiteral("Напиши краткое резюме") << qsizetype(2);
        QTest::newRow("cjk and emoji") << QStringLiteral("写一个摘要 🙂") << qsizetype(2);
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
        QVERIFY(!(compact == CompactText(text + QLatin1Char('x'))));
        QVERIFY(!(compact == text + QChar(u'й')));
        const qsizetype mark = bytesPerChar == 2 ? 2 : 0;
        QCOMPARE(compact.heldBytes(), text.size() * bytesPerChar + mark);
        // Copies share the bytes.
        const CompactText copy = compact;
        QCOMPARE(qHash(copy), qHash(compact));
    }
    void nullStaysNull()
    {
        QVERIFY(CompactText().isNull());
        QVERIFY(CompactText(QString()).isNull());
        QVERIFY(CompactText(QString()).toString().isNull());
        QVERIFY(!CompactText(QStringLiteral("")).isNull());
    }
};

QTEST_GUILESS_MAIN(TestCompactText)
#include "tst_compacttext.moc"
