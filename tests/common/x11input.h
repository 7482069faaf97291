#pragma once
// Real input for the screen tests that run on an X server (Xvfb): the pointer
// is moved, pressed and released through xdotool, which goes through the
// XTEST extension, so the events arrive at the window the way a user's do,
// grabs, window moves and all. Items are aimed at by their place on the
// screen.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace x11input {

inline bool xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        qWarning("xdotool %s: %s", qPrintable(arguments.join(u' ')), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Lets the app read what the X server sent (the tool has returned once the
// server took the event, not once the app handled it).
inline void settle(int ms = 60) { QTest::qWait(ms); }

inline QPoint screenPoint(const QQuickItem *item, QPointF local) { return item->mapToGlobal(local).toPoint(); }

inline QPoint centreOf(const QQuickItem *item)
{
    return screenPoint(item, QPointF(item->width() / 2, item->height() / 2));
}

inline bool moveTo(QPoint at)
{
    const bool ok = xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    settle();
    return ok;
}

inline bool press(QPoint at)
{
    const bool ok = moveTo(at) && xdotool({"mousedown", "1"});
    settle();
    return ok;
}

inline bool release()
{
    const bool ok = xdotool({"mouseup", "1"});
    settle();
    return ok;
}

inline bool click(QPoint at) { return press(at) && release(); }

// Two clicks in quick succession, as a double click.
inline bool doubleClick(QPoint at)
{
    const bool ok = moveTo(at) && xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    settle();
    return ok;
}

inline bool clickItem(const QQuickItem *item) { return item && click(centreOf(item)); }

// Pressed at from, moved in steps to to while held, released there.
inline bool drag(QPoint from, QPoint to, int steps = 12, int stepMs = 16)
{
    if (!press(from))
        return false;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        if (!xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}))
            return false;
        QTest::qWait(stepMs);
    }
    return release();
}

// Held at the point for ms without moving, then released.
inline bool pressAndHold(QPoint at, int ms)
{
    if (!press(at))
        return false;
    QTest::qWait(ms);
    return release();
}

} // namespace x11input
