/*
 * Converts key presses and stored JSON to hot-key records, and records to JSON and display text,
 * all through one table of usable keys that is built on first use and only read afterwards. A
 * press becomes a record in hotkeyFromKeyPress, encodeHotkeyJson writes it as text, and
 * parseHotkeyJson rebuilds it under a new identifier, accepting only codes the table knows.
 * hotkeyRefusal is a separate question that neither the recorder nor the parser asks, so a record
 * from either may still be one it refuses.
 */
#include "settings/hotkey.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>

namespace {

// The page lies above the low 16 bits, so or-ing in a key's number gives the full code: 0x70000 |
// 0x13 is 0x70013, which the JSON shows as 458771.
constexpr int kKeyboardPage = 0x70000;
constexpr int kUsageP = kKeyboardPage | 0x13;

struct ModifierEntry {
    HotkeyModifier modifier;
    const char *name;
    const char *word;
};
// Indexed by int(HotkeyModifier), so the rows must keep the enum's order. The second column is
// what the stored JSON holds: renaming an entry there makes the parser drop that modifier from hot
// keys saved earlier. The third column is for display only.
const ModifierEntry kModifiers[] = {
    {HotkeyModifier::alt, "alt", "Alt"},         {HotkeyModifier::capsLock, "capsLock", "CapsLock"},
    {HotkeyModifier::control, "control", "Ctrl"}, {HotkeyModifier::fn, "fn", "Fn"},
    {HotkeyModifier::meta, "meta", "Win"},       {HotkeyModifier::shift, "shift", "Shift"},
};

constexpr int u(int usage) { return kKeyboardPage | usage; }

// Letters and digits are filled in by keyTable(); the rest are listed here.
const HotkeyKey kOtherKeys[] = {
    {u(0x28), Qt::Key_Return, 0xff0d, "Enter", false},
    {u(0x29), Qt::Key_Escape, 0xff1b, "Esc", false},
    {u(0x2A), Qt::Key_Backspace, 0xff08, "Backspace", false},
    {u(0x2B), Qt::Key_Tab, 0xff09, "Tab", false},
    {u(0x2C), Qt::Key_Space, 0x0020, "Space", true},
    {u(0x2D), Qt::Key_Minus, 0x002d, "-", true},
    {u(0x2E), Qt::Key_Equal, 0x003d, "=", true},
    {u(0x2F), Qt::Key_BracketLeft, 0x005b, "[", true},
    {u(0x30), Qt::Key_BracketRight, 0x005d, "]", true},
    {u(0x31), Qt::Key_Backslash, 0x005c, "\\", true},
    {u(0x33), Qt::Key_Semicolon, 0x003b, ";", true},
    {u(0x34), Qt::Key_Apostrophe, 0x0027, "'", true},
    {u(0x35), Qt::Key_QuoteLeft, 0x0060, "`", true},
    {u(0x36), Qt::Key_Comma, 0x002c, ",", true},
    {u(0x37), Qt::Key_Period, 0x002e, ".", true},
    {u(0x38), Qt::Key_Slash, 0x002f, "/", true},
    {u(0x3A), Qt::Key_F1, 0xffbe, "F1", false},
    {u(0x3B), Qt::Key_F2, 0xffbf, "F2", false},
    {u(0x3C), Qt::Key_F3, 0xffc0, "F3", false},
    {u(0x3D), Qt::Key_F4, 0xffc1, "F4", false},
    {u(0x3E), Qt::Key_F5, 0xffc2, "F5", false},
    {u(0x3F), Qt::Key_F6, 0xffc3, "F6", false},
    {u(0x40), Qt::Key_F7, 0xffc4, "F7", false},
    {u(0x41), Qt::Key_F8, 0xffc5, "F8", false},
    {u(0x42), Qt::Key_F9, 0xffc6, "F9", false},
    {u(0x43), Qt::Key_F10, 0xffc7, "F10", false},
    {u(0x44), Qt::Key_F11, 0xffc8, "F11", false},
    {u(0x45), Qt::Key_F12, 0xffc9, "F12", false},
    {u(0x46), Qt::Key_Print, 0xff61, "PrintScreen", false},
    {u(0x47), Qt::Key_ScrollLock, 0xff14, "ScrollLock", false},
    {u(0x48), Qt::Key_Pause, 0xff13, "Pause", false},
    {u(0x49), Qt::Key_Insert, 0xff63, "Insert", false},
    {u(0x4A), Qt::Key_Home, 0xff50, "Home", false},
    {u(0x4B), Qt::Key_PageUp, 0xff55, "PageUp", false},
    {u(0x4C), Qt::Key_Delete, 0xffff, "Delete", false},
    {u(0x4D), Qt::Key_End, 0xff57, "End", false},
    {u(0x4E), Qt::Key_PageDown, 0xff56, "PageDown", false},
    {u(0x4F), Qt::Key_Right, 0xff53, "→", false},
    {u(0x50), Qt::Key_Left, 0xff51, "←", false},
    {u(0x51), Qt::Key_Down, 0xff54, "↓", false},
    {u(0x52), Qt::Key_Up, 0xff52, "↑", false},
};

struct KeyTable {
    QList<HotkeyKey> keys;
    // Owns the bytes behind the label pointers of the letter and digit keys, so it must live as
    // long as keys and its entries must stay unchanged. Moving the table is harmless, as the byte
    // buffers stay where they are.
    QList<QByteArray> labels;
};

const KeyTable &keyTable()
{
    // Built once, at the first call. The lookups hand out pointers into this table, which stay
    // valid because it is never changed after this.
    static const KeyTable table = [] {
        KeyTable t;
        t.labels.reserve(36);
        for (int i = 0; i < 26; ++i)
            t.labels << QByteArray(1, char('A' + i));
        for (int i = 0; i < 10; ++i)
            t.labels << QByteArray(1, char('0' + i));
        // The usage codes for letters run on from 0x04 in alphabetical order: P has i = 15, and
        // 0x04 + 15 is 0x13, the code in kUsageP.
        for (int i = 0; i < 26; ++i)
            t.keys << HotkeyKey{u(0x04 + i), Qt::Key_A + i, quint32('a' + i), t.labels[i].constData(), true};
        // HID numbers the digits 1 to 9, then 0.
        for (int d = 1; d <= 10; ++d) {
            // The last round, d = 10, wraps to digit 0: usage 0x27, Qt::Key_0 and labels[26], the
            // first label after the 26 letters.
            const int digit = d % 10;
            t.keys << HotkeyKey{u(0x1D + d), Qt::Key_0 + digit, quint32('0' + digit), t.labels[26 + digit].constData(),
                                true};
        }
        for (const HotkeyKey &k : kOtherKeys)
            t.keys << k;
        return t;
    }();
    return table;
}

// Brings a modifier list to one form, without repeats and in enum order, so that lists can be
// compared as sets: {shift, control, shift} becomes {control, shift}.
QList<HotkeyModifier> distinct(const QList<HotkeyModifier> &modifiers)
{
    QList<HotkeyModifier> out;
    for (HotkeyModifier m : modifiers) {
        if (!out.contains(m))
            out << m;
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

QString hotkeyModifierName(HotkeyModifier modifier) { return QLatin1String(kModifiers[int(modifier)].name); }

std::optional<HotkeyModifier> hotkeyModifierFromName(const QString &name)
{
    for (const ModifierEntry &e : kModifiers) {
        if (name == QLatin1String(e.name))
            return e.modifier;
    }
    return std::nullopt;
}

Hotkey makeHotkey(int usageCode, QList<HotkeyModifier> modifiers)
{
    return Hotkey{usageCode, std::move(modifiers), QUuid::createUuid().toString(QUuid::WithoutBraces)};
}

Hotkey defaultShowHideHotkey() { return makeHotkey(kUsageP, {HotkeyModifier::control, HotkeyModifier::shift}); }

bool sameCombination(const Hotkey &a, const Hotkey &b)
{
    return a.usageCode == b.usageCode && distinct(a.modifiers) == distinct(b.modifiers);
}

QString encodeHotkeyJson(const Hotkey &hotkey)
{
    QStringList names;
    for (HotkeyModifier m : hotkey.modifiers)
        names << hotkeyModifierName(m);
    // Sorting makes the text independent of the order in the record: the default hot key gives
    // {"usageCode":458771,"modifiers":["control","shift"]} whichever modifier came first. Repeats
    // are kept.
    names.sort();
    // QJsonObject sorts its keys; the stored form puts "usageCode" first.
    const QByteArray modifiers = QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact);
    return QStringLiteral("{\"usageCode\":%1,\"modifiers\":%2}").arg(hotkey.usageCode).arg(QString::fromUtf8(modifiers));
}

Hotkey parseHotkeyJson(const QString &text, const Hotkey &fallback)
{
    if (text.isEmpty())
        return fallback;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fallback;
    const QJsonObject object = doc.object();
    const QJsonValue code = object.value(QStringLiteral("usageCode"));
    // A fractional number fails the comparison, because toInteger() yields 0 for it: 458771.5 is
    // not 0. A whole number must also be in the key table, so a successful parse always names a
    // known key.
    if (!code.isDouble() || code.toDouble() != double(code.toInteger()) || !hotkeyKeyByUsage(int(code.toInteger())))
        return fallback;
    QList<HotkeyModifier> modifiers;
    // Lenient, unlike the key code: a missing or non-array value gives no modifiers, and an
    // unknown name is skipped while the rest are kept.
    for (const QJsonValue &item : object.value(QStringLiteral("modifiers")).toArray()) {
        if (const auto m = hotkeyModifierFromName(item.toString()))
            modifiers << *m;
    }
    return makeHotkey(int(code.toInteger()), modifiers);
}

QString hotkeyDisplayText(const Hotkey &hotkey)
{
    QStringList parts;
    for (HotkeyModifier m : hotkey.modifiers)
        parts << QLatin1String(kModifiers[int(m)].word);
    const HotkeyKey *key = hotkeyKeyByUsage(hotkey.usageCode);
    // Labels are UTF-8 because of the arrow keys. Upper case turns "Esc" into "ESC", and a code
    // outside the table still gives readable text such as "Ctrl+Unknown".
    parts << (key ? QString::fromUtf8(key->label).toUpper() : QStringLiteral("Unknown"));
    return parts.join(u'+');
}

// The result points into the shared table, so callers must not free it; null means the code is not
// a usable key.
const HotkeyKey *hotkeyKeyByUsage(int usageCode)
{
    for (const HotkeyKey &k : keyTable().keys) {
        if (k.usageCode == usageCode)
            return &k;
    }
    return nullptr;
}

const HotkeyKey *hotkeyKeyByQtKey(int qtKey)
{
    for (const HotkeyKey &k : keyTable().keys) {
        if (k.qtKey == qtKey)
            return &k;
    }
    return nullptr;
}

std::optional<HotkeyRefusal> hotkeyRefusal(const Hotkey &hotkey)
{
    const HotkeyKey *key = hotkeyKeyByUsage(hotkey.usageCode);
    if (!key)
        return HotkeyRefusal::unknownKey;
    // Shift, Fn and Caps Lock do not count here. Shift+P is therefore refused and Ctrl+P accepted,
    // while F5 passes with no modifier at all because it is not printable.
    const bool chord = std::any_of(hotkey.modifiers.cbegin(), hotkey.modifiers.cend(), [](HotkeyModifier m) {
        return m == HotkeyModifier::alt || m == HotkeyModifier::control || m == HotkeyModifier::meta;
    });
    if (key->printable && !chord)
        return HotkeyRefusal::printableWithoutModifier;
    return std::nullopt;
}

std::optional<Hotkey> hotkeyFromKeyPress(int qtKey, int qtModifiers)
{
    // Shift turns digits and punctuation into other Qt keys; map them back to the physical key.
    static const QHash<int, int> shifted{
        {Qt::Key_Exclam, Qt::Key_1},      {Qt::Key_At, Qt::Key_2},          {Qt::Key_NumberSign, Qt::Key_3},
        {Qt::Key_Dollar, Qt::Key_4},      {Qt::Key_Percent, Qt::Key_5},     {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Ampersand, Qt::Key_7},   {Qt::Key_Asterisk, Qt::Key_8},    {Qt::Key_ParenLeft, Qt::Key_9},
        {Qt::Key_ParenRight, Qt::Key_0},  {Qt::Key_Underscore, Qt::Key_Minus}, {Qt::Key_Plus, Qt::Key_Equal},
        {Qt::Key_BraceLeft, Qt::Key_BracketLeft}, {Qt::Key_BraceRight, Qt::Key_BracketRight},
        {Qt::Key_Bar, Qt::Key_Backslash}, {Qt::Key_Colon, Qt::Key_Semicolon}, {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
        {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft}, {Qt::Key_Less, Qt::Key_Comma}, {Qt::Key_Greater, Qt::Key_Period},
        {Qt::Key_Question, Qt::Key_Slash}, {Qt::Key_Enter, Qt::Key_Return}, {Qt::Key_Backtab, Qt::Key_Tab},
    };
    // A key without an entry in the map stands for itself. Shift+1 arrives as Key_Exclam and is
    // looked up as Key_1; the Shift flag is still set and is recorded below. Keypad Enter ends up
    // as the same record as Return.
    const HotkeyKey *key = hotkeyKeyByQtKey(shifted.value(qtKey, qtKey));
    if (!key)
        return std::nullopt;
    // Tested in enum order, which is also the order the display text shows. Only these four flags
    // are read, so a recorded hot key never contains capsLock or fn.
    QList<HotkeyModifier> modifiers;
    if (qtModifiers & Qt::AltModifier)
        modifiers << HotkeyModifier::alt;
    if (qtModifiers & Qt::ControlModifier)
        modifiers << HotkeyModifier::control;
    if (qtModifiers & Qt::MetaModifier)
        modifiers << HotkeyModifier::meta;
    if (qtModifiers & Qt::ShiftModifier)
        modifiers << HotkeyModifier::shift;
    return makeHotkey(key->usageCode, modifiers);
}
