#include "core/log.h"
#include "core/preferencesservice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUuid>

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
    // Lists of texts are written beside the other values as members of one JSON object: the file reads back as
    // what Qt itself writes for the same values, whatever the texts hold.
    void listsAreWrittenAsJson_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("otherValues");
        QStringList ids;
        for (int i = 0; i < 3000; ++i)
            ids << QStringLiteral("0b5e2f1c-6a7d-4e8f-9a0b-%1").arg(i, 12, 10, QLatin1Char('0'));
        const QStringList awkward{QString(),
                                  QStringLiteral("a \"quote\""),
                                  QStringLiteral("back\\slash"),
                                  QStringLiteral("line\nbreak"),
                                  QStringLiteral("tab\t"),
                                  QStringLiteral("bell \x01 and del \x7f"),
                                  QStringLiteral("é ü ß — ع 中文"),
                                  QStringLiteral("emoji ➕ 🙂"),
                                  QString(QChar(0xD800)) + QStringLiteral("lone"),
                                  QStringLiteral("</script>{}[],:")};
        QTest::newRow("ids beside other values") << ids << true;
        QTest::newRow("ids alone") << ids << false;
        QTest::newRow("awkward texts") << awkward << true;
        QTest::newRow("awkward texts alone") << awkward << false;
        QTest::newRow("an empty list") << QStringList() << true;
    }
    void listsAreWrittenAsJson()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, otherValues);
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        QJsonObject expected;
        {
            PreferencesService p(path);
            if (otherValues) {
                p.setString("locale", "de \"quoted\"");
                p.setInt("window_width", 420);
                expected.insert("locale", "de \"quoted\"");
                expected.insert("window_width", 420);
            }
            p.setStringList("collapsed_prompt_ids", texts);
            p.setStringList("z_second_list", {"one"});
            expected.insert("collapsed_prompt_ids", QJsonArray::fromStringList(texts));
            expected.insert("z_second_list", QJsonArray{"one"});
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each text as Qt escapes it (Qt's reader would also take a raw control character, which JSON forbids).
        if (texts.size() < 100)
            for (const QString &text : std::as_const(texts)) {
                const QByteArray escaped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
                QVERIFY2(bytes.contains(escaped.mid(1, escaped.size() - 2)), escaped.constData());
            }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.object(), QJsonDocument::fromJson(QJsonDocument(expected).toJson()).object());
        PreferencesService again(path);
        QVERIFY(again.quarantinedFile().isEmpty());
        QCOMPARE(again.getStringList("collapsed_prompt_ids"), std::optional<QStringList>(texts));
        QCOMPARE(again.keys().size(), otherValues ? 4 : 2);
    }

    // A file read ahead serves the next store over its path, unless the file changed since: then, and for another
    // path, the store reads the file itself.
    void aReadAheadServesOnlyAnUnchangedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        const QString other = dir.filePath("other.json");
        {
            PreferencesService p(path);
            p.setString("locale", "de");
            p.setStringList("collapsed_prompt_ids", {"p1", "p2"});
            PreferencesService q(other);
            q.setString("locale", "fr");
        }
        readPreferencesAhead(path);
        {
            PreferencesService p(path);
            QCOMPARE(p.getString("locale"), std::optional<QString>("de"));
            QCOMPARE(p.getStringList("collapsed_prompt_ids"), std::optional<QStringList>({"p1", "p2"}));
        }
        // Written between the read and the store (by another program: a store would take the read itself).
        const auto writeRaw = [](const QString &file, const QByteArray &bytes) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        readPreferencesAhead(path);
        QTest::qWait(50);
        writeRaw(path, R"({"locale": "pt-BR"})");
        QCOMPARE(PreferencesService(path).getString("locale"), std::optional<QString>("pt-BR"));
        // Read ahead for another path: each store reads its own file.
        readPreferencesAhead(other);
        QCOMPARE(PreferencesService(path).getString("locale"), std::optional<QString>("pt-BR"));
        QCOMPARE(PreferencesService(other).getString("locale"), std::optional<QString>("fr"));
        // A file that was missing when read ahead and is there by the store's turn.
        const QString late = dir.filePath("late.json");
        readPreferencesAhead(late);
        QTest::qWait(50);
        writeRaw(late, R"({"locale": "ar"})");
        QCOMPARE(PreferencesService(late).getString("locale"), std::optional<QString>("ar"));
    }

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

    // A change written behind is in memory and told at once, and on disk once the writer is done, also when
    // the store goes first. Writes behind and writes through reach the file in the order made, each with
    // every change before it, while the next changes are made on this thread.
    void writesBehindReachTheFileInOrder()
    {
        const QString path = m_dir.filePath("behind.json");
        const QString key = QStringLiteral("collapsed_prompt_ids");
        QStringList ids;
        for (int i = 0; i < 100000; ++i)
            ids << QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            PreferencesService p(path);
            QSignalSpy told(&p, &PreferencesService::changed);
            p.setStringList(key, ids, PreferencesService::Write::Behind);
            QCOMPARE(told.count(), 1);
            QCOMPARE(p.heldStringList(key), std::optional<QStringList>(ids));
            for (int round = 1; round <= 20; ++round) {
                p.setStringList(key, ids.mid(round * 1000), PreferencesService::Write::Behind);
                if (round % 5 == 0)
                    p.setInt("round", round);
            }
            p.waitForWrites();
            PreferencesService read(path);
            QCOMPARE(read.getStringList(key), std::optional<QStringList>(ids.mid(20000)));
            QCOMPARE(read.getInt("round"), std::optional<qint64>(20));
            // The last write behind, with the store gone at once.
            p.setStringList(key, ids.mid(99990), PreferencesService::Write::Behind);
        }
        QCOMPARE(PreferencesService(path).getStringList(key), std::optional<QStringList>(ids.mid(99990)));
    }

    // A write behind that fails is logged and keeps the change in memory; the next write writes it too.
    void aFailedWriteBehindIsWrittenNextTime()
    {
        const QString path = m_dir.filePath("blocked-behind.json");
        QStringList warnings;
        const int listening = logging::onRecord([&warnings](const logging::LogRecord &r) {
            if (r.level == logging::kWarning)
                warnings << r.message;
        });
        const auto stopListening = qScopeGuard([listening] { logging::unsubscribe(listening); });
        PreferencesService p(path);
        p.setString("kept", "yes");
        QFile::remove(path);
        QDir().mkpath(path); // the file's place is taken by a folder
        p.setStringList("collapsed_prompt_ids", {"p1"}, PreferencesService::Write::Behind);
        p.waitForWrites();
        QCOMPARE(warnings, QStringList{"A change could not be written behind; the next write writes it"});
        QCOMPARE(p.getStringList("collapsed_prompt_ids"), std::optional<QStringList>(QStringList{"p1"}));
        QDir(path).removeRecursively();
        p.setString("next", "write");
        PreferencesService read(path);
        QCOMPARE(read.getStringList("collapsed_prompt_ids"), std::optional<QStringList>(QStringList{"p1"}));
        QCOMPARE(read.getString("kept"), std::optional<QString>("yes"));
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
        QTest::addColumn<bool>("readAhead");
        const QByteArray id = "0b5e2f1c-6a7d-4e8f-9a0b-1c2d3e4f5a6b";
        for (const bool ahead : {false, true}) {
            const auto row = [ahead](const char *name) {
                return &QTest::newRow(QByteArray(name).append(ahead ? ", read ahead" : "").constData());
            };
            *row("cut off after the id") << QByteArray("{\n  \"device_id\": \"" + id + "\",\n  \"vers")
                                         << QString::fromLatin1(id) << ahead;
            *row("garbage around the id") << QByteArray("\x01\x02{\"locale\":\"de\",\"device_id\":\"" + id + "\"}}}")
                                          << QString::fromLatin1(id) << ahead;
            *row("an array") << QByteArray("[\"device_id\", \"" + id + "\"]") << QString() << ahead;
            *row("not a uuid") << QByteArray("{\"device_id\": \"'; rm -rf /\"") << QString() << ahead;
            *row("no id") << QByteArray("{ not json") << QString() << ahead;
            *row("empty file") << QByteArray() << QString() << ahead;
        }
    }
    void aDamagedFileKeepsItsDeviceId()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, deviceId);
        QFETCH(bool, readAhead);
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        if (readAhead)
            readPreferencesAhead(path);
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
