#pragma once
// An instant with microsecond precision and a UTC flag, the time form the
// tables keep. QDateTime holds milliseconds only, so this small value type
// carries the microseconds and does its own ISO-8601 reading and writing.
//
// Two values are equal when they name the same instant and have the same
// UTC flag, as the stored rows and records compare them.

#include <QDate>
#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

class QDateTime;

class DateTime {
public:
    DateTime() = default;
    static DateTime fromMicros(std::int64_t microsSinceEpoch, bool utc) { return DateTime(microsSinceEpoch, utc); }
    static DateTime fromMillis(std::int64_t millisSinceEpoch, bool utc)
    {
        return DateTime(millisSinceEpoch * 1000, utc);
    }
    static DateTime fromQDateTime(const QDateTime &dt);
    static DateTime nowUtc();
    static DateTime nowLocal();

    std::int64_t microsSinceEpoch() const { return m_packed >> 1; }
    // Whole milliseconds, rounded down (also before 1970).
    std::int64_t millisSinceEpoch() const;
    // The microseconds past the whole millisecond, 0 to 999.
    int microPart() const;
    bool isUtc() const { return (m_packed & 1) != 0; }

    DateTime toUtc() const { return DateTime(microsSinceEpoch(), true); }
    DateTime toLocal() const { return DateTime(microsSinceEpoch(), false); }
    QDateTime toQDateTime() const;

    DateTime addMicros(std::int64_t us) const { return DateTime(microsSinceEpoch() + us, isUtc()); }
    DateTime addMillis(std::int64_t ms) const { return DateTime(microsSinceEpoch() + ms * 1000, isUtc()); }
    DateTime addDays(int days) const { return addMillis(std::int64_t(days) * 86400000); }

    // YYYY-MM-DDTHH:MM:SS.mmmZ of the instant in UTC, with three more digits
    // when the microseconds are not zero.
    QString toIsoUtc() const;
    // YYYY-MM-DD HH:MM:SS.mmm[uuu][Z] in the value's own zone (for logs).
    QString toDisplayString() const;

    // ISO-8601: a date, then optionally T or a blank and a time with an
    // optional fraction, then optionally Z or an offset. A text with a zone
    // gives a UTC value, one without gives local time.
    static std::optional<DateTime> parseIso(QStringView text);

    // The fields of an ISO-8601 text as written, before any zone is looked
    // at (the hour may be 24, with zero minutes and seconds).
    struct IsoFields {
        QDate date;
        int hour = 0;
        int minute = 0;
        int second = 0;
        std::int64_t fractionMicros = 0;
        bool hasZone = false;
        int offsetSeconds = 0;
    };
    static std::optional<IsoFields> readIsoFields(QStringView text);

    friend bool operator==(const DateTime &a, const DateTime &b) = default;
    bool isBefore(const DateTime &o) const { return microsSinceEpoch() < o.microsSinceEpoch(); }

private:
    // Instants beyond the 146,000 years held are kept at the nearest end (the earliest instant the
    // purge asks for is the smallest integer).
    static constexpr std::int64_t kMaxMicros = (std::int64_t(1) << 62) - 1;
    DateTime(std::int64_t us, bool utc) : m_packed(std::clamp(us, -kMaxMicros - 1, kMaxMicros) * 2 + (utc ? 1 : 0)) {}
    QString format(bool isoSeparator, bool utcZone) const;

    // The microseconds since the epoch times two, plus one in UTC: eight bytes where a count and a flag
    // took sixteen (a prompt's row and record hold two or three date-times each).
    std::int64_t m_packed = 1;
};

inline size_t qHash(const DateTime &d, size_t seed = 0)
{
    return qHashMulti(seed, qint64(d.microsSinceEpoch()), d.isUtc());
}

// Row maps of the merge may hold times as well as texts.
Q_DECLARE_METATYPE(DateTime)
