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

    std::int64_t microsSinceEpoch() const { return m_micros; }
    // Whole milliseconds, rounded down (also before 1970).
    std::int64_t millisSinceEpoch() const;
    // The microseconds past the whole millisecond, 0 to 999.
    int microPart() const;
    bool isUtc() const { return m_utc; }

    DateTime toUtc() const { return DateTime(m_micros, true); }
    DateTime toLocal() const { return DateTime(m_micros, false); }
    QDateTime toQDateTime() const;

    DateTime addMicros(std::int64_t us) const { return DateTime(m_micros + us, m_utc); }
    DateTime addMillis(std::int64_t ms) const { return DateTime(m_micros + ms * 1000, m_utc); }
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
    bool isBefore(const DateTime &o) const { return m_micros < o.m_micros; }

private:
    DateTime(std::int64_t us, bool utc) : m_micros(us), m_utc(utc) {}
    QString format(bool isoSeparator, bool utcZone) const;

    std::int64_t m_micros = 0;
    bool m_utc = true;
};

inline size_t qHash(const DateTime &d, size_t seed = 0)
{
    return qHashMulti(seed, qint64(d.microsSinceEpoch()), d.isUtc());
}

// Row maps of the merge may hold times as well as texts.
Q_DECLARE_METATYPE(DateTime)
