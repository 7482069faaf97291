#pragma once
// The send page's keyboard shortcuts, seen before the focused control gets
// the key: Left and Right step and Ctrl+C copies only when no text input
// has the focus (the input keeps them otherwise); Ctrl+Shift+Left/Right,
// Alt+Left/Right, Ctrl+Shift+C and Ctrl+Shift+S always act. A held key
// acts once. Cmd takes the place of Ctrl on macOS (Qt maps it so).

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQuickWindow;

class SendPageKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool enabled MEMBER m_enabled NOTIFY enabledChanged)
    // Keys act only while the page is visible and enabled (not under another page).

public:
    enum class Action { None, Previous, Next, Copy, Share };

    explicit SendPageKeys(QObject *parent = nullptr);
    ~SendPageKeys() override;

    QQuickItem *page() const { return m_page; }
    void setPage(QQuickItem *page);

    // What a key press means; `forced` tells whether it acts while a text
    // input has the focus.
    static Action actionFor(int key, Qt::KeyboardModifiers modifiers, bool *forced);
    // True when the item is an editable text or lies inside one.
    static bool isTextInput(const QQuickItem *item);

signals:
    void pageChanged();
    void enabledChanged();
    void stepRequested(int direction, bool forced);
    void copyRequested(bool forced);
    void shareRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(QQuickWindow *window);
    bool handle(QKeyEvent *event);

    QPointer<QQuickItem> m_page;
    QPointer<QQuickWindow> m_window;
    bool m_enabled = true;
};
