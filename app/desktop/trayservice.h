#pragma once
// The tray icon: a left click toggles the panel, its menu shows the panel
// or quits. Desktops without a tray host exist (a bare X server, some
// window managers): then the app says so once and lives on with the hot key
// and the screen edge. Labels follow the interface language.

#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

class TrayService : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> toggleWindow;
        std::function<void()> showOrFocusWindow;
        std::function<void()> quitApp;
        // A click is dropped while the panel slides.
        std::function<bool()> animating;
        std::function<bool()> darkTaskbar;
    };

    explicit TrayService(Hooks hooks, QObject *parent = nullptr);
    ~TrayService() override;

    // (Re)creates the icon and its menu with the current labels.
    void initTray();
    void removeTray();
    bool isShown() const;
    QSystemTrayIcon *icon() const { return m_icon.get(); }
    QMenu *menu() const { return m_menu.get(); }

    static QString iconPath(bool darkTaskbar);

signals:
    void shownChanged(bool shown);
    // Said once per run when no tray host answers.
    void trayUnavailable(const QString &message);

private:
    void onMenuItem(const QString &key);

    Hooks m_hooks;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    bool m_absenceReported = false;
};
