#pragma once
// The real program as a child process under the test's X server: xdotool for
// what the window system shows, a home of the test's own, and a quit that
// ends the program for sure.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// xdotool's answer, trimmed (empty when it found nothing). A search dies on
// X's BadWindow when a window it listed went before it read it (the
// program makes and drops helper windows): that answer is asked again.
inline QString xdotool(const QStringList &arguments)
{
    for (int attempt = 0;; ++attempt) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), arguments);
        p.waitForFinished(10000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (attempt == 4 || !p.readAllStandardError().contains("BadWindow"))
            return out;
    }
}

// Whether the panel's window is mapped.
inline bool panelShown() { return !xdotool({"search", "--onlyvisible", "--name", "^Brindlewick$"}).isEmpty(); }

// Makes home's runtime folder (private to its owner, as a session's is).
inline bool makeRuntimeFolder(const QString &home, const QString &name = QStringLiteral("run"))
{
    const QString path = QDir(home).filePath(name);
    return QDir(home).mkpath(name)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The environment of a program that lives in home: HOME and the runtime
// folder there, the XDG folders following HOME, on X11.
inline QProcessEnvironment homeEnvironment(const QString &home, const QString &runtime = QStringLiteral("run"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", QDir(home).filePath(runtime));
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_DATA_HOME");
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

// Asks the program to end, then ends it.
inline void quitProgram(QProcess &app)
{
    app.terminate();
    if (!app.waitForFinished(10000)) {
        app.kill();
        app.waitForFinished(10000);
    }
}

} // namespace testsupport
