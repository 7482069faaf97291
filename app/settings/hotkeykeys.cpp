/*
 * Answers QML through the shared hot-key helpers; record() derives the caps from the very JSON it
 * returns, so the two describe the same combination.
 */
#include "hotkeykeys.h"

#include "settings/hotkey.h"

QVariantMap HotkeyKeys::record(int qtKey, int qtModifiers) const
{
    const std::optional<int> code = usageCodeForQtKey(qtKey);
    if (!code)
        return {};
    const QString json = encodeHotkeyJson({*code, modifierNamesForQt(qtModifiers)});
    return {{QStringLiteral("json"), json}, {QStringLiteral("caps"), keyCaps(json)}};
}

QStringList HotkeyKeys::keyCaps(const QString &hotkeyJson) const
{
    return hotkeyKeyCaps(hotkeyOrDefault(hotkeyJson));
}
