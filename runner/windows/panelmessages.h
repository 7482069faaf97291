#pragma once
// The runner's private window messages and the single-instance key.

#include <windows.h>

namespace runner {

// The panel window's class; a top-level window of this class means the runner already runs for this user.
inline constexpr const wchar_t *kWindowClassName = L"BRINDLEWICK-22795A13-3C96-4836-AA7D-BD0F3DB16BC8";

// Posted by a second start (wParam PANEL_SHOW) and honoured for PANEL_CLOSE only from inside the runner.
inline constexpr UINT WM_PANEL_COMMAND = WM_APP + 0x582;
inline constexpr WPARAM PANEL_SHOW = 1;
inline constexpr WPARAM PANEL_CLOSE = 0x800;

// Posted by the panel to itself once the app reported a failed start-up; ignored without such a report.
inline constexpr UINT WM_PANEL_STARTUP_FAILED = WM_APP + 0x584;

// Posted by the screen-edge monitor to the panel window; wParam and lParam are 0.
inline constexpr UINT WM_EDGE_TRIGGER = WM_APP + 0x583;

// The dwell timer of the edge monitor on the panel window.
inline constexpr UINT_PTR kDwellTimerId = 1;

} // namespace runner
