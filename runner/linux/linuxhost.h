#pragma once
// The Linux host: one instance per user session and per library, the window
// the app runs in, and the window channel served over that window.
// `runLinuxHost` is the program's whole life; it returns the exit code.

#include <QRect>

inline constexpr double kPanelMinWidth = 360;
inline constexpr double kPanelMaxWidth = 640;

// The panel at the right (or left) edge of the available area, full height,
// with the width held between the panel's limits.
QRect dockedPanelRect(const QRect &available, double width, bool onRight = true);

int runLinuxHost(int argc, char **argv);
