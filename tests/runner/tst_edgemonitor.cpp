// The screen-edge monitor's state machine, driven by a scripted clock and pointer.
#include "common/edgemonitor.h"

#include <QStringList>
#include <QTest>

using runner::EdgeMonitor;
using runner::EdgeMonitorSettings;
using runner::PointerPosition;

namespace {

// Replays short scripts of pointer moves and timer expiries against the monitor and compares the
// host calls it makes, in order, with an expected log. The scripted host supplies the clock, the
// screen size and the timers, so no real time passes. A script step sets the clock first and then
// calls the monitor, which may start or kill a dwell timer or post a trigger through the host.
// Rows cover the edge band, re-arming, dwell, cool-down and tick wrap; the later tests look at the
// monitor's state as well.
constexpr std::uintptr_t kTarget = 0x1234;
constexpr std::uintptr_t kTimerId = 1;

// Screen of 1920 x 1080; logs "T<ms>" for a started dwell timer, "K" for a killed one and "F@<tick>" for a
// posted trigger.
class ScriptedHost final : public runner::EdgeMonitorHost {
public:
    std::uint32_t now = 0;
    bool timersFail = false;
    QStringList log;

    std::uint32_t tickCount() override { return now; }
    runner::ScreenSize primaryScreenSize() override { return {1920, 1080}; }
    // The request is logged before its outcome is decided, so a failed start still shows as "T". A
    // result of 0 means that no timer runs.
    std::uintptr_t startDwellTimer(std::uintptr_t target, std::int32_t milliseconds) override
    {
        log << QStringLiteral("T%1").arg(milliseconds);
        return target == kTarget && !timersFail ? kTimerId : 0;
    }
    void killDwellTimer(std::uintptr_t) override { log << QStringLiteral("K"); }
    // A trigger for a target other than kTarget leaves no entry, so a row expecting "F" also
    // checks the target.
    void postTrigger(std::uintptr_t target) override
    {
        if (target == kTarget)
            log << QStringLiteral("F@%1").arg(now);
    }
};

// The four words are edge, threshold in pixels, dwell in ms and cool-down in ms: "right 1 200 800"
// is the right edge, 1 pixel, 200 ms and 800 ms. A first word other than "right" selects the left
// edge.
EdgeMonitorSettings parseSettings(const QString &text)
{
    const QStringList parts = text.split(' ');
    return {parts[0] == "right", parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
}

// Steps separated by ";": "<tick> m <x> <y>" moves the pointer, "<tick> t" lets the dwell timer expire with the
// cursor at the last position, "<tick> t?" lets it expire with the cursor unreadable. A tick may be written in hex.
void runScript(EdgeMonitor &monitor, ScriptedHost &host, const QString &script)
{
    // Lives for one call only, so a script that starts with "t" passes a default position and not
    // the one from an earlier script.
    PointerPosition last;
    for (const QString &step : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = step.simplified().split(' ');
        // Base 0 makes toUInt accept the 0x prefix; it would also read a leading 0 as octal. The
        // clock must be set before the monitor is called, since the monitor asks the host for the
        // time.
        host.now = parts[0].toUInt(nullptr, 0);
        if (parts[1] == "m") {
            last = {parts[2].toInt(), parts[3].toInt()};
            monitor.evaluatePointer(last);
        } else if (parts[1] == "t") {
            monitor.dwellTimerExpired(last);
        } else {
            monitor.dwellTimerExpired(std::nullopt);
        }
    }
}

} // namespace

class TestEdgeMonitor final : public QObject {
    Q_OBJECT

private slots:
    // The cool-down is checked when the dwell completes. In "back within the cool-down" the
    // trigger at 10200 blocks the dwell ending at 10600, 400 ms later. The timer is killed without
    // a trigger, and the movement at 11200 fires with no second dwell, as 1000 ms have passed.
    void transitions_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");

