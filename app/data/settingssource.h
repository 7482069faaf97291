#pragma once
// What the lists need of the settings: the current record and a signal
// carrying the previous and the next record of every change. The settings
// notifier implements it; tests use a small fake.

#include "data/records.h"

#include <QObject>

class SettingsSource : public QObject {
    Q_OBJECT
public:
    explicit SettingsSource(QObject *parent = nullptr);
    ~SettingsSource() override;

    virtual SettingsState current() const = 0;

signals:
    void settingsChanged(const SettingsState &previous, const SettingsState &next);
};
