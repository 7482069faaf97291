#pragma once
// The tray icon: a left click toggles the panel, its menu shows the panel
// or quits. Desktops without a tray host exist (a bare X server, some
// window managers): then the app says so once and lives on with the hot key
// and the screen edge. Labels follow the interface language; the menu takes
// the app's colours (theme and accent) and its reading direction.

#include "shell/colorscheme.h"

#include <QObject>
#include <QPalette>

#include <optional>

#include <functional>
#include <memory>

class QMenu;
class QStyle;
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
    // The menu is on show: the panel's focus went to it, still within the app.
    bool menuOpen() const;
    // The app's colours and reading direction for the menu, now and when it is made again.
    void setLook(const ColorScheme &scheme, bool rightToLeft);
    // The menu's colours for a scheme: the app's menu surface, its text, and the accent's shade.
    static QPalette menuPalette(const ColorScheme &scheme);

    static QString iconPath(bool darkTaskbar);

signals:
    void shownChanged(bool shown);
    // Said once per run when no tray host answers.
    void trayUnavailable(const QString &message);
    // The menu closed without a choice (Escape, a click elsewhere).
    void menuDismissed();

private:
    void onMenuItem(const QString &key);
    void applyLook();

    Hooks m_hooks;
    // Outlives the menus that use it.
    std::unique_ptr<QStyle> m_menuStyle;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    bool m_absenceReported = false;
    bool m_menuChoice = false;
    std::optional<ColorScheme> m_scheme;
    bool m_rightToLeft = false;
};