        // Band and hysteresis at the right edge of 1920 pixels with threshold 1.
        QTest::newRow("edge column fires") << "right 1 0 800"
                                           << "10000 m 1919 500"
                                           << "F@10000";
        // The last column is 1919, so x 1918 lies at distance 1, equal to the threshold, and x
        // 1917 at distance 2.
        QTest::newRow("one pixel in fires") << "right 1 0 800"
                                            << "10000 m 1918 500"
                                            << "F@10000";
        QTest::newRow("two pixels in is outside") << "right 1 0 800"
                                                  << "10000 m 1917 500"
                                                  << "";
        // The return at 11000 is past the 800 ms cool-down, so only the missing re-arm holds the
        // trigger back. Distance 5 is still too near; distance 6 in the next row re-arms.
        QTest::newRow("hysteresis does not re-arm") << "right 1 0 800"
                                                    << "10000 m 1919 500; 10100 m 1914 500; 11000 m 1919 500"
                                                    << "F@10000";
        QTest::newRow("beyond hysteresis re-arms") << "right 1 0 800"
                                                   << "10000 m 1919 500; 10100 m 1913 500; 11000 m 1919 500"
                                                   << "F@10000|F@11000";
        QTest::newRow("resting after a trigger fires once") << "right 1 0 800"
                                                            << "10000 m 1919 500; 20000 m 1918 600; 90000 m 1919 700"
                                                            << "F@10000";

        // Top and bottom bands of 24 pixels.
        QTest::newRow("y 23 is away") << "right 1 0 800"
                                      << "10000 m 1919 23"
                                      << "";
        QTest::newRow("y 24 is evaluated") << "right 1 0 800"
                                           << "10000 m 1919 24"
                                           << "F@10000";
        // 1080 - 24 = 1056 is the first line of the bottom band, so 1055 is the last one
        // evaluated.
        QTest::newRow("y 1056 is away") << "right 1 0 800"
                                        << "10000 m 1919 1056"
                                        << "";
        QTest::newRow("y 1055 is evaluated") << "right 1 0 800"
                                             << "10000 m 1919 1055"
                                             << "F@10000";
        QTest::newRow("top band re-arms") << "right 1 0 800"
                                          << "10000 m 1919 500; 10100 m 1919 10; 11000 m 1919 500"
                                          << "F@10000|F@11000";
        // Entering the band re-arms but keeps the time of the last trigger: 10200 is 200 ms after
        // it and is held, 10900 is 900 ms after it and fires.
        QTest::newRow("top band keeps the cool-down")
            << "right 1 0 800"
            << "10000 m 1919 500; 10100 m 1919 10; 10200 m 1919 500; 10900 m 1919 500"
            << "F@10000|F@10900";

        // Dwell of 200 ms.
        QTest::newRow("dwell completes on the timer") << "right 1 200 800"
                                                      << "10000 m 1919 500; 10200 t"
                                                      << "T200|K|F@10200";
        // The movement at 10100 does not restart the dwell. At 10250 the 200 ms are over, so the
        // movement completes it and the pending timer is killed before the trigger is posted.
        QTest::newRow("dwell completes on a movement") << "right 1 200 800"
                                                       << "10000 m 1919 500; 10100 m 1918 500; 10250 m 1919 500"
                                                       << "T200|K|F@10250";
        QTest::newRow("leaving during the dwell") << "right 1 200 800"
                                                  << "10000 m 1919 500; 10100 m 1800 500"
                                                  << "T200|K";
        // At x 1990 the pointer is 71 pixels past the edge, which counts as having left it, so the
        // dwell ends.
        QTest::newRow("passing a monitor beyond the edge") << "right 1 200 800"
                                                           << "10000 m 1919 500; 10016 m 1990 500; 10032 m 2100 500"
                                                           << "T200|K";
        // At 10190 only 190 ms have passed, so the old timer is killed and a new one is started
        // for the remaining 10 ms.
        QTest::newRow("timer a tick early waits the rest") << "right 1 200 800"
                                                           << "10000 m 1919 500; 10190 t; 10200 t"
                                                           << "T200|K|T10|K|F@10200";
        QTest::newRow("timer with unreadable cursor") << "right 1 200 800"
                                                      << "10000 m 1919 500; 10200 t?"
                                                      << "T200|K";
        // The dwell lasts 256 + 16 = 272 ms over the wrap, which unsigned subtraction yields
        // correctly. A cool-down of 0 keeps that check out of this row.
        QTest::newRow("dwell across the tick wrap") << "right 1 200 0"
                                                    << "0xFFFFFF00 m 1919 500; 0x00000010 t"
                                                    << "T200|K|F@16";
        // The trigger comes 768 ms before the wrap. At 0x10 that makes 784 ms, still under 800; at
        // 0x120 it makes 1056 ms, so the second trigger is posted at tick 288.
        QTest::newRow("cool-down across the tick wrap")
            << "right 1 0 800"
            << "0xFFFFFD00 m 1919 500; 0xFFFFFD10 m 1800 500; 0x10 m 1919 500; 0x120 m 1919 500"
            << "F@4294966528|F@288";

