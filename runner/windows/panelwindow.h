#pragma once
// The panel window: hosts the engine's view, serves the window channel and
// answers the private messages of a second start (WM_PANEL_COMMAND), of the
// edge monitor (WM_EDGE_TRIGGER) and the link hand-over (WM_COPYDATA).
// Messages from other processes are taken only in the forms the runner
// defines; PANEL_CLOSE is honoured only from inside the runner (closeFromRunner).

#include "engine.h"
#include "win32window.h"
#include "win32windowmethods.h"
#include "windowchannel.h"

#include <memory>

namespace runner {

class PanelWindow final : public Win32Window {
public:
    PanelWindow(EngineProject project, EngineFactory engineFactory);
    ~PanelWindow() override;

    // Destroys the window through PANEL_CLOSE; call on the window's thread.
    void closeFromRunner();

protected:
    LRESULT messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onCreate() override;
    void onDestroy() override;

private:
    void handlePanelCommand(HWND window, WPARAM command);
    void releaseEngine();

    EngineProject m_project;
    EngineFactory m_engineFactory;
    std::unique_ptr<Engine> m_engine;
    Win32WindowMethods m_methods;
    std::unique_ptr<WindowChannel> m_channel;
    bool m_closeFromRunner = false;
};

} // namespace runner
