#include "hotkey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qnamespace.h>

namespace {

constexpr int kUsageA = 0x04;
constexpr int kUsage1 = 0x1E;
constexpr int kUsage0 = 0x27;
constexpr int kUsageF1 = 0x3A;
constexpr int kUsageF13 = 0x68;

struct NamedUsage {
    int qtKey;
    int usage;
    const char *label;
};

// Keys beyond letters, digits and function keys, by HID usage.
constexpr NamedUsage kNamedKeys[] = {
    {Qt::Key_Return, 0x28, "Enter"},     {Qt::Key_Enter, 0x58, "Enter"},
    {Qt::Key_Escape, 0x29, "Esc"},       {Qt::Key_Backspace, 0x2A, "Backspace"},
    {Qt::Key_Tab, 0x2B, "Tab"},          {Qt::Key_Space, 0x2C, "Space"},
    {Qt::Key_Minus, 0x2D, "-"},          {Qt::Key_Equal, 0x2E, "="},
    {Qt::Key_BracketLeft, 0x2F, "["},    {Qt::Key_BracketRight, 0x30, "]"},
    {Qt::Key_Backslash, 0x31, "\\"},     {Qt::Key_Semicolon, 0x33, ";"},
    {Qt::Key_Apostrophe, 0x34, "'"},     {Qt::Key_QuoteLeft, 0x35, "`"},
    {Qt::Key_Comma, 0x36, ","},          {Qt::Key_Period, 0x37, "."},
    {Qt::Key_Slash, 0x38, "/"},          {Qt::Key_Print, 0x46, "PrtSc"},
    {Qt::Key_ScrollLock, 0x47, "ScrLk"}, {Qt::Key_Pause, 0x48, "Pause"},
    {Qt::Key_Insert, 0x49, "Ins"},       {Qt::Key_Home, 0x4A, "Home"},
    {Qt::Key_PageUp, 0x4B, "PgUp"},      {Qt::Key_Delete, 0x4C, "Del"},
    {Qt::Key_End, 0x4D, "End"},          {Qt::Key_PageDown, 0x4E, "PgDn"},
    {Qt::Key_Right, 0x4F, "→"},          {Qt::Key_Left, 0x50, "←"},
    {Qt::Key_Down, 0x51, "↓"},           {Qt::Key_Up, 0x52, "↑"},
};

const QStringList &modifierOrder()
{
    static const QStringList order{QStringLiteral("control"), QStringLiteral("shift"), QStringLiteral("alt"),
                                   QStringLiteral("meta")};
    return order;
}

QString modifierCap(const QString &name)
{
    if (name == QLatin1String("control"))
        return QStringLiteral("Ctrl");
    if (name == QLatin1String("shift"))
        return QStringLiteral("Shift");
    if (name == QLatin1String("alt"))
        return QStringLiteral("Alt");
    return QStringLiteral("Meta");
}

QString usageLabel(int usageCode)
{
    const int usage = usageCode - hotkeys::kKeyboardUsagePage;
    if (usage >= kUsageA && usage < kUsageA + 26)
        return QString(QChar(u'A' + (usage - kUsageA)));
    if (usage >= kUsage1 && usage < kUsage0)
        return QString::number(usage - kUsage1 + 1);
    if (usage == kUsage0)
        return QStringLiteral("0");
    if (usage >= kUsageF1 && usage < kUsageF1 + 12)
        return QStringLiteral("F%1").arg(usage - kUsageF1 + 1);
    if (usage >= kUsageF13 && usage < kUsageF13 + 12)
        return QStringLiteral("F%1").arg(usage - kUsageF13 + 13);
    for (const NamedUsage &k : kNamedKeys) {
        if (k.usage == usage)
            return QString::fromUtf8(k.label);
    }
    return QStringLiteral("#%1").arg(usageCode, 0, 16);
}

} // namespace

Hotkey hotkeys::defaultHotkey()
{
    return {kKeyboardUsagePage | 0x13, {QStringLiteral("control"), QStringLiteral("shift")}};
}

QString encodeHotkeyJson(const Hotkey &hotkey)
{
    QStringList modifiers = hotkey.modifiers;
    modifiers.sort();
    modifiers.removeDuplicates();
    // Key order matters for the stored text: usageCode first.
    return QStringLiteral(R"({"usageCode":%1,"modifiers":%2})")
        .arg(hotkey.usageCode)
        .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(modifiers)).toJson(QJsonDocument::Compact)));
}

std::optional<Hotkey> parseHotkeyJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue code = o.value(QLatin1String("usageCode"));
    if (!code.isDouble() || code.toDouble() != double(code.toInteger()) || code.toInteger() <= 0)
        return std::nullopt;
    Hotkey hotkey{int(code.toInteger()), {}};
    for (const QJsonValue &m : o.value(QLatin1String("modifiers")).toArray()) {
        if (!m.isString() || !modifierOrder().contains(m.toString()))
            return std::nullopt;
        hotkey.modifiers << m.toString();
    }
    hotkey.modifiers.sort();
    hotkey.modifiers.removeDuplicates();
    return hotkey;
}

Hotkey hotkeyOrDefault(const QString &text)
{
    return parseHotkeyJson(text).value_or(hotkeys::defaultHotkey());
}

std::optional<int> usageCodeForQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return hotkeys::kKeyboardUsagePage | (kUsageA + qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return hotkeys::kKeyboardUsagePage | (kUsage1 + qtKey - Qt::Key_1);
    if (qtKey == Qt::Key_0)
        return hotkeys::kKeyboardUsagePage | kUsage0;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return hotkeys::kKeyboardUsagePage | (kUsageF1 + qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_F13 && qtKey <= Qt::Key_F24)
        return hotkeys::kKeyboardUsagePage | (kUsageF13 + qtKey - Qt::Key_F13);
    for (const NamedUsage &k : kNamedKeys) {
        if (k.qtKey == qtKey)
            return hotkeys::kKeyboardUsagePage | k.usage;
    }
    return std::nullopt;
}

QStringList modifierNamesForQt(int qtModifiers)
{
    QStringList names;
    if (qtModifiers & Qt::AltModifier)
        names << QStringLiteral("alt");
    if (qtModifiers & Qt::ControlModifier)
        names << QStringLiteral("control");
    if (qtModifiers & Qt::MetaModifier)
        names << QStringLiteral("meta");
    if (qtModifiers & Qt::ShiftModifier)
        names << QStringLiteral("shift");
    return names;
}

QStringList hotkeyKeyCaps(const Hotkey &hotkey)
{
    QStringList caps;
    for (const QString &name : modifierOrder()) {
        if (hotkey.modifiers.contains(name))
            caps << modifierCap(name);
    }
    caps << usageLabel(hotkey.usageCode);
    return caps;
}