        // Cool-down.
        QTest::newRow("back within the cool-down")
            << "right 1 200 800"
            << "10000 m 1919 500; 10200 t; 10300 m 1800 500; 10400 m 1919 500; 10600 t; 10700 m 1919 500;"
               "11200 m 1919 500"
            << "T200|K|F@10200|T200|K|F@11200";
        // Converted to unsigned, -1 would be a cool-down of about 49 days, so negative values need
        // handling of their own.
        QTest::newRow("negative cool-down means none") << "right 1 0 -1"
                                                       << "10000 m 1919 500; 10010 m 1800 500; 10020 m 1919 500"
                                                       << "F@10000|F@10020";
        // The last trigger time starts at 0, so the clock itself must reach the cool-down: 500 is
        // too early, and exactly 800 is enough.
        QTest::newRow("first trigger after start") << "right 1 0 800"
                                                   << "500 m 1919 500; 800 m 1919 501"
                                                   << "F@800";

        // Left edge.
        QTest::newRow("left edge column") << "left 1 0 800"
                                          << "10000 m 0 500"
                                          << "F@10000";
        QTest::newRow("right edge is far from the left") << "left 1 0 800"
                                                         << "10000 m 1919 500"
                                                         << "";
        // One pixel beyond the edge still counts as the edge, while 100 pixels beyond does not.
        QTest::newRow("monitor left of the primary") << "left 1 0 800"
                                                     << "10000 m -100 500; 10016 m -1 500"
                                                     << "F@10016";
        QTest::newRow("wide band") << "left 4 0 800"
                                   << "10000 m 4 500"
                                   << "F@10000";
    }

    void transitions()
    {
        QFETCH(QString, settings);
        QFETCH(QString, script);
        QFETCH(QString, expected);

        // Each row gets a new host and monitor, so no state carries over. The host is declared
        // first and therefore outlives the monitor that was given it.
        ScriptedHost host;
        EdgeMonitor monitor(host);
        monitor.configure(parseSettings(settings));
        monitor.setTargetWindow(kTarget);
        runScript(monitor, host, script);
        QCOMPARE(host.log.join('|'), expected);
    }

    void failedTimerCompletesOnMovement()
    {
        ScriptedHost host;
        host.timersFail = true;
        EdgeMonitor monitor(host);
        monitor.configure(parseSettings("right 1 200 800"));
        monitor.setTargetWindow(kTarget);
        // Each movement asks again for a timer with the time that is left, 200 ms and then 100 ms.
        // At 10200 the dwell is complete without any timer, and no "K" appears because none was
        // running.
        runScript(monitor, host, "10000 m 1919 500; 10100 m 1919 500; 10200 m 1919 500");
        QCOMPARE(host.log.join('|'), QStringLiteral("T200|T100|F@10200"));
    }

    void withoutTargetNothingIsPosted()
    {
        ScriptedHost host;
        EdgeMonitor monitor(host);
        monitor.configure(parseSettings("right 1 200 800"));
        runScript(monitor, host, "10000 m 1919 500; 10300 m 1919 500");
        // The host logs a timer request for any target, so an empty log shows that none was made.
        QVERIFY(host.log.isEmpty());
        // The completed dwell, 300 ms against the required 200, disarms the monitor even without a
        // target.
        QVERIFY(!monitor.state().armed);
    }

    void resetRestartsTheState()
    {
        ScriptedHost host;
        EdgeMonitor monitor(host);
        monitor.configure(parseSettings("right 1 200 800"));
        monitor.setTargetWindow(kTarget);
        runScript(monitor, host, "10000 m 1919 500; 10200 t; 10300 m 1919 500");
        // The pointer has stayed at the edge since the trigger at 10200, so the monitor must still
        // be disarmed before the reset.
        QVERIFY(!monitor.state().armed);
        monitor.resetEdgeState();
        QVERIFY(monitor.state().armed);
        QVERIFY(!monitor.state().dwelling);
        QCOMPARE(monitor.state().lastFire, 0u);
        // Reset forgets the last trigger, so the next dwell fires without waiting for the cool-down.
        host.log.clear();
        // The trigger at 10600 comes 400 ms after the one at 10200, inside the 800 ms cool-down,
        // so it would be held back if the reset had kept that time.
        runScript(monitor, host, "10400 m 1919 500; 10600 t");
        QCOMPARE(host.log.join('|'), QStringLiteral("T200|K|F@10600"));
    }
};

QTEST_APPLESS_MAIN(TestEdgeMonitor)
#include "tst_edgemonitor.moc"
