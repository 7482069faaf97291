/*
 * Checks the arithmetic and the yes/no rules behind the docked panel with plain numbers, without a
 * window or a real display. A slot ending in _data fills a table, and Qt Test then runs the slot
 * of the same name once per row, which fetches the columns by name and compares the result with
 * the expected one. The two slots without a table hold their cases inline. The class keeps no
 * fields, so no test depends on another having run first.
 */
#include "desktop/panelgeometry.h"
#include "desktop/panelrules.h"

#include <QTest>

using Area = panel::Display;
using panel::FrameInsets;
using panel::Rect;

// Table columns travel through QVariant, so their types are declared as metatypes. The macro has
// to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(panel::Rect)
Q_DECLARE_METATYPE(panel::Display)
Q_DECLARE_METATYPE(panel::FrameInsets)

namespace QTest {
// QCOMPARE uses this to print both rectangles when they differ. The specialisation must come
// before the first comparison of two Rects. Qt Test frees the returned text with delete[], which
// is why it is made by qstrdup.
template <>
char *toString(const panel::Rect &r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom).toUtf8());
}
} // namespace QTest

namespace {
// The work area gets the full size of the display, so a row describes a taskbar or top bar only
// through the origin and size it passes. Without a scale the factor stays unset, which is
// different from 1.0.
Area display(double x, double y, double w, double h, std::optional<double> scale = std::nullopt)
{
    Area d;
    d.x = x;
    d.y = y;
    d.workWidth = d.fullWidth = w;
    d.workHeight = d.fullHeight = h;
    d.scaleFactor = scale;
    return d;
}
} // namespace

class TestPanelGeometry final : public QObject {
    Q_OBJECT

private slots:
    void docks_data()
    {
        QTest::addColumn<Area>("primary");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<FrameInsets>("insets");
        QTest::addColumn<bool>("onRight");
        QTest::addColumn<double>("width");
        QTest::addColumn<Rect>("docked");
        QTest::addColumn<Rect>("offscreen");
        const Area fhd = display(0, 0, 1920, 1040);
        // The frame's insets hang over the screen edge: right is 1920 + 7 = 1927, left is 1927 -
        // 480 = 1447 and bottom is 1040 + 7 = 1047. Off screen, the rectangle moves by its width
        // plus both side insets, 480 + 7 + 7 = 494, so left becomes 1941.
        QTest::newRow("right edge with insets") << fhd << 1.0 << FrameInsets{7, 0, 7, 7} << true << 480.0
                                                << Rect{1447, 0, 1927, 1047} << Rect{1941, 0, 2421, 1047};
        QTest::newRow("left edge with insets") << fhd << 1.0 << FrameInsets{7, 0, 7, 7} << false << 480.0
                                               << Rect{-7, 0, 473, 1047} << Rect{-501, 0, -21, 1047};
        QTest::newRow("no insets") << display(0, 0, 1600, 900) << 1.0 << FrameInsets{} << true << 480.0
                                   << Rect{1120, 0, 1600, 900} << Rect{1600, 0, 2080, 900};
        // The 640 asked for do not fit: the width falls to 500 - 5 - 5 = 490, which gives 505 -
        // 490 = 15 for the left side.
        QTest::newRow("wider than the work area") << display(0, 0, 500, 700) << 1.0 << FrameInsets{5, 0, 5, 0} << true
                                                  << 640.0 << Rect{15, 0, 505, 700} << Rect{515, 0, 1005, 700};
        QTest::newRow("work area below a top bar") << display(0, 32, 1600, 868) << 1.0 << FrameInsets{} << true << 360.0
                                                   << Rect{1240, 32, 1600, 900} << Rect{1600, 32, 1960, 900};
        // Insets are divided by the ratio, the display's numbers and the width are not: 8 / 2 = 4,
        // so right is 1280 + 4 = 1284 and the move off screen is 400 + 4 + 4 = 408.
        QTest::newRow("ratio 2, insets halve") << display(0, 0, 1280, 800) << 2.0 << FrameInsets{8, 0, 8, 8} << true
                                               << 400.0 << Rect{884, 0, 1284, 804} << Rect{1292, 0, 1692, 804};
    }
    void docks()
    {
        QFETCH(Area, primary);
        QFETCH(double, ratio);
        QFETCH(FrameInsets, insets);
        QFETCH(bool, onRight);
        QFETCH(double, width);
        QFETCH(Rect, docked);
        QFETCH(Rect, offscreen);
        const Rect r = panel::computeDockedRect(primary, ratio, insets, onRight, width);
        QCOMPARE(r, docked);
        // Takes the rectangle computed above, not the expected one. A failed QCOMPARE leaves the
        // function, so this runs only once the docked rectangle is right.
        QCOMPARE(panel::offscreenRect(r, ratio, insets, onRight), offscreen);
    }

