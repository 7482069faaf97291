#pragma once
// Where the keyboard's focus is (`FocusMark`): the place and shape of a ring
// the app root draws above everything else of its window, around the item
// that has the active focus, while that focus came from the keyboard. The
// style's own marks (a faint disc on tool buttons, a light shade on list
// entries) are easily lost after a few Tabs; one ring in the primary colour
// is found at once in both themes, on cards, tiles, buttons and fields
// alike.
//
// A control (anything with the style's `visualFocus`) is marked while its
// focus came by Tab, Backtab or a shortcut; another item that takes focus
// by Tab is marked while the keyboard was used last (a press of the pointer
// ends that). Text fields show their caret and outline instead, and an item
// with a false `focusMark` property draws a mark of its own. The ring
// follows its item as it moves (a scrolled list) and is cut to what the
// item's clipping ancestors show.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class FocusMark : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QRectF rect READ rect NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius NOTIFY changed)

public:
    // The ring's distance outside its item.
    static constexpr qreal kGap = 2;
    // The corner radius of items that name none of their own.
    static constexpr qreal kDefaultRadius = 8;
    // Square items up to this size (tool buttons, badges) get a round ring.
    static constexpr qreal kRoundUpTo = 56;

    explicit FocusMark(QObject *parent = nullptr);
    ~FocusMark() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool shown() const { return m_shown; }
    QRectF rect() const { return m_rect; }
    qreal radius() const { return m_radius; }

    // Whether the item, holding the active focus, gets the ring.
    static bool marks(const QQuickItem *item, bool keyboardLast);

signals:
    void windowChanged();
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QPointer<QQuickWindow> m_window;
    bool m_keyboardLast = false;
    bool m_shown = false;
    QRectF m_rect;
    qreal m_radius = kDefaultRadius;
};
