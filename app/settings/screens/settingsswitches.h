#pragma once
// The settings screen's switches (`SettingsSwitches`, a part of
// `SettingsScreenState`): one property per row of the switches' table
// (settingsstate.h), read from the published record and written through the
// controller. A write shows the new value once it is stored and published;
// one that fails leaves the switch as it was, and a start at login that the
// desktop could not follow stays set and says so.

#include "settings/settingsstate.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class SettingsScreenState;

class SettingsSwitches : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of SettingsScreenState")
#define BW_SWITCH_PROPERTY(field, Name, key, fallback, effect) \
    Q_PROPERTY(bool field READ field WRITE write_##field NOTIFY settingsChanged)
    BW_SETTINGS_SWITCHES(BW_SWITCH_PROPERTY)
#undef BW_SWITCH_PROPERTY

public:
    explicit SettingsSwitches(SettingsScreenState &owner);

#define BW_SWITCH_READ(field, Name, key, fallback, effect) \
    bool field() const { return m_state.field; }
    BW_SETTINGS_SWITCHES(BW_SWITCH_READ)
#undef BW_SWITCH_READ

    void setSwitch(bool SettingsState::*member, bool value);

signals:
    void settingsChanged();

private:
#define BW_SWITCH_WRITE(field, Name, key, fallback, effect) \
    void write_##field(bool value) { setSwitch(&SettingsState::field, value); }
    BW_SETTINGS_SWITCHES(BW_SWITCH_WRITE)
#undef BW_SWITCH_WRITE

    SettingsScreenState &m_owner;
    // The owner's record, which outlives its parts.
    const SettingsState &m_state;
};
