#include "panelwindow.h"

#include "linkforwarding.h"
#include "panelmessages.h"
#include "startupfailurebox.h"
#include "win32edgemonitor.h"

namespace runner {

PanelWindow::PanelWindow(EngineProject project, EngineFactory engineFactory)
    : m_project(std::move(project)), m_engineFactory(std::move(engineFactory)),
      m_methods([this] { return getHandle(); })
{
}

PanelWindow::~PanelWindow()
{
    // A window still alive here goes first, so that the edge monitor lets go of it.
    destroy();
    m_channel.reset();
    m_engine.reset();
}

void PanelWindow::closeFromRunner()
{
    if (!getHandle())
        return;
    m_closeFromRunner = true;
    SendMessageW(getHandle(), WM_PANEL_COMMAND, PANEL_CLOSE, 0);
    m_closeFromRunner = false;
}

void PanelWindow::showStartupFailure(const StartupFailureReport &report)
{
    m_exitCode = 1;
    if (getHandle())
        ShowWindow(getHandle(), SW_HIDE);
    m_failureShown = report.title;
    showStartupFailureBox(report);
    m_failureShown.reset();
}

void PanelWindow::startupFailed(StartupFailureReport report)
{
    if (m_pendingFailure || m_exitCode != 0 || !getHandle())
        return;
    m_pendingFailure = std::move(report);
    // Shown from the runner's own turn of the message loop, not inside the engine's call.
    PostMessageW(getHandle(), WM_PANEL_STARTUP_FAILED, 0, 0);
}

bool PanelWindow::onCreate()
{
    if (!Win32Window::onCreate())
        return false;
    const RECT area = getClientArea();
    releaseEngine();
    if (m_engineFactory)
        m_engine = m_engineFactory(m_project, area.right - area.left, area.bottom - area.top);
    if (!m_engine || !m_engine->viewWindow())
        return false;
    m_engine->registerPlugins();
    m_channel = std::make_unique<WindowChannel>(m_engine->messenger(), m_methods);
    setChildContent(m_engine->viewWindow());
    m_engine->setStartupFailureHandler([this](StartupFailureReport report) { startupFailed(std::move(report)); });
    // Stays hidden: the app shows the panel when it is ready.
    return true;
}

void PanelWindow::onDestroy()
{
    // terminateApp destroys the window from inside a channel call, which the engine is still delivering: the
    // engine then goes with this object, after the message loop has ended.
    if (!m_channel || !m_channel->inCall())
        releaseEngine();
    Win32EdgeMonitor::instance().stop();
}

void PanelWindow::releaseEngine()
{
    m_channel.reset();
    m_engine.reset();
}

LRESULT PanelWindow::messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto *record = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        if (record && record->dwData == kForwardedLinkTag) {
            // An app that failed to start takes no links.
            const auto link = m_exitCode == 0 ? readForwardedLink(record) : std::nullopt;
            if (link && m_engine)
                m_engine->handleIncomingLink(*link);
            return link ? TRUE : FALSE;
        }
    }

    if (m_engine) {
        if (const auto result = m_engine->handleTopLevelWindowProc(window, message, wParam, lParam))
            return *result;
    }

    switch (message) {
    case WM_FONTCHANGE:
        if (m_engine)
            m_engine->reloadSystemFonts();
        break;
    case WM_TIMER:
        if (wParam == kDwellTimerId) {
            Win32EdgeMonitor::instance().dwellTimerExpired();
        }
        break;
    case WM_PANEL_COMMAND:
        if (lParam == 0)
            handlePanelCommand(window, wParam);
        break;
    case WM_PANEL_STARTUP_FAILED:
        if (wParam == 0 && lParam == 0 && m_pendingFailure) {
            const StartupFailureReport report = std::move(*m_pendingFailure);
            m_pendingFailure.reset();
            showStartupFailure(report);
            // Gone with the window: the single-instance place, and with a quit-on-close window the message loop.
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_EDGE_TRIGGER:
        if (wParam == 0 && lParam == 0) {
            AllowSetForegroundWindow(GetCurrentProcessId());
            if (m_channel)
                m_channel->invokeEdgeTrigger(Win32EdgeMonitor::instance().onRight());
        }
        break;
    default:
        break;
    }
    return Win32Window::messageHandler(window, message, wParam, lParam);
}

void PanelWindow::handlePanelCommand(HWND window, WPARAM command)
{
    if (command == PANEL_SHOW && m_failureShown) {
        // A second start while the error shows: the error comes forward, the panel stays hidden.
        if (HWND box = findStartupFailureBox(*m_failureShown)) {
            AllowSetForegroundWindow(GetCurrentProcessId());
            SetForegroundWindow(box);
            BringWindowToTop(box);
        }
        return;
    }
    if (command == PANEL_SHOW && m_exitCode != 0)
        return;
    if (command == PANEL_SHOW) {
        if (IsWindowVisible(window)) {
            AllowSetForegroundWindow(GetCurrentProcessId());
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window);
            BringWindowToTop(window);
        } else {
            // The app shows the panel itself: the show notification reaches it through the engine's window hooks.
            PostMessageW(window, WM_SHOWWINDOW, TRUE, 0);
        }
    } else if (command == PANEL_CLOSE && m_closeFromRunner) {
        DestroyWindow(window);
    }
}

} // namespace runner
