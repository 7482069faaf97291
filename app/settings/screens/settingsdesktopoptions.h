#pragma once
// The settings screen's desktop options (`SettingsDesktopOptions`, a part of
// `SettingsScreenState`): the show/hide hot key, its key caps and its dialog.
// The desktop's switches (start at login, side, edge, slide) are rows of the
// `switches` part.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SettingsScreenState;

class SettingsDesktopOptions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of SettingsScreenState")
    Q_PROPERTY(QStringList hotkeyCaps READ hotkeyCaps NOTIFY settingsChanged)
    Q_PROPERTY(QString hotkeyJson READ hotkeyJson NOTIFY settingsChanged)

public:
    explicit SettingsDesktopOptions(SettingsScreenState &owner);

    QStringList hotkeyCaps() const;
    QString hotkeyJson() const;

    Q_INVOKABLE void setShowHideHotkey(const QString &hotkeyJson);
    Q_INVOKABLE void editHotkey(const QString &title);

signals:
    void settingsChanged();

private:
    SettingsScreenState &m_owner;
};
