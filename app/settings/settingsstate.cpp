/*
 * Turns the settings record into a map and back, and builds the record's hash, printed form and
 * changed copies. The map form is the hub: printing walks the map, and a changed copy is the map
 * with the changes merged in, decoded again. Switches are never named here; each step loops over
 * kSwitchSettings and reaches the member through its pointer.
 */
#include "settingsstate.h"

#include "data/mapreader.h"

#include <QHashFunctions>

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    // The system mode leaves the switch and shares the final return, so a value outside the
    // enumeration also gets a name.
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

std::optional<ThemeMode> themeModeFromName(const QString &name)
{
    // Searches through themeModeName, so both directions share one spelling. The match is exact:
    // "dark" is found, "Dark" is not. A new mode must join this list or its name is never
    // recognised.
    for (ThemeMode m : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (themeModeName(m) == name)
            return m;
    }
    return std::nullopt;
}

// ---- SettingsState

template <>
QString Mapper<SettingsState>::typeName() const
{
    return QStringLiteral("SettingsState");
}

template <>
OrderedMap Mapper<SettingsState>::toMap(const SettingsState &s) const
{
    // An unset colour or locale is written as a null value under its key rather than left out.
    OrderedMap map{{QStringLiteral("themeMode"), themeModeName(s.themeMode)},
                   {QStringLiteral("primaryColor"), s.primaryColor ? QVariant(qint64(*s.primaryColor)) : QVariant()},
                   {QStringLiteral("locale"), s.locale ? QVariant(appLocaleTag(*s.locale)) : QVariant()}};
    for (const SwitchSetting &row : kSwitchSettings)
        map.insert(QLatin1String(row.field), s.*row.member);
    map.insert(QStringLiteral("showHideHotkey"), s.showHideHotkey);
    map.insert(QStringLiteral("aiEngines"), QVariant(s.aiEngines));
    return map;
}

template <>
SettingsState Mapper<SettingsState>::fromMap(const QVariantMap &map) const
{
    const mapfields::MapReader d{map};
    SettingsState s;
    const auto mode = d.optText("themeMode");
    if (!mode)
        mapfields::missing("themeMode");
    // A name that is present but unknown falls back to system; only an absent one is reported as
    // missing.
    s.themeMode = themeModeFromName(*mode).value_or(ThemeMode::system);
    if (auto c = d.optInteger("primaryColor"))
        s.primaryColor = quint32(*c);
    if (auto l = d.optText("locale"))
        s.locale = appLocaleFromTag(*l);
    // The fallback is the value the fresh record already holds, which is the default from the
    // switch table.
    for (const SwitchSetting &row : kSwitchSettings)
        s.*row.member = d.boolean(row.field, s.*row.member);
    // An absent hot key becomes an empty string here, whereas the store's reader gives the default
    // hot key.
    s.showHideHotkey = d.optText("showHideHotkey").value_or(QString());
    s.aiEngines = d.raw("aiEngines").toStringList();
    return s;
}

template <>
size_t Mapper<SettingsState>::hash(const SettingsState &s) const
{
    // The has_value flag keeps an unset colour apart from colour 0, and -1 keeps an unset locale
    // apart from the first enumerator.
    size_t seed = qHashMulti(0, int(s.themeMode), s.primaryColor.value_or(0), s.primaryColor.has_value(),
                             s.locale ? int(*s.locale) : -1, s.showHideHotkey, s.aiEngines);
    for (const SwitchSetting &row : kSwitchSettings)
        seed = qHashMulti(seed, s.*row.member);
    return seed;
}

template <>
QString Mapper<SettingsState>::toString(const SettingsState &s) const
{
    QStringList fields;
    const OrderedMap map = toMap(s); // held: a loop over a temporary's entries reads freed memory
    for (const auto &[key, value] : map.entries()) {
        QString text;
        if (key == QLatin1String("themeMode"))
            text = QStringLiteral("ThemeMode.") + value.toString();
        else if (key == QLatin1String("aiEngines"))
            text = QLatin1Char('[') + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(']');
        else if (value.metaType().id() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else
            text = mapfields::printNullable(value);
        fields << key + QStringLiteral(": ") + text;
    }
    return mapfields::recordText(typeName(), fields);
}

// The changes are keyed by the map's field names, such as "windowOnRight", not by preference keys
// such as "window_side".
template <>
SettingsState Mapper<SettingsState>::copyWith(const SettingsState &s, const QVariantMap &changes) const
{
    return fromMap(mapfields::merged(toMap(s), changes));
}

const SwitchSetting &switchSetting(bool SettingsState::*member)
{
    for (const SwitchSetting &row : kSwitchSettings) {
        if (row.member == member)
            return row;
    }
    // Every switch of the record is a row of the table it is built from.
    Q_UNREACHABLE();
}

const Mapper<SettingsState> &settingsStateMapper()
{
    // Built on the first call and shared from then on, so the returned reference stays valid
    // between calls.
    static const Mapper<SettingsState> m;
    return m;
}
