#pragma once
// What a settings change does beyond the record: the desktop's window, hot
// key, edge monitor, start at login, theme chrome and tray. The settings
// controller calls these after it has stored and published a change; the
// desktop's window service implements them. Until it is attached, every
// effect completes at once and start at login reports success, so a change
// is still stored and shown.

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class SettingsEffects {
public:
    virtual ~SettingsEffects() = default;

    // False when the start-at-login entry could not be written or removed.
    virtual QCoro::Task<bool> applyAutoStart(bool enabled);
    // Replaces the registered show/hide hot key (its stored JSON text); the
    // service reports a failed registration itself.
    virtual QCoro::Task<void> initHotkeys(QString hotkeyJson);
    virtual QCoro::Task<void> setEdgeTriggerMonitor(bool enabled, bool onRight);
    virtual QCoro::Task<void> dockWindowToEdge(bool animate);
    // System bars and window border for the theme now in effect.
    virtual QCoro::Task<void> applyThemeChrome();
    // Re-creates the tray icon and menu in the current language.
    virtual QCoro::Task<void> initTray();
};
