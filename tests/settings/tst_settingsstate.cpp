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
        QVERIFY(m.toString(a).startsWith(QStringLiteral("SettingsState(themeMode: ThemeMode.system")));
        QCOMPARE(m.fromMap(m.toMap(b).toVariantMap()), b);
        QCOMPARE(m.hash(a), m.hash(SettingsState(a)));
    }
};

QTEST_APPLESS_MAIN(TestSettingsState)
#include "tst_settingsstate.moc"
