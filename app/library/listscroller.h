#pragma once
// The home list's scroll position as the view reports it, and the requests
// the screen's logic sends back (jump, animate, bring an index into view).
// The view binds its content offset, extents and the place of the item that
// carries the pending key into this object; the logic never touches the
// view itself. Also the scrolling rules that work on these numbers: the bar
// visibility rule, the space the top bar covers, and bringing a list index
// into view while the list builds only what is near the viewport.

#include <QObject>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

class ListScroller : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY geometryChanged)
    Q_PROPERTY(qreal startExtent READ startExtent WRITE setStartExtent NOTIFY geometryChanged)
    Q_PROPERTY(qreal endExtent READ endExtent WRITE setEndExtent NOTIFY geometryChanged)
    Q_PROPERTY(bool attached READ attached WRITE setAttached NOTIFY geometryChanged)
    // The content position of the item with the pending key; negative while it has no view.
    Q_PROPERTY(qreal pendingItemY READ pendingItemY WRITE setPendingItemY NOTIFY geometryChanged)
public:
    static constexpr int kAnimateMs = 500;

    using QObject::QObject;

    qreal offset() const { return m_offset; }
    qreal startExtent() const { return m_start; }
    qreal endExtent() const { return qMax(m_start, m_end); }
    bool attached() const { return m_attached; }
    qreal pendingItemY() const { return m_pendingItemY; }
    bool pendingItemBuilt() const { return m_pendingItemY >= 0; }
    void setOffset(qreal v);
    void setStartExtent(qreal v);
    void setEndExtent(qreal v);
    void setAttached(bool v);
    void setPendingItemY(qreal v);

    qreal clampOffset(qreal target) const { return qBound(startExtent(), target, endExtent()); }
    void jumpTo(qreal target);
    void animateTo(qreal target);
    Q_INVOKABLE void animateToStart();
    Q_INVOKABLE void jumpToStart();
    // Jumps so that the pending item's top lies topOffset below the list's top; without its view, asks the
    // view to bring the index into view itself.
    void scrollPendingItemIntoView(qreal topOffset, int index);

signals:
    void geometryChanged();
    void jumpRequested(qreal offset);
    void animateRequested(qreal offset);
    void positionAtIndexRequested(int index);

private:
    qreal m_offset = 0;
    qreal m_start = 0;
    qreal m_end = 0;
    bool m_attached = false;
    qreal m_pendingItemY = -1;
};

// The bars show at or before the start, at or after the end, and while scrolling back.
bool barsVisibleAt(qreal offset, qreal startExtent, qreal endExtent, qreal lastOffset);
// The space the top bar covers: 56, or 16 while it is hidden by scrolling; plus the top inset and 8.
qreal topRevealOffset(bool hideTopBarOnScroll, bool searchOpen, bool topBarHidden, qreal topInset);
// Where a proportional jump towards index of count lands: the end extent times index / (count - 1).
qreal proportionalJumpTarget(int index, int count, qreal startExtent, qreal endExtent);

// Brings index into view: proportional jumps (a 16 ms pause before each, at most 6) until the item with the
// pending key has a view, then aligns it under the top bar; failing that, scrolls to the nearer end and tries
// once more after 32 ms. Stops quietly once shown() is false. True when the item was aligned.
QCoro::Task<bool> scrollToListIndex(ListScroller *scroller, int index, int count, qreal topOffset,
                                    std::function<bool()> shown);
