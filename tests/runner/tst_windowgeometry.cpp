// Pixel arithmetic of the panel window.
#include "common/windowgeometry.h"

#include <QTest>

#include <cmath>
#include <limits>

using runner::Point;
using runner::Rect;
using runner::ResizeHit;
namespace geometry = runner::geometry;

// The three types serve as columns of the data tables below, which need them known to Qt's
// metatype system.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(ResizeHit)

class TestWindowGeometry final : public QObject {
    Q_OBJECT

private slots:
    void creationGeometry_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<Rect>("expected");

        // The panel is created at (10, 10) with 500 x 600 logical pixels; expected holds x, y, width, height.
        QTest::newRow("96 dpi") << 96 << Rect{10, 10, 500, 600};
        // 10 * 1.25 is 12.5 and becomes 12: the fraction is cut off, not rounded up to 13. The
        // size scales without a remainder.
        QTest::newRow("120 dpi") << 120 << Rect{12, 12, 625, 750};
        QTest::newRow("144 dpi") << 144 << Rect{15, 15, 750, 900};
        QTest::newRow("168 dpi") << 168 << Rect{17, 17, 875, 1050};
    }

    void creationGeometry()
    {
        QFETCH(int, dpi);
        QFETCH(Rect, expected);
        const double scale = dpi / 96.0;
        // The Rect is only a holder for four numbers here. In the other tests of this class its
        // fields are the edges left, top, right and bottom.
        const Rect actual{geometry::toPhysical(10, scale), geometry::toPhysical(10, scale),
                          geometry::toPhysical(500, scale), geometry::toPhysical(600, scale)};
        QCOMPARE(actual, expected);
    }

    void toPhysical_data()
    {
        QTest::addColumn<double>("logical");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("expected");

        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
        QTest::newRow("truncates down") << 100.9 << 1.0 << 100;
        QTest::newRow("truncates toward zero") << -100.9 << 1.0 << -100;
        // 333 * 1.25 is 416.25, so the cut is made after scaling.
        QTest::newRow("scaled") << 333.0 << 1.25 << 416;
        QTest::newRow("off screen to the left") << -480.0 << 1.5 << -720;
        // Converting a double that does not fit into an integer is undefined in C++, so the value
        // has to be limited before the conversion. This row and the next expect the nearest limit
        // of int32.
        QTest::newRow("too large") << 1e12 << 1.0 << kMax;
        QTest::newRow("too small") << -1e12 << 1.0 << kMin;
        // Comparisons with NaN are false, so a check against the two limits alone would let it
        // through to the conversion. It has to be caught separately and gives 0.
        QTest::newRow("not a number") << std::nan("") << 1.0 << 0;
    }

    void toPhysical()
    {
        QFETCH(double, logical);
        QFETCH(double, scale);
        QFETCH(int, expected);
        QCOMPARE(geometry::toPhysical(logical, scale), expected);
    }

    void centeredOrigin_data()
    {
        QTest::addColumn<Rect>("window");
        QTest::addColumn<Rect>("workArea");
        QTest::addColumn<Point>("expected");

        // (1920 - 400) / 2 is 760 and (1040 - 700) / 2 is 170. The window's present position (5,
        // 5) has no influence, only its size.
        QTest::newRow("400 x 700 in 1920 x 1040") << Rect{5, 5, 405, 705} << Rect{0, 0, 1920, 1040} << Point{760, 170};
        QTest::newRow("odd remainder truncates") << Rect{0, 0, 401, 701} << Rect{0, 0, 1920, 1040} << Point{759, 169};
        // The area is 1040 high and starts at y = 40, so y is 40 + (1040 - 100) / 2 = 510. Leaving
        // out the area's origin would give 470.
        QTest::newRow("work area off the origin") << Rect{0, 0, 100, 100} << Rect{0, 40, 1920, 1080} << Point{910, 510};
        // The spare width is 1920 - 2001 = -81, and half of it is cut toward zero to -40. Rounding
        // down would give -41.
        QTest::newRow("window wider than the area")
            << Rect{0, 0, 2001, 100} << Rect{0, 0, 1920, 1080} << Point{-40, 490};
    }

    void centeredOrigin()
    {
        QFETCH(Rect, window);
        QFETCH(Rect, workArea);
        QFETCH(Point, expected);
        QCOMPARE(geometry::centeredOrigin(window, workArea), expected);
    }

    void packFrameInsets_data()
    {
        QTest::addColumn<Rect>("window");
        QTest::addColumn<Rect>("frame");
        QTest::addColumn<quint32>("expected");

        // Left, top, right and bottom go into the bytes from lowest to highest: 7, 0, 7, 7 gives
        // 0x07070007.
        QTest::newRow("7 0 7 7") << Rect{100, 100, 600, 800} << Rect{107, 100, 593, 793} << 0x07070007u;
        QTest::newRow("no frame") << Rect{0, 0, 500, 600} << Rect{0, 0, 500, 600} << 0u;
        // The distances count without their sign: |8 - 10| = 2, |7 - 10| = 3, |503 - 500| = 3 and
        // |604 - 600| = 4.
        QTest::newRow("frame outside the window") << Rect{10, 10, 500, 600} << Rect{8, 7, 503, 604} << 0x04030302u;
        // 728 - 600 is 128, or 0x80, which sets the highest bit of the packed number. The table
        // therefore uses quint32, and the test casts the result before comparing bits.
        QTest::newRow("bottom of 128 sets the sign") << Rect{0, 0, 500, 728} << Rect{0, 0, 500, 600} << 0x80000000u;
        // 257 is 0x101. Without the mask its upper bit would spill into the byte of the top inset.
        QTest::newRow("more than 255 keeps the low byte") << Rect{0, 0, 500, 600} << Rect{257, 0, 500, 600} << 0x01u;
    }

    void packFrameInsets()
    {
        QFETCH(Rect, window);
        QFETCH(Rect, frame);
        QFETCH(quint32, expected);
        QCOMPARE(static_cast<quint32>(geometry::packFrameInsets(window, frame)), expected);
    }

    void resizeHitTest_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<ResizeHit>("expected");

        // Client area 500 x 600 with bands of 8 pixels on every side.
        QTest::newRow("one pixel inside the left band") << Point{6, 300} << ResizeHit::Left;
        // The left band covers x from 0 to 7, so 8 is already outside it.
        QTest::newRow("left band's inner edge") << Point{8, 300} << ResizeHit::None;
        QTest::newRow("top-left corner") << Point{2, 3} << ResizeHit::TopLeft;
        // 495 lies in the right band and 3 in the top band. Where two bands overlap, the corner
        // wins over either side.
        QTest::newRow("top-right corner") << Point{495, 3} << ResizeHit::TopRight;
        QTest::newRow("bottom-left corner") << Point{2, 595} << ResizeHit::BottomLeft;
        QTest::newRow("bottom-right corner") << Point{495, 595} << ResizeHit::BottomRight;
        QTest::newRow("top") << Point{250, 0} << ResizeHit::Top;
        QTest::newRow("right") << Point{493, 300} << ResizeHit::Right;
        // The right band begins beyond 500 - 8 = 492, so 492 itself does not hit and 493 does. The
        // bottom works alike, with 592 as its limit.
        QTest::newRow("right band's inner edge") << Point{492, 300} << ResizeHit::None;
        QTest::newRow("bottom") << Point{250, 593} << ResizeHit::Bottom;
        QTest::newRow("middle") << Point{250, 300} << ResizeHit::None;
        // The left band has no outer limit: a negative x still counts as Left.
        QTest::newRow("left of the window") << Point{-3, 300} << ResizeHit::Left;
    }

    void resizeHitTest()
    {
        QFETCH(Point, point);
        QFETCH(ResizeHit, expected);
        QCOMPARE(geometry::resizeHitTest(point, Rect{0, 0, 500, 600}, Rect{8, 8, 8, 8}), expected);
    }

    void nonClientInset_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("expected");

        // The expected values are dpi / 96 rounded to the nearest whole number, halves upward: 120
        // gives 1.25 and so 1, 144 gives 1.5 and so 2, 240 gives 2.5 and so 3.
        QTest::newRow("96") << 96 << 1;
        QTest::newRow("120") << 120 << 1;
        QTest::newRow("144") << 144 << 2;
        QTest::newRow("192") << 192 << 2;
        QTest::newRow("240") << 240 << 3;
    }

    void nonClientInset()
    {
        QFETCH(int, dpi);
        QFETCH(int, expected);
        QCOMPARE(geometry::nonClientInset(dpi), expected);
    }
};

QTEST_APPLESS_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
