// The program under a real X server, started twice over one library from two
// login sessions of the same user (each with a runtime folder of its own, so
// neither sees the other's socket): the second says on standard error and in
// a window, in the language the preferences chose, that the library is open
// elsewhere, touches nothing of it, and ends with 1 when the window is closed.
// Within one session a start still hands over to the running instance, and a
// lock left by an instance killed outright does not keep the next one out.
#include "programprocess.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

constexpr int kStartMs = 20000;
constexpr int kEndMs = 10000;
// The preferences choose German, so the window's title is this.
const QString kTitle = QStringLiteral("Brindlewick konnte nicht starten");
const QByteArray kInUse = QStringLiteral("in einer anderen Anmeldesitzung geöffnet").toUtf8();
const QByteArray kStarted = "Prompt rows update";

QString failureWindow()
{
    return xdotool({"search", "--onlyvisible", "--name", "^" + kTitle + "$"}).section(u'\n', 0, 0);
}

// Name, size and digest of every file in the folder.
QStringList folderState(const QString &folder)
{
    QStringList state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray digest = file.open(QIODevice::ReadOnly)
                                      ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
                                      : QByteArray("unreadable");
        state << QDir(folder).relativeFilePath(path) + u' ' + QString::number(it.fileInfo().size()) + u' '
                     + QString::fromLatin1(digest);
    }
    state.sort();
    return state;
}

// The files of the folder that the process has open.
QStringList openFilesIn(qint64 pid, const QString &folder)
{
    QStringList open;
    QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::Files);
    while (it.hasNext()) {
        const QString target = QFile::symLinkTarget(it.next());
        if (target.startsWith(folder))
            open << target;
    }
    return open;
}

} // namespace

class TestLibraryInUseApp final : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    QString library() const { return m_home.filePath(QStringLiteral(".local/share/Brindlewick")); }

    void start(QProcess &app, const QString &session, const QStringList &arguments = {})
    {
        QProcessEnvironment env = homeEnvironment(m_home.path(), session);
        env.insert("LANGUAGE", "en");
        env.insert("LANG", "en_US.UTF-8");
        app.setProcessEnvironment(env);
        app.start(qEnvironmentVariable("BW_APP_BINARY"), arguments);
        QVERIFY(app.waitForStarted());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under an X server");
        QVERIFY2(QFileInfo::exists(qEnvironmentVariable("BW_APP_BINARY")), "BW_APP_BINARY names the program");
        for (const QString session : {"run-1", "run-2"})
            QVERIFY(makeRuntimeFolder(m_home.path(), session));
        QVERIFY(QDir().mkpath(library()));
        QFile preferences(QDir(library()).filePath(QStringLiteral("preferences.json")));
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write(R"({"locale": "de"})");
    }

    void oneInstancePerLibrary()
    {
        // Started at login, so the panel stays hidden and leaves the files alone once it has started.
        QProcess first;
        start(first, "run-1", {"/startup"});
        QTRY_VERIFY_WITH_TIMEOUT(first.peek(1 << 20).contains(kStarted), kStartMs);
        const QStringList before = folderState(library());

        // Another session: refused, in the library's language, with nothing of the library opened.
        QProcess second;
        start(second, "run-2");
        QTRY_VERIFY_WITH_TIMEOUT(!failureWindow().isEmpty(), kStartMs);
        QCOMPARE(second.state(), QProcess::Running);
        QCOMPARE(openFilesIn(second.processId(), library()), QStringList());
        const QByteArray said = second.readAllStandardError();
        QVERIFY2(said.contains(kInUse), said.constData());
        QVERIFY2(said.contains(library().toUtf8()), said.constData());
        QVERIFY2(said.contains("held by process " + QByteArray::number(first.processId())), said.constData());

        // A later start of that session reaches the refused one and ends.
        QProcess third;
        start(third, "run-2");
        QVERIFY(third.waitForFinished(kStartMs));
        QCOMPARE(third.exitCode(), 0);
        QCOMPARE(second.state(), QProcess::Running);

        xdotool({"windowactivate", "--sync", failureWindow()});
        xdotool({"key", "Return"});
        QVERIFY(second.waitForFinished(kEndMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(folderState(library()), before);

        // The first's own session hands over, as it always did.
        QProcess fourth;
        start(fourth, "run-1");
        QVERIFY(fourth.waitForFinished(kStartMs));
        QCOMPARE(fourth.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(first.peek(1 << 20).contains("A second start asked to show the window"), 5000);

        // Killed outright, the first leaves its locks behind; the next start, from either session, runs.
        first.kill();
        QVERIFY(first.waitForFinished(kEndMs));
        QVERIFY(QFileInfo::exists(QDir(library()).filePath(QStringLiteral("brindlewick.lock"))));
        QProcess next;
        start(next, "run-2", {"/startup"});
        QTRY_VERIFY_WITH_TIMEOUT(next.peek(1 << 20).contains(kStarted), kStartMs);
        QVERIFY(failureWindow().isEmpty());
        next.kill();
        QVERIFY(next.waitForFinished(kEndMs));
    }
};

QTEST_GUILESS_MAIN(TestLibraryInUseApp)
#include "tst_libraryinuseapp.moc"
