/*
 * Sends window channel calls in process and compares the replies. initTestCase() joins the three
 * members once: the methods act on the window, and the channel's handler calls the methods. Slots
 * that use this shared channel also share the window, so its position carries over from one to the
 * next. The cases without a window or without a handler build channels of their own, and value
 * conversion and docking are tested as plain functions.
 */
#include "channelbridge.h"
#include "linuxhost.h"
#include "linuxwindowmethods.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

// Every method of the window channel answers on Linux with the shape its
// Windows counterpart gives: a truth value, or an integer for the insets;
// unknown names get "not implemented" and nothing answers with an error.
class TestLinuxChannel final : public QObject {
    Q_OBJECT
    QWindow m_window;
    // Members are destroyed in reverse order: the channel goes before the methods its handler
    // calls, and these before the window they were given.
    std::unique_ptr<LinuxWindowMethods> m_methods;
    WindowChannel m_channel;

private slots:
    void initTestCase()
    {
        m_window.resize(400, 700);
        m_methods = std::make_unique<LinuxWindowMethods>(&m_window);
        m_channel.setHandler(windowChannelHandler(*m_methods));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QVariant>("reply");
        const QVariantMap move{{"x", 12.0}, {"y", 30.0}, {"scaleFactor", 1.0}};
        QTest::newRow("moveWindowNA") << "moveWindowNA" << QVariant(move) << QVariant(true);
        // A missing argument gives a successful reply holding false, not an error.
        QTest::newRow("moveWindowNA without y") << "moveWindowNA" << QVariant(QVariantMap{{"x", 1.0}, {"scaleFactor", 1.0}})
                                                << QVariant(false);
        QTest::newRow("showActivate") << "showActivate" << QVariant() << QVariant(true);
        QTest::newRow("centerWindow") << "centerWindow" << QVariant() << QVariant(true);
        QTest::newRow("getDwmBounds") << "getDwmBounds" << QVariant() << QVariant(0);
        // The name is known but the colour is not applied, so the answer is false and not "not
        // implemented".
        QTest::newRow("setDmwBorderColor") << "setDmwBorderColor" << QVariant(QVariantMap{{"color", 6381921}})
                                           << QVariant(false);
        QTest::newRow("isHighContrast") << "isHighContrast" << QVariant() << QVariant(false);
        QTest::newRow("isDarkTaskbar (light palette)") << "isDarkTaskbar" << QVariant() << QVariant(false);
        QTest::newRow("stopEdgeMonitor") << "stopEdgeMonitor" << QVariant() << QVariant(true);
        QTest::newRow("startEdgeMonitor (not served yet)")
            << "startEdgeMonitor" << QVariant(QVariantMap{{"onRight", true}, {"threshold", 1}}) << QVariant(false);
    }
    void answers()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(QVariant, reply);
        const ChannelReply answer = m_channel.invokeMethod(method, arguments);
        QVERIFY(answer.isSuccess());
        QCOMPARE(answer.value, reply);
        // QVariant compares numbers across types, so 0 would pass for false. The type id tells the
        // insets' integer from a truth value.
        QCOMPARE(answer.value.typeId(), reply.typeId());
    }

    // Lookup goes by exact spelling, so a different capital is enough to miss, and an empty name
    // is just one more unknown.
    void unknownNamesAreNotImplemented_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("other case") << "CenterWindow";
        QTest::newRow("unknown") << "openDevTools";
        QTest::newRow("empty") << "";
    }
    void unknownNamesAreNotImplemented()
    {
        QFETCH(QString, method);
        QCOMPARE(m_channel.invokeMethod(method).kind, ChannelReply::Kind::notImplemented);
    }

    void movesAndCentres()
    {
        // Scaling comes before truncation: cutting 40.7 first would give 80. For y, 2 * 50.2 =
        // 100.4 gives 100.
        QVERIFY(m_channel.invokeMethod("moveWindowNA", QVariantMap{{"x", 40.7}, {"y", 50.2}, {"scaleFactor", 2.0}})
                    .value.toBool());
        // trunc(2 * 40.7) = 81 physical pixels at a device ratio of 1.
        QCOMPARE(m_window.position(), QPoint(81, 100));
        QVERIFY(m_channel.invokeMethod("centerWindow").value.toBool());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Both centres are rounded alike: in an area 1280 wide the centre is 639, and a frame 400
        // wide placed at 440 spans 440 to 839, centre 639 too.
        QCOMPARE(m_window.frameGeometry().center().x(), area.center().x());
    }

    void withoutAWindowMethodsFail()
    {
        // With a null window the handler still answers: false from the truth methods, 0 for the
        // insets.
        LinuxWindowMethods none(nullptr);
        WindowChannel channel;
        channel.setHandler(windowChannelHandler(none));
        QCOMPARE(channel.invokeMethod("showActivate").value, QVariant(false));
        QCOMPARE(channel.invokeMethod("centerWindow").value, QVariant(false));
        QCOMPARE(channel.invokeMethod("terminateApp").value, QVariant(false));
        QCOMPARE(channel.invokeMethod("getDwmBounds").value, QVariant(0));
    }

    void withoutAHostNothingIsImplemented()
    {
        WindowChannel bare;
        // Without a handler there is nobody to answer false, so even a known name is not
        // implemented.
        QCOMPARE(bare.invokeMethod("showActivate").kind, ChannelReply::Kind::notImplemented);
    }

    void valuesRoundTrip()
    {
        // The value 1 << 40 does not fit in 32 bits, so it comes back whole only if the 64-bit
        // type survives; the list checks nested values of mixed types.
        const QVariantMap value{{"b", true}, {"i", 7}, {"l", qint64(1) << 40}, {"d", 2.5}, {"s", "x"},
                                {"list", QVariantList{1, "two"}}};
        QCOMPARE(fromChannelValue(toChannelValue(value)), QVariant(value));
    }

    void docking_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QRect>("rect");
        const QRect area(0, 0, 1280, 900);
        // On the right edge x is the area's width less the panel's: 1280 - 480 = 800. A width of
        // 200 is raised to 360, giving 920, and 900 is cut to 640, giving 640.
        QTest::newRow("stored 480") << 480.0 << QRect(800, 0, 480, 900);
        QTest::newRow("below the least") << 200.0 << QRect(920, 0, 360, 900);
        QTest::newRow("above the most") << 900.0 << QRect(640, 0, 640, 900);
        QTest::newRow("left edge") << -480.0 << QRect(0, 0, 480, 900);
    }
    void docking()
    {
        QFETCH(double, width);
        QFETCH(QRect, rect);
        // A negative width in the table asks for the left edge.
        QCOMPARE(dockedPanelRect(QRect(0, 0, 1280, 900), qAbs(width), width > 0), rect);
    }
};

QTEST_MAIN(TestLinuxChannel)
#include "tst_linuxchannel.moc"
