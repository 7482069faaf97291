#pragma once
// The links a screen shows (the maker's site, the store page, the terms):
// each opens in the browser through openOutsideUrlWhileBusy.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class OutsideLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit OutsideLinks(QObject *parent = nullptr) : QObject(parent) {}
    // A link that cannot be opened changes nothing on screen.
    Q_INVOKABLE void open(const QUrl &url);

signals:
    // The opening has ended and the busy counter is lowered again.
    void openFinished(const QUrl &url, bool opened);
};
