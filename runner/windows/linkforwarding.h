#pragma once
// Hand-over of a link from a second start to the running instance: one
// WM_COPYDATA message whose data is the link in UTF-8. The running instance
// takes it only when it carries the runner's tag, is of sane size, holds no
// NUL and passes the app-link test; the link then goes to the app, never to a
// shell or a file path.

#include <windows.h>

#include <optional>
#include <string>

namespace runner {

// "BWLK": marks the runner's own WM_COPYDATA among those other software may send.
inline constexpr ULONG_PTR kForwardedLinkTag = 0x42574C4B;
// Far above any link of the app; the whole command line is at most 32767 UTF-16 units.
inline constexpr DWORD kMaxForwardedLinkBytes = 32 * 1024;

// Sends the link to the running instance's window; waits a few seconds at most for a hung instance.
void forwardLink(HWND runningInstance, const std::string &link);

// The link carried by a WM_COPYDATA record, when it is a valid hand-over.
std::optional<std::string> readForwardedLink(const COPYDATASTRUCT *record);

} // namespace runner
