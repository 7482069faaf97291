#pragma once
// The show/hide hot-key record as the settings keep it: a key by its HID
// usage code (usage page 7 in the upper half, the usage in the lower) and the
// names of its modifiers. Stored as compact JSON, modifiers sorted by name:
// {"usageCode":458771,"modifiers":["control","shift"]} is Ctrl+Shift+P. The
// recorder maps Qt's keys to usage codes here, and the key caps shown for a
// record come from here, so the screen and the desktop's registration agree.

#include <QString>
#include <QStringList>

#include <optional>

struct Hotkey {
    int usageCode = 0;
    // "alt", "control", "meta", "shift"; kept sorted by name.
    QStringList modifiers;
    friend bool operator==(const Hotkey &, const Hotkey &) = default;
};

namespace hotkeys {
inline constexpr int kKeyboardUsagePage = 0x70000;
// Ctrl+Shift+P.
Hotkey defaultHotkey();
} // namespace hotkeys

QString encodeHotkeyJson(const Hotkey &hotkey);
// Nothing for text that is not such a record.
std::optional<Hotkey> parseHotkeyJson(const QString &text);
// The stored text's record, the default when the text is not one.
Hotkey hotkeyOrDefault(const QString &text);

// The usage code of a Qt key (Qt::Key), or nothing for keys a hot key
// cannot use (modifiers alone among them).
std::optional<int> usageCodeForQtKey(int qtKey);
// The modifier names of Qt keyboard modifier flags, sorted.
QStringList modifierNamesForQt(int qtModifiers);
// The caps to draw: modifiers first ("Ctrl", "Shift", "Alt", "Meta" in that
// order), then the key's own label ("P", "F5", "Space").
QStringList hotkeyKeyCaps(const Hotkey &hotkey);
