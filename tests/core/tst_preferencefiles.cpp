// The preferences file on real file systems: owner-only modes on new and
// on older files, and a full disk (a small tmpfs) that must neither empty
// the file nor be reported as a successful save.

#include "core/errors.h"
#include "core/preferencesservice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

void writeFile(const QString &path, const QByteArray &bytes, int mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tmpfs of a few pages mounted over a temporary folder while it lives.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString &path) : m_path(path)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                 QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                                 QStringLiteral("tmpfs"), path}) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

// Writes into the file until the file system has no byte left.
void fillUp(const QString &path)
{
    QFile filler(path);
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size()) {
    }
    while (filler.write("x", 1) == 1) {
    }
    filler.close();
}

} // namespace

class TestPreferenceFiles final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_file = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("p%1/preferences.json").arg(++m_file)); }

private slots:
    void aNewFileIsOwnerOnly()
    {
        const QString path = freshPath();
        PreferencesService prefs(path);
        prefs.setString(QStringLiteral("locale"), QStringLiteral("de"));
        QCOMPARE(modeOf(path), 0600);
        prefs.setBool(QStringLiteral("tray"), true);
        QCOMPARE(modeOf(path), 0600);
    }

    void anOlderFileIsTightened_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("readable") << QByteArray("{\"locale\": \"fr\"}") << false;
        QTest::newRow("damaged") << QByteArray("{\"locale\": \"fr\", \"ai_") << true;
    }
    void anOlderFileIsTightened()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damaged);
        const QString path = freshPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeFile(path, bytes, 0644);
        PreferencesService prefs(path);
        if (damaged) {
            // The copy kept for inspection holds the same private values.
            QVERIFY(!prefs.quarantinedFile().isEmpty());
            QCOMPARE(modeOf(prefs.quarantinedFile()), 0600);
            QCOMPARE(readFile(prefs.quarantinedFile()), bytes);
        } else {
            QCOMPARE(modeOf(path), 0600);
            QCOMPARE(prefs.getString(QStringLiteral("locale")), std::optional<QString>(QStringLiteral("fr")));
        }
        prefs.setString(QStringLiteral("locale"), QStringLiteral("it"));
        QCOMPARE(modeOf(path), 0600);
    }

    void aFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("valueSize");
        // Small enough to sit in a write buffer, whose failed flush must not pass unseen.
        QTest::newRow("small change") << 8;
        QTest::newRow("large change") << 40000;
    }
    void aFullDiskKeepsTheOldFile()
    {
        QFETCH(int, valueSize);
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        SmallFileSystem fs(mountPoint.path());
        if (!fs.mounted())
            QSKIP("A tmpfs cannot be mounted here (needs root or CAP_SYS_ADMIN)");
        const QString path = QDir(mountPoint.path()).filePath(QStringLiteral("preferences.json"));
        PreferencesService prefs(path);
        prefs.setString(QStringLiteral("device_id"), QStringLiteral("6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9"));
        const QByteArray before = readFile(path);
        QVERIFY(!before.isEmpty());
        const QString filler = QDir(mountPoint.path()).filePath(QStringLiteral("filler"));
        fillUp(filler);

        bool failed = false;
        try {
            prefs.setString(QStringLiteral("locale"), QString(valueSize, u'a'));
        } catch (const AppException &e) {
            failed = true;
            QVERIFY2(e.toString().contains(path), qPrintable(e.toString()));
        }
        QVERIFY2(failed, "a save on a full disk was reported as done");
        QCOMPARE(readFile(path), before);
        QCOMPARE(prefs.getString(QStringLiteral("locale")), std::nullopt);
        // Nothing is left behind but the file itself and the filler.
        QCOMPARE(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // With room again the same change is saved.
        QVERIFY(QFile::remove(filler));
        prefs.setString(QStringLiteral("locale"), QString(valueSize, u'a'));
        PreferencesService reread(path);
        QCOMPARE(reread.getString(QStringLiteral("locale")), std::optional<QString>(QString(valueSize, u'a')));
        QCOMPARE(modeOf(path), 0600);
    }
};

QTEST_GUILESS_MAIN(TestPreferenceFiles)
#include "tst_preferencefiles.moc"
