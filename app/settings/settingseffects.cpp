/*
 * Gives each effect a version that finishes without suspending, so the controller can await it
 * unconditionally; a false from applyAutoStart would bring up the startup failure message.
 */
#include "settingseffects.h"

QCoro::Task<bool> SettingsEffects::applyAutoStart(bool)
{
    co_return true;
}
QCoro::Task<void> SettingsEffects::initHotkeys(QString)
{
    co_return;
}
QCoro::Task<void> SettingsEffects::setEdgeTriggerMonitor(bool, bool)
{
    co_return;
}
QCoro::Task<void> SettingsEffects::dockWindowToEdge(bool)
{
    co_return;
}
QCoro::Task<void> SettingsEffects::applyThemeChrome()
{
    co_return;
}
QCoro::Task<void> SettingsEffects::initTray()
{
    co_return;
}
