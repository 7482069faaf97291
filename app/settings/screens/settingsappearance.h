#pragma once
// The settings screen's theme and accent colour (`SettingsAppearance`, a part
// of `SettingsScreenState`): the theme choice, the chosen or system accent and
// which of the three accent schemes is in effect, their setters, and the accent
// dialog, which applies every pick at once and restores the colour on cancel.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SettingsScreenState;

class SettingsAppearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of SettingsScreenState")
    // One of SettingsScreenState::ThemeChoice.
    Q_PROPERTY(int themeMode READ themeMode NOTIFY settingsChanged)
    Q_PROPERTY(bool hasPrimaryColor READ hasPrimaryColor NOTIFY settingsChanged)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY settingsChanged)
    Q_PROPERTY(QColor accentInEffect READ accentInEffect NOTIFY settingsChanged)
    // "dynamic", "default" or "custom".
    Q_PROPERTY(QString accentScheme READ accentScheme NOTIFY settingsChanged)

public:
    explicit SettingsAppearance(SettingsScreenState &owner);

    int themeMode() const;
    bool hasPrimaryColor() const;
    QColor primaryColor() const;
    QColor accentInEffect() const;
    QString accentScheme() const;

    Q_INVOKABLE void setThemeMode(int mode);
    // The next mode in the order light, system, dark, light.
    Q_INVOKABLE void cycleThemeMode();
    Q_INVOKABLE void setPrimaryColor(const QColor &color);
    Q_INVOKABLE void resetPrimaryColor();
    Q_INVOKABLE void restorePrimaryColor(bool had, const QColor &color);
    Q_INVOKABLE void openAccentDialog();

signals:
    void settingsChanged();

private:
    SettingsScreenState &m_owner;
};
