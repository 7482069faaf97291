#pragma once
// The panel window's events: a resize is remembered as the panel width
// (written 220 ms after the last change, so a drag writes once); losing the
// focus hides the panel unless it is pinned, a slide runs or an outside
// window of the app's is opening (the busy counter); a close request hides
// instead of closing, after writing the width at once. A close request never
// ends the app.
//
// A focus loss let pass while the counter was up is not forgotten: when the
// counter is back at 0 and the panel is still not focused, the next pointer
// press outside it hides it, as the focus loss would have.
// The tray's menu is the app's own: the focus it takes does not count as
// lost until it closes without a choice.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

class PreferencesService;

class WindowWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 220;

    struct Hooks {
        std::function<bool()> animating;
        std::function<bool()> keepOnTop;
        std::function<int()> busyCount;
        // Hides the panel (slides it out).
        std::function<void()> hideWindow;
        // The window system's watch for the next press outside an area; none where it has none.
        std::function<void(const QRect &area, std::function<void()> onPress)> watchNextPressOutside;
        std::function<void()> stopPressWatch;
        // The tray's menu is open.
        std::function<bool()> trayMenuOpen;
    };

    WindowWatcher(QWindow *window, PreferencesService &preferences, Hooks hooks, QObject *parent = nullptr);
    ~WindowWatcher() override;

    // Writes a pending width now.
    void flushWindowGeometry();
    void busyCountChanged(int count);
    // The tray's menu closed without a choice: the panel hides when the
    // focus is not back on it.
    void trayMenuDismissed();

signals:
    void widthSaved(double width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Turns a close request into hiding; a failure is logged and otherwise ignored.
    void interceptWindowClose();
    void onBlur();
    void onClose();
    void onPressOutside();
    bool isShownUnfocused() const;
    void stopPressWatch();
    void restartDebounceTimer();

    QPointer<QWindow> m_window;
    PreferencesService &m_preferences;
    Hooks m_hooks;
    QTimer m_debounce;
    std::optional<QSize> m_pendingSize;
    bool m_resized = false;
    // A focus loss was let pass because the busy counter was up.
    bool m_blurWhileBusy = false;
    bool m_pressWatch = false;
};
