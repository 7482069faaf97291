/*
 * Checks the mapper of the settings record: equality that respects list order, complete printing,
 * a round trip through a map, and equal hashes for equal records.
 */
#include "settings/settingsstate.h"

#include <QTest>

class TestSettingsState final : public QObject {
    Q_OBJECT

private slots:
    void settings()
    {
        const auto &m = settingsStateMapper();
        SettingsState a;
        a.aiEngines = {"ChatGPT", "Perplexity"};
        SettingsState b = a;
        b.aiEngines = {"Perplexity", "ChatGPT"};
        QVERIFY(!m.equals(a, b));
        // Every field is printed, the last as well as the first.
        const QString text = m.toString(a);
        QVERIFY2(text.startsWith(QStringLiteral("SettingsState(themeMode: ThemeMode.system")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral(", aiEngines: [ChatGPT, Perplexity])")), qPrintable(text));
        // Fifteen fields give fifteen separators; a new field changes this number, and one missing
        // from the printout shows up here.
        QCOMPARE(text.count(QStringLiteral(": ")), 15);
        QCOMPARE(m.fromMap(m.toMap(b).toVariantMap()), b);
        QCOMPARE(m.hash(a), m.hash(SettingsState(a)));
    }
};

QTEST_APPLESS_MAIN(TestSettingsState)
#include "tst_settingsstate.moc"
