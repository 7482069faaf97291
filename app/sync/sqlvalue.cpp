/*
 * Converts a stored SQLite value to text, integer or real, and finds a row's values by column
 * name. Each conversion goes by the type the variant holds; toInteger and toReal return nothing
 * where they have no reading, so a caller can tell that from a zero. Row lookups go through find,
 * whose position in the shared column list is also the index into the row's own values.
 */
#include "sqlvalue.h"

#include <cmath>

QString SqlValue::toText() const
{
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>) {
                // SQLite prints whole reals with ".0".
                if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
                    return QString::number(v, 'f', 1);
                // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. Whole
                // reals from 1e15 up also come here and print with an exponent, as 1e+15.
                return QString::number(v, 'g', 15);
            } else if constexpr (std::is_same_v<T, QString>)
                return v;
            else
                return QString::fromUtf8(v);
        },
        m_v);
}

namespace {
// -2^63 and 2^63 as reals: the integers a real may convert to lie in [min, limit).
constexpr double kMinInteger = -9223372036854775808.0;
// The limit itself is excluded because 2^63 is one more than the largest 64-bit integer, and 2^63
// - 1 has no exact double.
constexpr double kIntegerLimit = 9223372036854775808.0;
} // namespace

std::optional<std::int64_t> SqlValue::toInteger() const
{
    if (isInteger())
        return integer();
    if (isReal()) {
        // A real beyond the 64-bit range has no integer (converting it
        // would be undefined).
        const double r = std::trunc(real());
        if (!std::isfinite(r) || r < kMinInteger || r >= kIntegerLimit)
            return std::nullopt;
        return std::int64_t(r);
    }
    if (isText()) {
        bool ok = false;
        // Surrounding spaces are allowed, so " 42 " gives 42; "4.5" and numbers beyond 64 bits
        // leave ok false.
        const qlonglong v = text().trimmed().toLongLong(&ok);
        if (ok)
            return v;
    }
    return std::nullopt;
}

std::optional<double> SqlValue::toReal() const
{
    if (isReal())
        return real();
    if (isInteger())
        return double(integer());
    return std::nullopt;
}

QString SqlValue::debugString() const
{
    if (isNull())
        return QStringLiteral("NULL");
    if (isText())
        return QLatin1Char('\'') + text() + QLatin1Char('\'');
    if (isBlob())
        return QStringLiteral("x'") + QString::fromLatin1(blob().toHex()) + QLatin1Char('\'');
    return toText();
}

const QStringList &SqlRow::columns() const
{
    static const QStringList empty;
    return m_columns ? *m_columns : empty;
}

const SqlValue *SqlRow::find(QStringView column) const
{
    if (!m_columns)
        return nullptr;
    // Names must match exactly, case included, and the first of several equal names wins. The
    // pointer refers into this row and must not outlive it.
    for (qsizetype i = 0; i < m_columns->size(); ++i) {
        if ((*m_columns)[i] == column)
            return &m_values[i];
    }
    return nullptr;
}

SqlValue SqlRow::value(QStringView column) const
{
    const SqlValue *v = find(column);
    return v ? *v : SqlValue();
}
