// The ordered JSON writer's strings are escaped as QJsonDocument escapes
// them, whether they take the writer's own path (plain ASCII text) or
// QJsonDocument's (everything else), so that files written before and
// after read the same.
#include "core/orderedmap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestOrderedJson final : public QObject {
    Q_OBJECT
private slots:
    void stringsAreEscapedAsQtEscapesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain") << QStringLiteral("Prompt 12 draft, with notes.");
        QTest::newRow("quotes and backslashes") << QStringLiteral("say \"hi\" \\ C:\\path\\");
        QTest::newRow("slash") << QStringLiteral("a/b </script>");
        QTest::newRow("line breaks and tabs") << QStringLiteral("one\ntwo\r\nthree\tfour");
        QTest::newRow("other control characters") << QString::fromUtf16(u"\u0001\u0008\u000c\u001f end");
        QTest::newRow("delete") << QString::fromUtf16(u"a\u007fb");
        QTest::newRow("accents") << QString::fromUtf16(u"Grüße, café");
        QTest::newRow("Chinese and Arabic") << QString::fromUtf16(u"提示词 مرحبا");
        QTest::newRow("emoji") << QString::fromUtf16(u"ok \U0001F600 done");
        QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b\u2029c");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x");
        QTest::newRow("nul") << QString(QChar(0)) + QStringLiteral("x");
    }
    void stringsAreEscapedAsQtEscapesThem()
    {
        QFETCH(QString, text);
        const QByteArray expected = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        QCOMPARE(orderedJson(QVariantList{text}, false), expected);
        // In a map too, as keys and values.
        const OrderedMap map{{text, text}};
        const QByteArray quoted = expected.mid(1, expected.size() - 2);
        QCOMPARE(map.toJson(false), "{" + quoted + ":" + quoted + "}");
    }
};

QTEST_APPLESS_MAIN(TestOrderedJson)
#include "tst_orderedjson.moc"
