#pragma once
// The tests' GlobalShortcuts backend (portalshortcutsbackend.cpp) as a test
// runs it: started before the portal, as a desktop session's backend would be,
// and asked over its control interface to press, change or refuse.

#include <QDBusInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

namespace portaltest {

constexpr int kBackendStartMs = 20000;

// The program BW_PORTAL_BACKEND names; false when it did not come up.
inline bool startBackend(QProcess &backend)
{
    backend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    backend.start(qEnvironmentVariable("BW_PORTAL_BACKEND"));
    if (!backend.waitForStarted())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!backend.peek(64).contains("ready") && timer.elapsed() < kBackendStartMs)
        QTest::qWait(20);
    return backend.peek(64).contains("ready");
}

inline void stopBackend(QProcess &backend)
{
    if (backend.state() == QProcess::NotRunning)
        return;
    backend.terminate();
    if (!backend.waitForFinished(5000))
        backend.kill();
}

inline QVariant ask(const QString &method, const QList<QVariant> &arguments = {})
{
    QDBusInterface control(QStringLiteral("org.freedesktop.impl.portal.desktop.brindlewicktest"),
                           QStringLiteral("/test"), QStringLiteral("org.brindlewick.test.PortalBackend"));
    const QDBusMessage reply = control.callWithArgumentList(QDBus::Block, method, arguments);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "backend:" << method << reply.errorMessage();
        return {};
    }
    return reply.arguments().value(0);
}

} // namespace portaltest
