#pragma once
// The desktop services as QML sees them (`Desktop`): whether Escape may hide
// the panel, hiding it, resizing it from its inner edge, and quitting. Without desktop services (tests, a
// host without a panel) hiding does nothing and quitting asks the host to end the app, or ends the event loop.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class DesktopBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Desktop)
    QML_SINGLETON
    Q_PROPERTY(bool canHideByEscape READ canHideByEscape NOTIFY canHideByEscapeChanged)
    // A docked panel whose inner edge can be dragged; none without desktop services.
    Q_PROPERTY(bool resizable READ resizable CONSTANT)
    Q_PROPERTY(bool dockedOnRight READ dockedOnRight NOTIFY dockSideChanged)

public:
    explicit DesktopBridge(QObject *parent = nullptr);

    bool canHideByEscape() const;
    bool resizable() const;
    bool dockedOnRight() const;

    // Escape on the main view: hides the panel only where a way back exists.
    Q_INVOKABLE void hideByEscape();
    Q_INVOKABLE void hideWindow();
    Q_INVOKABLE void quitApp();
    // The inner edge dragged to this horizontal screen position.
    Q_INVOKABLE void resizeFromInnerEdge(qreal globalX);

signals:
    void canHideByEscapeChanged();
    void dockSideChanged();

private:
    void follow();
};
