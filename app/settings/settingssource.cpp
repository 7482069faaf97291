#include "settingssource.h"

SettingsSource::SettingsSource(QObject *parent) : LanguageSource(parent)
{
    // Every implementation announces through settingsChanged; the language
    // signal follows from it, so no implementation can forget it.
    connect(this, &SettingsSource::settingsChanged, this, [this](const SettingsState &previous, const SettingsState &next) {
        if (previous.locale != next.locale)
            emit languageChanged();
    });
}

SettingsSource::~SettingsSource() = default;
