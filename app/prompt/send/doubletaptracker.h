#pragma once
// Recognises a double tap on the free area of the send page from pointer
// events: a tap is a primary-button press and release that moved at most 18
// from where it went down; a second tap that goes down at most 300 ms after
// the first one ended and at most 100 from where the first went down makes
// a double tap. Pointers pressed on controls never count.

#include <QPointF>

#include <optional>

namespace send {

class DoubleTapTracker {
public:
    static constexpr double kTapSlop = 18;
    static constexpr double kDoubleTapSlop = 100;
    static constexpr qint64 kDoubleTapMs = 300;

    // onControl: the pointer went down on an input control or a button.
    void pointerDown(int pointer, bool primaryButton, bool onControl, QPointF position, qint64 timeMs);
    void pointerMove(int pointer, QPointF position);
    // True when this release completes a double tap.
    bool pointerUp(int pointer, qint64 timeMs);
    void pointerCancel(int pointer);

private:
    struct Tracked {
        int pointer = 0;
        qint64 downMs = 0;
        QPointF down;
    };
    struct Tap {
        qint64 upMs = 0;
        QPointF down;
    };
    void cancel();

    std::optional<Tracked> m_tracked;
    std::optional<Tap> m_previous;
};

} // namespace send
