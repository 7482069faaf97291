#pragma once
// The show/hide hot key: a physical key named by its USB HID usage code
// (page 7, the keyboard) and a set of modifiers. Stored as compact JSON
// {"usageCode": n, "modifiers": [names sorted]}; reading never fails and
// falls back to a given record. The key table maps each usable key to its
// Qt key, its X11 key symbol and its fixed label, so the recorder, the
// display text and the X11 grab agree on one list.

#include <QList>
#include <QString>

#include <optional>

enum class HotkeyModifier { alt, capsLock, control, fn, meta, shift };

struct Hotkey {
    int usageCode = 0;
    // In the order they were parsed or made; comparison ignores order and repeats.
    QList<HotkeyModifier> modifiers;
    // A fresh version-4 UUID per record made; not part of comparison or storage.
    QString identifier;
};

// The stored name ("alt", "capsLock", "control", "fn", "meta", "shift") and back.
QString hotkeyModifierName(HotkeyModifier modifier);
std::optional<HotkeyModifier> hotkeyModifierFromName(const QString &name);

Hotkey makeHotkey(int usageCode, QList<HotkeyModifier> modifiers);
// Ctrl+Shift+P.
Hotkey defaultShowHideHotkey();
bool sameCombination(const Hotkey &a, const Hotkey &b);

QString encodeHotkeyJson(const Hotkey &hotkey);
Hotkey parseHotkeyJson(const QString &text, const Hotkey &fallback);
// Modifier words in record order, then the key label in upper case, joined by "+".
QString hotkeyDisplayText(const Hotkey &hotkey);

// One usable key.
struct HotkeyKey {
    int usageCode;
    int qtKey;
    quint32 keysym;
    const char *label;
    // Typing it yields a character (letters, digits, punctuation, space).
    bool printable;
};
const HotkeyKey *hotkeyKeyByUsage(int usageCode);
const HotkeyKey *hotkeyKeyByQtKey(int qtKey);

// Why a combination cannot serve as a global hot key; none when it can.
enum class HotkeyRefusal { unknownKey, printableWithoutModifier };
// A printable key needs Ctrl, Alt or Win: grabbing it bare (or with Shift
// alone) would take that character away from every program.
std::optional<HotkeyRefusal> hotkeyRefusal(const Hotkey &hotkey);

// The recorder: a key press with Qt's key and modifiers as a record; none
// for a lone modifier key or a key outside the table.
std::optional<Hotkey> hotkeyFromKeyPress(int qtKey, int qtModifiers);
