#pragma once
// The window system's global hot keys, as the app uses them: register one
// combination with its key-down handler, release one, release all of the
// app's. The Linux host serves it with X11 key grabs.

#include "settings/hotkey.h"

#include <functional>
#include <optional>

class HotkeyFacility {
public:
    virtual ~HotkeyFacility() = default;

    // None on success, else why it failed (for example: another program holds the combination).
    virtual std::optional<QString> registerHotkey(const Hotkey &hotkey, std::function<void()> onKeyDown) = 0;
    virtual void unregisterHotkey(const Hotkey &hotkey) = 0;
    virtual void unregisterAll() = 0;
};
