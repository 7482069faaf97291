#include "settingssource.h"

SettingsSource::SettingsSource(QObject *parent) : QObject(parent) {}

SettingsSource::~SettingsSource() = default;
