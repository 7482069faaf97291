#pragma once
// A date pattern of the template fields, compiled once: a formatter and a
// strict reader for the LDML pattern letters the fields use, y (year),
// M (month), d (day), H (hour 0-23) and m (minute), one or two of each
// (the year also as y or yyyy and longer). Every other character that is
// not an ASCII letter is literal text. Any other letter, a letter count
// outside those, and the apostrophe (LDML's quoting, which these patterns
// do not use) make the pattern unusable, so that a pattern is never given
// to a formatter that would read its letters differently.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace templates {

// A wall-clock moment with minute resolution, as the date and time fields
// hold it; missing parts read as 1 January 2000, 00:00.
struct TemplateMoment {
    QDate date{ 2000, 1, 1 };
    int hour = 0;
    int minute = 0;
    friend bool operator==(const TemplateMoment &, const TemplateMoment &) = default;
};

class DatePattern {
public:
    static std::optional<DatePattern> compile(QStringView pattern);

    // None for a year the pattern cannot print (before year 1).
    std::optional<QString> format(const TemplateMoment &moment) const;
    // The whole text must match; field values must name a real date and time.
    std::optional<TemplateMoment> parse(QStringView text) const;

private:
    enum class Part { Literal, Year, Month, Day, Hour, Minute };
    struct Token {
        Part part = Part::Literal;
        int count = 0;
        QString literal;
    };

    QList<Token> m_tokens;
};

} // namespace templates
