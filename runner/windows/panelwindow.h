#pragma once
// The panel window: hosts the engine's view, serves the window channel and
// answers the private messages of a second start (WM_PANEL_COMMAND), of the
// edge monitor (WM_EDGE_TRIGGER) and the link hand-over (WM_COPYDATA).
// Messages from other processes are taken only in the forms the runner
// defines; PANEL_CLOSE is honoured only from inside the runner (closeFromRunner).
// When the app reports a failed start-up, the panel shows the error window
// from its own turn of the message loop and then destroys itself; while the
// error shows, the hidden panel still holds the single-instance place, so a
// second start brings the error window forward instead of failing again.

#include "engine.h"
#include "win32window.h"
#include "win32windowmethods.h"
#include "windowchannel.h"

#include <memory>
#include <optional>
#include <string>

namespace runner {

class PanelWindow final : public Win32Window {
public:
    PanelWindow(EngineProject project, EngineFactory engineFactory);
    ~PanelWindow() override;

    // Destroys the window through PANEL_CLOSE; call on the window's thread.
    void closeFromRunner();

    // Shows the error window and returns once the user closed it; the exit code becomes 1.
    void showStartupFailure(const StartupFailureReport &report);
    // 0, or 1 after a failed start-up.
    int exitCode() const { return m_exitCode; }

protected:
    LRESULT messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onCreate() override;
    void onDestroy() override;

private:
    void handlePanelCommand(HWND window, WPARAM command);
    void releaseEngine();
    void startupFailed(StartupFailureReport report);

    EngineProject m_project;
    EngineFactory m_engineFactory;
    std::unique_ptr<Engine> m_engine;
    Win32WindowMethods m_methods;
    std::unique_ptr<WindowChannel> m_channel;
    bool m_closeFromRunner = false;
    // The failure the app reported, until its window shows.
    std::optional<StartupFailureReport> m_pendingFailure;
    // The title of the error window while it shows.
    std::optional<std::wstring> m_failureShown;
    int m_exitCode = 0;
};

} // namespace runner
