#pragma once
// The settings screen's desktop options (`SettingsDesktopOptions`, a part of
// `SettingsScreenState`): start at login, the panel's side, the screen-edge
// trigger, the slide animation and the show/hide hot key with its dialog. A
// start at login that the desktop could not follow stays set and says so.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SettingsScreenState;

class SettingsDesktopOptions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of SettingsScreenState")
    Q_PROPERTY(bool autostart READ autostart NOTIFY settingsChanged)
    Q_PROPERTY(bool windowOnRight READ windowOnRight NOTIFY settingsChanged)
    Q_PROPERTY(bool edgeTrigger READ edgeTrigger NOTIFY settingsChanged)
    Q_PROPERTY(bool slideAnimation READ slideAnimation NOTIFY settingsChanged)
    Q_PROPERTY(QStringList hotkeyCaps READ hotkeyCaps NOTIFY settingsChanged)
    Q_PROPERTY(QString hotkeyJson READ hotkeyJson NOTIFY settingsChanged)

public:
    explicit SettingsDesktopOptions(SettingsScreenState &owner);

    bool autostart() const;
    bool windowOnRight() const;
    bool edgeTrigger() const;
    bool slideAnimation() const;
    QStringList hotkeyCaps() const;
    QString hotkeyJson() const;

    Q_INVOKABLE void setAutostart(bool value);
    Q_INVOKABLE void setWindowOnRight(bool value);
    Q_INVOKABLE void setEdgeTrigger(bool value);
    Q_INVOKABLE void setSlideAnimation(bool value);
    Q_INVOKABLE void setShowHideHotkey(const QString &hotkeyJson);
    Q_INVOKABLE void editHotkey(const QString &title);

signals:
    void settingsChanged();

private:
    SettingsScreenState &m_owner;
};
