#pragma once
// The settings record as screens and services observe it: the current
// record and a signal carrying the previous and the next record of every
// change. It also serves the lists' LanguageSource: a change whose locale
// differs is announced there as well. The settings notifier implements it;
// tests use a small fake.

#include "data/languagesource.h"
#include "settings/settingsstate.h"

class SettingsSource : public LanguageSource {
    Q_OBJECT
public:
    explicit SettingsSource(QObject *parent = nullptr);
    ~SettingsSource() override;

    virtual SettingsState current() const = 0;

signals:
    void settingsChanged(const SettingsState &previous, const SettingsState &next);
};
