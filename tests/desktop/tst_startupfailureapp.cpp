// The program under a real X server, started as a new user starts it, over
// a library file it cannot open: a window says what is wrong, closing it
// ends the program with code 1, the file stays as it was, and the next start
// is not handed to a process that is gone.
#include "programprocess.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

constexpr int kStartMs = 20000;
const QString kTitle = QStringLiteral("Brindlewick could not start");

QString failureWindow() { return xdotool({"search", "--onlyvisible", "--name", "^" + kTitle + "$"}).section(u'\n', 0, 0); }

QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

class TestStartupFailureApp final : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = homeEnvironment(m_home.path());
        env.insert("LANGUAGE", "en");
        env.insert("LANG", "en_US.UTF-8");
        return env;
    }

    void start(QProcess &app)
    {
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("BW_APP_BINARY"), {});
        QVERIFY(app.waitForStarted());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under an X server");
        QVERIFY2(QFileInfo::exists(qEnvironmentVariable("BW_APP_BINARY")), "BW_APP_BINARY names the program");
        QVERIFY(makeRuntimeFolder(m_home.path()));
    }

    void aDamagedLibraryIsShownAndTheNextStartIsNotSwallowed()
    {
        const QString folder = m_home.filePath(QStringLiteral(".local/share/Brindlewick"));
        QVERIFY(QDir().mkpath(folder));
        const QString library = QDir(folder).filePath(QStringLiteral("brindle_wick.db"));
        {
            QFile file(library);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database, just notes\n");
        }
        const QByteArray before = digest(library);

        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(!failureWindow().isEmpty(), kStartMs);

        // A second start while the window is up hands over to it and ends.
        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(kStartMs));
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(first.peek(1 << 20).contains("A second start asked to show the window"), 5000);
        QCOMPARE(first.state(), QProcess::Running);

        xdotool({"windowactivate", "--sync", failureWindow()});
        xdotool({"key", "Return"});
        const bool ended = first.waitForFinished(10000);
        const QString log = QString::fromUtf8(first.readAll());
        QVERIFY2(ended, qPrintable(log));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QVERIFY2(first.exitCode() == 1, qPrintable(log));
        QCOMPARE(digest(library), before);

        // The lock went with it: the next start shows the window itself.
        QProcess third;
        start(third);
        QTRY_VERIFY_WITH_TIMEOUT(!failureWindow().isEmpty(), kStartMs);
        QCOMPARE(third.state(), QProcess::Running);
        xdotool({"windowactivate", "--sync", failureWindow()});
        xdotool({"key", "Return"});
        QVERIFY(third.waitForFinished(10000));
        QCOMPARE(third.exitCode(), 1);
        QCOMPARE(digest(library), before);
    }
};

QTEST_GUILESS_MAIN(TestStartupFailureApp)
#include "tst_startupfailureapp.moc"
