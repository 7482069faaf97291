#pragma once
// The notice the editors show after a save through the app's own message
// bar, so that it outlives the page that closes: an info icon, no action,
// compact on the desktop, lifted by the given bottom offset.

#include <QString>

inline constexpr double kNoticeDefaultBottomOffset = 8;

void showAppNoticeWithDetail(const QString &message, double bottomOffset = kNoticeDefaultBottomOffset);
// A save that failed: the error bar with the translated text, for the
// editor's pages, which stay open with the user's input.
void showSaveFailedMessage(double bottomOffset = kNoticeDefaultBottomOffset);
