// The app's screens in the docked panel on a real X server, pressed through
// the X server as a user presses them: the inner edge that resizes the panel
// must stay at the inner edge whichever side the panel docks to, and a press
// anywhere else must reach the control under it, also right after a resize.
#include "appfixture.h"
#include "channelbridge.h"
#include "desktop/desktopservices.h"
#include "linuxwindowmethods.h"
#include "x11input.h"

#include <QApplication>
#include <QScreen>

using testsupport::findItem;
using testsupport::findVisibleItem;

class TestPanelInput final : public QObject, AppFixture {
    Q_OBJECT

    std::unique_ptr<LinuxWindowMethods> m_methods;
    std::unique_ptr<DesktopServices> m_desktop;

    QQuickItem *item(const QString &name) { return findVisibleItem(m_view->rootObject(), name); }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QRect panel() const { return m_view->geometry(); }
    bool dockedAt(bool onRight, int width) const
    {
        const QRect a = available();
        const int left = onRight ? a.right() + 1 - width : a.left();
        return panel() == QRect(left, a.top(), width, a.height());
    }
    void waitUntilSettled() { QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->panel().animating(), 10000); }
    // The two side buttons of the settings tab.
    void clickSide(bool onRight)
    {
        QQuickItem *button = item(onRight ? "edgeRight" : "edgeLeft");
        QVERIFY(button);
        // Scrolled into view first: the settings list is longer than the window.
        QQuickItem *settings = item("settingsScreen");
        QVERIFY(settings);
        const qreal below = button->mapToItem(settings, QPointF(0, 0)).y();
        if (below < 80 || below > settings->height() - 120) {
            settings->setProperty("contentY", settings->property("contentY").toReal() + below - settings->height() / 2);
            QTest::qWait(200);
        }
        QVERIFY(x11input::clickItem(button));
    }
    void openSettingsTab()
    {
        QVERIFY(x11input::clickItem(item("homeTab2")));
        QTRY_COMPARE(homeState()->currentTab(), HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("edgeLeft"));
    }
    // The inner edge, a few pixels inside the panel.
    QPoint innerEdge(bool onRight) const
    {
        const QRect p = panel();
        return onRight ? QPoint(p.left() + 2, p.center().y()) : QPoint(p.right() - 2, p.center().y());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs under an X server");
        testsupport::skipPlatformStartupTasks();
        openStore(kTestAccent);
        m_view = std::make_unique<QQuickView>();
        m_view->setFlags(Qt::Tool | Qt::FramelessWindowHint);
        m_methods = std::make_unique<LinuxWindowMethods>(m_view.get());
        WindowChannel::instance().setHandler(windowChannelHandler(*m_methods));
        m_desktop = std::make_unique<DesktopServices>(
            DesktopServices::Platform{m_view.get(), nullptr, nullptr, QCoreApplication::applicationFilePath(), m_dir.path()});
        showAppRoot(*m_view, *m_container);
        m_desktop->attach(*m_container);
        m_desktop->panel().dockWindowToEdge(480, true);
        runTask(m_desktop->panel().showOrFocusWindow());
        waitUntilSettled();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(waitForHomeLists());
        QVERIFY(dockedAt(true, 480));
    }
    void cleanupTestCase()
    {
        m_desktop->detach();
        m_view.reset();
        m_desktop.reset();
        WindowChannel::instance().setHandler({});
        m_container.reset();
    }

    // Right, Left, Right and Left again, each by a press on the side's button:
    // each press must act as a press, and the edge must follow to the inner side.
    void theResizeEdgeFollowsEverySideChange()
    {
        openSettingsTab();
        for (const bool onRight : {false, true, false, true}) {
            clickSide(onRight);
            QTRY_VERIFY2_WITH_TIMEOUT(dockedAt(onRight, 480), onRight ? "docked right" : "docked left", 5000);
            waitUntilSettled();
            QQuickItem *edge = findItem(m_view->rootObject(), "panelResizeHandle");
            QVERIFY(edge);
            QVERIFY2(edge->width() < 16, "the edge is a narrow strip");
            const QPointF edgeAt = edge->mapToItem(m_view->contentItem(), QPointF(0, 0));
            if (onRight)
                QCOMPARE(edgeAt.x(), 0.0);
            else
                QCOMPARE(edgeAt.x() + edge->width(), qreal(m_view->width()));
        }
    }

    // After going left and back right, a press-drag across a button leaves the
    // width alone and the button acts; the inner edge still resizes.
    void aPressAfterTheSideChangesActsWhereItLands_data()
    {
        QTest::addColumn<bool>("onRight");
        QTest::newRow("back on the right") << true;
        QTest::newRow("on the left") << false;
    }
    void aPressAfterTheSideChangesActsWhereItLands()
    {
        QFETCH(bool, onRight);
        openSettingsTab();
        clickSide(!onRight);
        QTRY_VERIFY_WITH_TIMEOUT(dockedAt(!onRight, 480), 5000);
        waitUntilSettled();
        clickSide(onRight);
        QTRY_VERIFY_WITH_TIMEOUT(dockedAt(onRight, 480), 5000);
        waitUntilSettled();

        // A drag that starts on the prompts tab: no resize, and the tab is not taken (it moved off the button).
        QQuickItem *promptsTab = item("homeTab0");
        const QPoint onTab = x11input::centreOf(promptsTab);
        QVERIFY(x11input::drag(onTab, onTab + QPoint(onRight ? -100 : 100, 0)));
        QTest::qWait(300);
        QVERIFY2(dockedAt(onRight, 480), "a drag inside the panel does not resize it");

        // A plain press on the tab switches to it.
        QVERIFY(x11input::clickItem(item("homeTab0")));
        QTRY_COMPARE(homeState()->currentTab(), HomeScreenState::PromptsTab);

        // The inner edge still sets the width.
        const QPoint edge = innerEdge(onRight);
        QVERIFY(x11input::drag(edge, edge + QPoint(onRight ? -80 : 80, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(panel().width() - 560) <= 6, 5000);
        QVERIFY(panel().left() == available().left() || panel().right() == available().right());

        // The first press after the resize is not lost.
        QVERIFY(x11input::clickItem(item("homeTab2")));
        QTRY_COMPARE(homeState()->currentTab(), HomeScreenState::SettingsTab);

        // Back to the width the other rows start from.
        const QPoint back = innerEdge(onRight);
        QVERIFY(x11input::drag(back, back + QPoint(onRight ? 80 : -80, 0)));
        QTRY_VERIFY2_WITH_TIMEOUT(
            qAbs(panel().width() - 480) <= 6,
            qPrintable(QStringLiteral("%1 wide, dragged from %2").arg(panel().width()).arg(back.x())), 5000);
        m_desktop->panel().dockWindowToEdge(480, onRight);
        QTRY_VERIFY(dockedAt(onRight, 480));
        clickSide(true);
        QTRY_VERIFY_WITH_TIMEOUT(dockedAt(true, 480), 5000);
        waitUntilSettled();
        QVERIFY(x11input::clickItem(item("homeTab0")));
        QTRY_COMPARE(homeState()->currentTab(), HomeScreenState::PromptsTab);
    }
};

// The desktop services need a QApplication (the tray's menu is a widget).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestPanelInput test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_panelinput.moc"
