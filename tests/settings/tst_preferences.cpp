#include "core/preferencesservice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>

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

    // A list of texts is held as a list, not as JSON, and still read and written as the file's array. Another
    // list takes its place only when it holds the same: read at the key's own revision, or made from the list
    // the store still holds.
    void listsOfTextsAreHeldAsLists()
    {
        const QString path = m_dir.filePath("lists.json");
        const QString key = QStringLiteral("collapsed_prompt_ids");
        const QStringList ids{"p1", "p2", "p3"};
        {
            PreferencesService p(path);
            p.setString("locale", "de");
            p.setStringList(key, ids);
            QCOMPARE(p.heldStringList(key), std::optional<QStringList>(ids));
            QCOMPARE(p.getArray(key), std::optional<QJsonArray>(QJsonArray{"p1", "p2", "p3"}));
            QCOMPARE(p.keys(), QStringList({key, "locale"}));
        }
        PreferencesService again(path);
        QVERIFY(!again.heldStringList(key)); // as read: JSON
        QCOMPARE(again.getStringList(key), std::optional<QStringList>(ids));

        // Another key's write leaves what was read of this one as it was; a write of this one does not.
        const quint64 read = again.revision(key);
        again.setString("theme_mode", "dark");
        QCOMPARE(again.revision(key), read);
        again.setStringList(key, {"p1"});
        QVERIFY(!again.holdStringList(key, ids, read));
        again.setArray(key, QJsonArray{"p1", "p2", "p3"});
        QVERIFY(again.holdStringList(key, ids, again.revision(key)));
        QCOMPARE(again.heldStringList(key), std::optional<QStringList>(ids));
        const QStringList held = *again.heldStringList(key);
        QVERIFY(!again.swapStringList(key, QStringList{"p1", "p2", "p3"}, ids)); // an equal list, not the one held
        QVERIFY(again.swapStringList(key, held, QStringList{"p1", "p2", "p3"}));
        QVERIFY(!again.heldStringList(key)->isSharedWith(held));

        // Writing the same list again tells nobody; a JSON array in its place is held as JSON.
        QSignalSpy changes(&again, &PreferencesService::changed);
        again.setStringList(key, ids);
        again.setArray(key, QJsonArray{"p1", "p2", "p3"});
        QCOMPARE(changes.size(), 0);
        again.setArray(key, QJsonArray{"p1", 2});
        QCOMPARE(changes.size(), 1);
        QVERIFY(!again.heldStringList(key));
        QCOMPARE(again.getStringList(key), std::optional<QStringList>());
        again.setStringList(key, ids);
        again.remove(key);
        QVERIFY(!again.containsKey(key));
        QCOMPARE(changes.size(), 3);
        QCOMPARE(PreferencesService(path).keys(), QStringList({"locale", "theme_mode"}));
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

    // A damaged file is moved aside, and the fresh store keeps its device id
    // when the id can still be read: the signed-out library belongs to it.
    void aDamagedFileKeepsItsDeviceId_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("deviceId");
        const QByteArray id = "0b5e2f1c-6a7d-4e8f-9a0b-1c2d3e4f5a6b";
        QTest::newRow("cut off after the id") << QByteArray("{\n  \"device_id\": \"" + id + "\",\n  \"vers")
                                               << QString::fromLatin1(id);
        QTest::newRow("garbage around the id") << QByteArray("\x01\x02{\"locale\":\"de\",\"device_id\":\"" + id + "\"}}}")
                                                << QString::fromLatin1(id);
        QTest::newRow("an array") << QByteArray("[\"device_id\", \"" + id + "\"]") << QString();
        QTest::newRow("not a uuid") << QByteArray("{\"device_id\": \"'; rm -rf /\"") << QString();
        QTest::newRow("no id") << QByteArray("{ not json") << QString();
        QTest::newRow("empty file") << QByteArray() << QString();
    }
    void aDamagedFileKeepsItsDeviceId()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, deviceId);
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        {
            PreferencesService p(path);
            QVERIFY(QFile::exists(p.quarantinedFile()));
            QFile aside(p.quarantinedFile());
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), bytes); // kept byte for byte
            QCOMPARE(p.recoveredDeviceId(), deviceId);
            QCOMPARE(p.getString("device_id"), deviceId.isEmpty() ? std::optional<QString>() : deviceId);
            QCOMPARE(p.keys().size(), deviceId.isEmpty() ? 0 : 1);
        }
        // The id was written through: the next start reads it from the fresh file.
        PreferencesService again(path);
        QVERIFY(again.quarantinedFile().isEmpty());
        if (!deviceId.isEmpty())
            QCOMPARE(getOrCreateDeviceId(again), deviceId);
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