    void unpacksInsets()
    {
        // One byte per side, from the lowest up: left 07, top 07, right 00, bottom 07. The
        // parentheses around the lists below keep their commas from splitting the macro's
        // arguments.
        const FrameInsets i = FrameInsets::unpack(std::int32_t(0x07000707u));
        QCOMPARE((QList<int>{i.left, i.top, i.right, i.bottom}), (QList<int>{7, 7, 0, 7}));
        // The top bit makes the packed number negative. The bottom inset must still come out as
        // 128, not as -128.
        const FrameInsets high = FrameInsets::unpack(std::int32_t(0x80000000u));
        QCOMPARE(high.bottom, 128);
    }

    void slidesOnlyWhereNoDisplayIsCrossed_data()
    {
        QTest::addColumn<QList<Area>>("displays");
        QTest::addColumn<Rect>("rect");
        QTest::addColumn<bool>("slides");
        const Area main = display(0, 0, 1920, 1080);
        // Begins at x 1920, exactly where the main display ends; touching that edge must not
        // prevent the slide.
        const Rect beyondRight{1920, 0, 2400, 1080};
        QTest::newRow("one display") << QList<Area>{main} << beyondRight << true;
        QTest::newRow("a second display to the right") << QList<Area>{main, display(1920, 0, 1280, 1024)}
                                                       << beyondRight << false;
        QTest::newRow("a second display to the left") << QList<Area>{main, display(-1280, 0, 1280, 1024)}
                                                      << beyondRight << true;
        QTest::newRow("a denser display beside, scaled") << QList<Area>{display(0, 0, 1920, 1080, 1.0),
                                                                          display(960, 0, 1280, 1024, 2.0)}
                                                         << beyondRight << false;
        QTest::newRow("no displays") << QList<Area>{} << beyondRight << false;
    }
    void slidesOnlyWhereNoDisplayIsCrossed()
    {
        QFETCH(QList<Area>, displays);
        QFETCH(Rect, rect);
        QFETCH(bool, slides);
        // With an empty list, value(0) gives a default-made display instead of failing, so the "no
        // displays" row can run; it expects no slide.
        QCOMPARE(panel::canSlideOffscreen(displays, displays.value(0), rect), slides);
    }

    void easing_data()
    {
        QTest::addColumn<bool>("showing");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("expected");
        // Reference values of the two curves, solved by a separate bisection to 1e-4.
        QTest::newRow("show start") << true << 0.0 << 0.0;
        // Showing covers most of its way early, hiding does the opposite: at a quarter of the time
        // 0.6003 against 0.0387. Swapped curves would fail here, though their end points agree.
        QTest::newRow("show quarter") << true << 0.25 << 0.6003;
        QTest::newRow("show half") << true << 0.5 << 0.8751;
        QTest::newRow("show end") << true << 1.0 << 1.0;
        QTest::newRow("hide quarter") << false << 0.25 << 0.0387;
        QTest::newRow("hide half") << false << 0.5 << 0.1453;
        QTest::newRow("hide end") << false << 1.0 << 1.0;
    }
    void easing()
    {
        QFETCH(bool, showing);
        QFETCH(double, t);
        QFETCH(double, expected);
        const double e = showing ? panel::showEasing(t) : panel::hideEasing(t);
        // The tolerance of 1e-3 is wider than the 1e-4 of the reference values, so their rounding
        // cannot fail a row.
        QVERIFY2(qAbs(e - expected) < 1e-3, qPrintable(QString::number(e, 'f', 5)));
    }

