/*
 * Hands build constants to QML as read-only properties. The object stores nothing: its getters
 * build their value from a settingslinks constant, or ask the platform check, at each call.
 */
#pragma once
// The about page's maker line and links (`AboutLinks`), from the build's
// configuration in settingslinks.h.

#include "settings/screens/settingslinks.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// CONSTANT properties have no change signal, so a getter must give the same value for the object's
// whole life.
class AboutLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString maker READ maker CONSTANT)
    Q_PROPERTY(QString makerDomain READ makerDomain CONSTANT)
    Q_PROPERTY(QUrl makerSite READ makerSite CONSTANT)
    Q_PROPERTY(QUrl terms READ terms CONSTANT)
    Q_PROPERTY(QUrl privacy READ privacy CONSTANT)
    Q_PROPERTY(bool applePlatform READ applePlatform CONSTANT)

public:
    explicit AboutLinks(QObject *parent = nullptr) : QObject(parent) { }
    QString maker() const { return settingslinks::kMakerName; }
    QString makerDomain() const { return settingslinks::kMakerDomain; }
    QUrl makerSite() const { return QUrl(settingslinks::kMakerSite); }
    QUrl terms() const { return QUrl(settingslinks::kTerms); }
    QUrl privacy() const { return QUrl(settingslinks::kPrivacy); }
    bool applePlatform() const;
};
