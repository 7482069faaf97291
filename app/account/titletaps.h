#pragma once
// The hidden reveal of the sheet's e-mail choice: five taps on the title,
// each at most two seconds after the one before, flip it.

#include <QtGlobal>

#include <optional>

class TitleTaps {
public:
    static constexpr int kTapsToToggle = 5;
    static constexpr qint64 kMaxGapMicros = 2'000'000;

    // Counts a tap at the given time; true when it completes a run of five.
    bool tap(qint64 nowMicros);
    int count() const { return m_count; }

private:
    int m_count = 0;
    std::optional<qint64> m_last;
};
