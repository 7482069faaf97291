/*
 * Keeps the combination being recorded: a stored text seeds it and each accepted press replaces
 * it. A refused press leaves the combination alone and sets only the problem text; an unusable key
 * changes nothing.
 */
#include "desktop/hotkeyrecorder.h"

#include "desktop/hotkeyservice.h"

void HotkeyRecorder::setInitialHotkey(const QString &json)
{
    m_initial = json;
    m_hotkey = parseHotkeyJson(json, defaultShowHideHotkey());
    m_problem.clear();
    emit changed();
}

bool HotkeyRecorder::record(int key, int modifiers)
{
    const std::optional<Hotkey> pressed = hotkeyFromKeyPress(key, modifiers);
    if (!pressed)
        return false;
    const QString refusal = HotkeyService::refusalMessage(*pressed);
    if (!refusal.isEmpty()) {
        m_problem = refusal;
        emit changed();
        return false;
    }
    m_hotkey = pressed;
    m_problem.clear();
    emit changed();
    return true;
}
