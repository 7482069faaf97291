#pragma once
// The desktop services as QML sees them (`Desktop`): whether Escape may hide
// the panel, hiding it, and quitting. Without desktop services (tests, a
// host without a panel) hiding does nothing and quitting ends the event loop.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class DesktopBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Desktop)
    QML_SINGLETON
    Q_PROPERTY(bool canHideByEscape READ canHideByEscape NOTIFY canHideByEscapeChanged)

public:
    explicit DesktopBridge(QObject *parent = nullptr);

    bool canHideByEscape() const;

    // Escape on the main view: hides the panel only where a way back exists.
    Q_INVOKABLE void hideByEscape();
    Q_INVOKABLE void hideWindow();
    Q_INVOKABLE void quitApp();
    // The show/hide hot-key tile, with the tile's title.
    Q_INVOKABLE void editHotkey(const QString &title);

signals:
    void canHideByEscapeChanged();

private:
    void follow();
};
