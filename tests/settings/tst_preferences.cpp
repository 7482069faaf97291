#include "settings/preferencesservice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

class TestPreferences final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void survivesARestart()
    {
        const QString path = m_dir.filePath("a/prefs.json");
        {
            PreferencesService p(path);
            p.setString("locale", "de");
            p.setBool("new_on_top", false);
            p.setStringList("collapsed_prompt_ids", {"p1", "p2"});
            p.setInt("window_width", 420);
            p.remove("locale");
        }
        PreferencesService again(path);
        QVERIFY(!again.containsKey("locale"));
        QCOMPARE(again.getBool("new_on_top"), std::optional<bool>(false));
        QCOMPARE(again.getStringList("collapsed_prompt_ids"), std::optional<QStringList>({"p1", "p2"}));
        QCOMPARE(again.getInt("window_width"), std::optional<qint64>(420));
        QCOMPARE(again.getString("window_width"), std::optional<QString>());
    }

    // A write that cannot reach the disk changes nothing, in memory either.
    void aFailedWriteChangesNothing()
    {
        const QString path = m_dir.filePath("blocked.json");
        PreferencesService p(path);
        p.setString("kept", "yes");
        QFile::remove(path);
        QDir().mkpath(path); // the file's place is taken by a folder
        QVERIFY(!thrownMessage([&] { p.setString("kept", "no"); }).isEmpty());
        QCOMPARE(p.getString("kept"), std::optional<QString>("yes"));
        QDir(path).removeRecursively();
    }

    void aDamagedFileIsKeptAside()
    {
        const QString path = m_dir.filePath("damaged.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
        f.close();
        PreferencesService p(path);
        QVERIFY(p.keys().isEmpty());
        QVERIFY(QFile::exists(p.quarantinedFile()));
        p.setString("fresh", "start");
        QVERIFY(QFile::exists(path));
    }

    void deviceIdIsMadeOnce()
    {
        PreferencesService p(m_dir.filePath("device.json"));
        p.setString("device_id", "");
        const QString id = getOrCreateDeviceId(p);
        QCOMPARE(id.size(), 36);
        QCOMPARE(getOrCreateDeviceId(p), id);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
