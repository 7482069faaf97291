#pragma once
// The hot-key recorder's key mapping for QML (`HotkeyKeys`): a pressed key
// with its modifiers as the stored hot-key JSON, and the caps of such a text.

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HotkeyKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit HotkeyKeys(QObject *parent = nullptr) : QObject(parent) { }

    // {json, caps} of a Qt key and Qt modifier flags; empty when the key
    // cannot be a hot key (a modifier alone, an unknown key).
    Q_INVOKABLE QVariantMap record(int qtKey, int qtModifiers) const;
    // The caps of a stored hot-key text; the default key's for anything else.
    Q_INVOKABLE QStringList keyCaps(const QString &hotkeyJson) const;
};
