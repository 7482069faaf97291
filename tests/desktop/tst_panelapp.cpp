// The program itself under a real X server: started as a user starts it
// (or as the login starts it, with "/startup"), toggled with the global hot
// key, and quit with Ctrl+Q, which must end it with code 0 after the sync
// client was disconnected.
#include "../data/storefixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;
constexpr int kDefaultWidth = 480;
constexpr int kStartMs = 20000;

QString xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The id of the panel while it is mapped, else empty.
QString visiblePanel() { return xdotool({"search", "--onlyvisible", "--name", "^Brindlewick$"}).section(u'\n', 0, 0); }

// The panel's id once it is mapped, polled for up to ms. One search can come
// back empty while other windows come and go (a loaded X server during
// start-up), so a found id is kept rather than searched for again.
QString waitForPanel(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        const QString id = visiblePanel();
        if (!id.isEmpty())
            return id;
        QTest::qWait(50);
    } while (timer.elapsed() < ms);
    return {};
}

QRect geometryOf(const QString &window)
{
    const QString text = xdotool({"getwindowgeometry", window});
    const QRegularExpressionMatch position = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(text);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(text);
    if (!position.hasMatch() || !size.hasMatch())
        return {};
    return QRect(position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
                 size.captured(2).toInt());
}

const QRect kDocked(kScreenWidth - kDefaultWidth, 0, kDefaultWidth, kScreenHeight);

// The program's environment with home as its home folder (its data under home/.local/share) and a
// runtime folder of its own.
QProcessEnvironment appEnvironment(const QTemporaryDir &home)
{
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("run")));
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_DATA_HOME");
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

// Quits the program with Ctrl+Q over its panel; false (and the log) when it did not end with code 0.
bool quitWithCtrlQ(QProcess &app, QString *log)
{
    xdotool({"mousemove", QString::number(kDocked.center().x()), QString::number(kDocked.center().y())});
    QTest::qWait(300);
    xdotool({"key", "ctrl+q"});
    const bool ended = app.waitForFinished(10000);
    *log = QString::fromUtf8(app.readAll());
    return ended && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

} // namespace

class TestPanelApp final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under an X server");
        QVERIFY2(QFileInfo::exists(qEnvironmentVariable("BW_APP_BINARY")), "BW_APP_BINARY names the program");
    }

    void togglesAndQuits_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("shownAtStart");
        QTest::addColumn<bool>("waylandSession");
        QTest::newRow("started by the user") << QStringList{} << true << false;
        QTest::newRow("started at login") << QStringList{"/startup"} << false << false;
        QTest::newRow("in a Wayland session") << QStringList{} << true << true;
    }
    void togglesAndQuits()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, shownAtStart);
        QFETCH(bool, waylandSession);
        QTemporaryDir home;
        QProcessEnvironment env = appEnvironment(home);
        if (waylandSession) {
            // No platform chosen: the program picks X11 (here XWayland's place is taken by the X server).
            env.remove("QT_QPA_PLATFORM");
            env.insert("XDG_SESSION_TYPE", "wayland");
            env.insert("WAYLAND_DISPLAY", "wayland-brindlewick-test");
        }
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("BW_APP_BINARY"), arguments);
        QVERIFY(app.waitForStarted());

        if (shownAtStart) {
            QVERIFY(!waitForPanel(kStartMs).isEmpty());
        } else {
            // Started at login: everything is set up (the log says the lists loaded), the panel stays hidden.
            QTRY_VERIFY_WITH_TIMEOUT(app.bytesAvailable() > 0 && app.peek(1 << 20).contains("Prompt rows update"),
                                     kStartMs);
            QTest::qWait(2500);
            QVERIFY(visiblePanel().isEmpty());
            xdotool({"key", "ctrl+shift+p"});
            QVERIFY(!waitForPanel(5000).isEmpty());
        }
        const QString panel = waitForPanel(5000);
        QTRY_COMPARE_WITH_TIMEOUT(geometryOf(panel), kDocked, 5000);

        xdotool({"key", "ctrl+shift+p"});
        QTRY_VERIFY_WITH_TIMEOUT(visiblePanel().isEmpty(), 5000);
        xdotool({"key", "ctrl+shift+p"});
        const QString shownAgain = waitForPanel(5000);
        QVERIFY(!shownAgain.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(geometryOf(shownAgain), kDocked, 5000);

        QString log;
        QVERIFY2(quitWithCtrlQ(app, &log), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("Desktop termination requested; disconnecting PowerSync before exit")),
                 qPrintable(log));
    }

    // A second start while the first sits hidden shows the first one's
    // panel, and says on its own stderr that it handed over and that new
    // settings wait for the running one to quit.
    void aSecondStartSaysItHandedOver()
    {
        QTemporaryDir home;
        QProcessEnvironment env = appEnvironment(home);
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(qEnvironmentVariable("BW_APP_BINARY"), {"/startup"});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(first.peek(1 << 20).contains("Prompt rows update"), kStartMs);
        QVERIFY(visiblePanel().isEmpty());

        QProcess second;
        env.insert("BRINDLEWICK_BACKEND_URL", "http://127.0.0.1:9");
        second.setProcessEnvironment(env);
        second.start(qEnvironmentVariable("BW_APP_BINARY"), QStringList{});
        QVERIFY(second.waitForFinished(15000));
        const QString said = QString::fromUtf8(second.readAllStandardError());
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(said.contains(QLatin1String("Brindlewick is already running: its window was shown.")),
                 qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("take effect once you quit the running Brindlewick")), qPrintable(said));
        const QString panel = waitForPanel(5000);
        QVERIFY(!panel.isEmpty());

        QString log;
        QVERIFY2(quitWithCtrlQ(first, &log), qPrintable(log));
    }

    // Over a large library the panel shows its first screen at once: it is
    // on screen while the rest of the list is still read (the whole list's
    // rows are told in the log after it), and the list is then whole.
    void aLargeLibraryShowsItsFirstScreenFirst()
    {
        constexpr int kPrompts = 60000;
        QTemporaryDir home;
        const QProcessEnvironment env = appEnvironment(home);
        const QString data = home.filePath(QStringLiteral(".local/share/Brindlewick"));
        QVERIFY(QDir().mkpath(data));
        {
            PreferencesService prefs(QDir(data).filePath(QStringLiteral("preferences.json")));
            const auto file =
                SyncDatabase::create(QDir(data).filePath(QStringLiteral("brindle_wick.db")), logging::logger("PowerSync"));
            seedLargeLibrary(*file, true, getOrCreateDeviceId(prefs), kPrompts);
        }
        const QByteArray wholeList = "nextRowCount: " + QByteArray::number(kPrompts);
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("BW_APP_BINARY"), QStringList{});
        QVERIFY(app.waitForStarted());
        QVERIFY(!waitForPanel(kStartMs).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 24).contains(wholeList), kStartMs);
        QString log;
        QVERIFY2(quitWithCtrlQ(app, &log), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("Showing the panel at start: {promptsLoaded: false, promptsShown: ")),
                 qPrintable(log.left(4000)));
    }
};

QTEST_GUILESS_MAIN(TestPanelApp)
#include "tst_panelapp.moc"
