#pragma once
// The hot-key dialog's recorder (`HotkeyRecorder`): starts with the current
// combination, and each key press with a usable key replaces it. A press
// that the app would refuse as a global hot key (a printable key without
// Ctrl, Alt or Win) is not taken; the recorder says why instead.

#include "settings/hotkey.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HotkeyRecorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString initialHotkey READ initialHotkey WRITE setInitialHotkey NOTIFY changed)
    Q_PROPERTY(QString hotkeyJson READ hotkeyJson NOTIFY changed)
    Q_PROPERTY(QString displayText READ displayText NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool hasHotkey READ hasHotkey NOTIFY changed)

public:
    explicit HotkeyRecorder(QObject *parent = nullptr) : QObject(parent) {}

    QString initialHotkey() const { return m_initial; }
    void setInitialHotkey(const QString &json);
    QString hotkeyJson() const { return m_hotkey ? encodeHotkeyJson(*m_hotkey) : QString(); }
    QString displayText() const { return m_hotkey ? hotkeyDisplayText(*m_hotkey) : QString(); }
    QString problem() const { return m_problem; }
    bool hasHotkey() const { return m_hotkey.has_value(); }

    // A key press in the recorder (Qt key and modifiers); true when it was taken.
    Q_INVOKABLE bool record(int key, int modifiers);

signals:
    void changed();

private:
    QString m_initial;
    std::optional<Hotkey> m_hotkey;
    QString m_problem;
};