    void slideFollowsTheClock_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<bool>("finished");
        QTest::newRow("first tick") << 16.0 << false;
        QTest::newRow("just before the end") << 399.0 << false;
        QTest::newRow("at the end") << 400.0 << true;
        QTest::newRow("a late last tick") << 470.0 << true;
    }
    void slideFollowsTheClock()
    {
        QFETCH(double, elapsed);
        QFETCH(bool, finished);
        const panel::SlideStep step = panel::slideStep(1600, 1120, elapsed, true);
        QCOMPARE(step.finished, finished);
        // Holds for the late tick too: at 470 ms the step must stay at 1120 rather than run past
        // it.
        QVERIFY(step.left <= 1600 && step.left >= 1120);
        if (finished)
            QCOMPARE(step.left, 1120.0);
    }

    void widthLimits_data()
    {
        QTest::addColumn<double>("wanted");
        QTest::addColumn<double>("width");
        QTest::newRow("below") << 200.0 << 360.0;
        QTest::newRow("inside") << 500.0 << 500.0;
        QTest::newRow("above") << 900.0 << 640.0;
    }
    void widthLimits()
    {
        QFETCH(double, wanted);
        QFETCH(double, width);
        QCOMPARE(panel::clampWidth(wanted), width);
    }

    void hidesOnBlur_data()
    {
        QTest::addColumn<bool>("animating");
        QTest::addColumn<int>("busy");
        QTest::addColumn<bool>("keepOnTop");
        QTest::addColumn<bool>("hides");
        QTest::newRow("plain") << false << 0 << false << true;
        QTest::newRow("while sliding") << true << 0 << false << false;
        QTest::newRow("a system dialog is open") << false << 1 << false << false;
        QTest::newRow("pinned") << false << 0 << true << false;
    }
    void hidesOnBlur()
    {
        QFETCH(bool, animating);
        QFETCH(int, busy);
        QFETCH(bool, keepOnTop);
        QFETCH(bool, hides);
        // Each of the three conditions is enough by itself to keep the panel open.
        QCOMPARE(panel::hidesOnBlur(animating, busy, keepOnTop), hides);
    }

    void escapeNeedsAWayBack_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("hotkey");
        QTest::addColumn<bool>("edge");
        QTest::addColumn<bool>("hides");
        QTest::newRow("nothing brings it back") << false << false << false << false;
        QTest::newRow("tray") << true << false << false << true;
        QTest::newRow("hot key") << false << true << false << true;
        QTest::newRow("screen edge") << false << false << true << true;
    }
    void escapeNeedsAWayBack()
    {
        QFETCH(bool, tray);
        QFETCH(bool, hotkey);
        QFETCH(bool, edge);
        QFETCH(bool, hides);
        QCOMPARE(panel::escapeMayHide(tray, hotkey, edge), hides);
    }

    void edgeTriggersAreSpaced_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<bool>>("accepted");
        QTest::newRow("500 ms apart") << QList<int>{1000, 1500} << QList<bool>{true, false};
        QTest::newRow("700 ms apart") << QList<int>{1000, 1700} << QList<bool>{true, true};
        // The gap counts from the last accepted trigger: 1600 is only 200 ms after the dropped one
        // at 1400, but 600 ms after the accepted one at 1000.
        QTest::newRow("a dropped one does not restart the gap") << QList<int>{1000, 1400, 1600}
                                                                << QList<bool>{true, false, true};
    }
    void edgeTriggersAreSpaced()
    {
        QFETCH(QList<int>, times);
        QFETCH(QList<bool>, accepted);
        // The gate remembers earlier triggers, so each row needs a new one.
        panel::EdgeTriggerGate gate;
        QList<bool> got;
        for (int t : times)
            got << gate.accept(t, true, false);
        QCOMPARE(got, accepted);
    }

    void edgeTriggersNeedTheMonitorAndNoSlide()
    {
        panel::EdgeTriggerGate gate;
        QVERIFY(!gate.accept(0, false, false));
        QVERIFY(!gate.accept(0, true, true));
        // Same time as the two refused calls: a refusal must not start the gap, and a first
        // trigger at time 0 must count.
        QVERIFY(gate.accept(0, true, false));
    }
};

// Creates no application object, which suffices as nothing here needs an event loop or a screen.
QTEST_APPLESS_MAIN(TestPanelGeometry)
#include "tst_panelgeometry.moc"
