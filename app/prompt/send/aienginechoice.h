#pragma once
// Turning one AI service on or off in the user's choice: the stored list is
// read (the default when never stored), the name added at its end or
// removed, and the normalised result stored under "ai_engines"; the
// published settings change the same way.

#include <QStringList>

class SettingsNotifier;

namespace send {

// The list with the name added at its end (when absent) or removed.
QStringList toggledAiEngineNames(const QStringList &names, const QString &name, bool on);

// Stores the change and publishes it. A failed write throws.
void toggleAiEngine(SettingsNotifier &settings, const QString &name, bool on);

} // namespace send
