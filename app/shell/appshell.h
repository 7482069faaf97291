#pragma once
// App-wide actions and platform answers for QML (`AppShell`).

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLinux READ isLinux CONSTANT)
    Q_PROPERTY(bool isMacOS READ isMacOS CONSTANT)
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)

public:
    explicit AppShell(QObject *parent = nullptr) : QObject(parent) {}
    bool isLinux() const;
    bool isMacOS() const;
    bool isDesktop() const;

    // Ends the app: asks the host to close its window and, when it cannot,
    // quits the event loop.
    Q_INVOKABLE void terminateAppGracefully();
};
