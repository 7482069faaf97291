/*
 * Keeps the list geometry reported through the setters and turns scroll wishes into signals. A
 * request leaves the stored offset alone; that changes only when setOffset is called.
 * scrollToListIndex jumps by estimate until the pending item has a view, then settleOnPendingItem
 * keeps aligning it while the extents shift. Both coroutines test the scroller and shown() again
 * after a pause, since either may have changed meanwhile. The index passed in and the item behind
 * pendingItemY must be the same row.
 */
#include "library/listscroller.h"

#include <QPointer>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace {
constexpr int kMaxJumps = 6;
// Long enough to outlast the 300 ms item animations around the target.
constexpr int kMaxSettleChecks = 24;
// With 24 settle checks this pause adds up to 384 ms.
constexpr auto kJumpPause = 16ms;
constexpr auto kSettlePause = 32ms;
constexpr qreal kNearEnough = 1.0;
constexpr qreal kTopBarHeight = 56;
constexpr qreal kHiddenTopBarSpace = 16;
constexpr qreal kRevealGap = 8;
} // namespace

void ListScroller::setOffset(qreal v)
{
    // An equal value emits nothing, so listeners of the shared geometryChanged run only on a real
    // change.
    if (m_offset == v)
        return;
    m_offset = v;
    emit geometryChanged();
}

void ListScroller::setStartExtent(qreal v)
{
    if (m_start == v)
        return;
    m_start = v;
    emit geometryChanged();
}

void ListScroller::setEndExtent(qreal v)
{
    if (m_end == v)
        return;
    m_end = v;
    emit geometryChanged();
}

void ListScroller::setAttached(bool v)
{
    if (m_attached == v)
        return;
    m_attached = v;
    emit geometryChanged();
}

void ListScroller::setPendingItemY(qreal v)
{
    if (m_pendingItemY == v)
        return;
    m_pendingItemY = v;
    emit geometryChanged();
}

void ListScroller::jumpTo(qreal target)
{
    emit jumpRequested(clampOffset(target));
}

void ListScroller::animateTo(qreal target)
{
    emit animateRequested(clampOffset(target));
}

void ListScroller::animateToStart()
{
    if (m_attached)
        animateTo(startExtent());
}

void ListScroller::jumpToStart()
{
    if (m_attached)
        jumpTo(startExtent());
}

void ListScroller::scrollPendingItemIntoView(qreal topOffset, int index)
{
    // An item at 500 with a topOffset of 64 asks for offset 436, before clamping.
    if (pendingItemBuilt() && m_attached)
        jumpTo(m_pendingItemY - topOffset);
    else
        emit positionAtIndexRequested(index);
}

bool barsVisibleAt(qreal offset, qreal startExtent, qreal endExtent, qreal lastOffset)
{
    // Between the extents an unchanged offset gives false: 300 after 320 shows the bars, 300 after
    // 300 does not.
    return offset <= startExtent || offset >= endExtent || offset < lastOffset;
}

qreal topRevealOffset(bool hideTopBarOnScroll, bool searchOpen, bool topBarHidden, qreal topInset)
{
    // An open search counts the full bar even when it is marked hidden. Without an inset the
    // results are 64 and 24.
    const qreal covered = hideTopBarOnScroll && !searchOpen && topBarHidden ? kHiddenTopBarSpace : kTopBarHeight;
    return covered + topInset + kRevealGap;
}

qreal proportionalJumpTarget(int index, int count, qreal startExtent, qreal endExtent)
{
    // Index 25 of 101 with an end extent of 4000 gives 1000; a single row gives 0 instead of
    // dividing by zero.
    const qreal fraction = count > 1 ? qreal(index) / qreal(count - 1) : 0.0;
    return qBound(startExtent, endExtent * fraction, qMax(startExtent, endExtent));
}

namespace {

// The list estimates the size of items it has not built, so a jump far away can land short of its target
// and the list's extents change as it builds the items there: align again until the item stays put.
QCoro::Task<void> settleOnPendingItem(QPointer<ListScroller> scroller, qreal topOffset, int index,
                                      std::function<bool()> shown)
{
    for (int attempt = 0; attempt < kMaxSettleChecks; ++attempt) {
        co_await QCoro::sleepFor(kJumpPause);
        if (!scroller || !shown() || !scroller->pendingItemBuilt())
            co_return;
        const qreal target = scroller->clampOffset(scroller->pendingItemY() - topOffset);
        // The target is clamped, so an item too near the end to reach the top bar still counts as
        // settled.
        if (std::abs(scroller->offset() - target) <= kNearEnough)
            co_return;
        scroller->scrollPendingItemIntoView(topOffset, index);
    }
}

} // namespace

QCoro::Task<bool> scrollToListIndex(ListScroller *scroller, int index, int count, qreal topOffset,
                                    std::function<bool()> shown)
{
    QPointer<ListScroller> guard(scroller);
    // The scroller still exists and its list is still on screen.
    auto scrollerStillShown = [&] { return guard && shown(); };
    // Each pass returns, breaks or makes one jump, so the loop is bounded by the jump count.
    for (int jumps = 0; jumps < kMaxJumps;) {
        co_await QCoro::sleepFor(kJumpPause);
        if (!scrollerStillShown())
            co_return false;
        if (guard->pendingItemBuilt()) {
            guard->scrollPendingItemIntoView(topOffset, index);
            auto settling = settleOnPendingItem(guard, topOffset, index, shown);
            co_await std::move(settling);
            co_return true;
        }
        if (!guard->attached())
            co_return false;
        const qreal target = proportionalJumpTarget(index, count, guard->startExtent(), guard->endExtent());
        // Already at the estimate, so the same jump again would build nothing new.
        if (std::abs(guard->offset() - target) <= kNearEnough)
            break;
        guard->jumpTo(target);
        ++jumps;
    }
    if (!scrollerStillShown())
        co_return false;
    // Of 10 rows, index 4 goes to the start and index 5 to the end.
    const qreal end = 2 * index < count ? guard->startExtent() : guard->endExtent();
    if (std::abs(guard->offset() - end) > kNearEnough)
        guard->animateTo(end);
    co_await QCoro::sleepFor(kSettlePause);
    if (!scrollerStillShown() || !guard->pendingItemBuilt())
        co_return false;
    guard->scrollPendingItemIntoView(topOffset, index);
    auto settling = settleOnPendingItem(guard, topOffset, index, shown);
    co_await std::move(settling);
    co_return true;
}
