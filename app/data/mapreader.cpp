/*
 * Decodes single fields of a variant map by the type the value holds, not the type its key
 * suggests. Each optional reader deals with null or a missing key first, then converts or throws;
 * the required readers call it and turn an empty result into an exception through missing(). The
 * remaining helpers merge maps and print values.
 */
#include "mapreader.h"

#include "data/records.h"

#include <cmath>

namespace mapfields {
namespace {

// Bool is not in the list, so optInteger reads a bool as the text "true" or "false" and throws,
// and optTime rejects it by type name.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

void missing(const char *key)
{
    throw MapperException(QStringLiteral("Parameter %1 is missing.").arg(QLatin1String(key)));
}

std::optional<QString> MapReader::optText(const char *key) const
{
    const QVariant v = raw(key);
    if (isNullValue(v))
        return std::nullopt;
    // A whole double is printed as an integer, so an id stored as 3.0 reads "3"; 2.5 keeps its
    // fraction.
    if (v.metaType().id() == QMetaType::Double && std::floor(v.toDouble()) == v.toDouble())
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

QString MapReader::text(const char *key) const
{
    auto t = optText(key);
    // missing() never returns, which is what makes the dereference below valid.
    if (!t)
        missing(key);
    return *t;
}

std::optional<qint64> MapReader::optInteger(const char *key) const
{
    const QVariant v = raw(key);
    if (isNullValue(v))
        return std::nullopt;
    // The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2. Text follows the same rule,
    // so " 12.7 " gives 12, while empty text throws.
    if (isNumber(v))
        return qint64(std::trunc(v.toDouble()));
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw MapperException(QStringLiteral("Parameter %1 is not a number: %2").arg(QLatin1String(key), v.toString()));
    return qint64(std::trunc(d));
}

qint64 MapReader::integer(const char *key) const
{
    auto i = optInteger(key);
    if (!i)
        missing(key);
    return *i;
}

bool MapReader::boolean(const char *key, bool fallback) const
{
    const QVariant v = raw(key);
    // The fallback serves only null or missing values. Text other than exactly "true", such as
    // "TRUE" or "1", gives false even when the fallback is true.
    if (isNullValue(v))
        return fallback;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    return v.toString() == QLatin1String("true");
}

std::optional<DateTime> MapReader::optTime(const char *key) const
{
    const QVariant v = raw(key);
    if (isNullValue(v))
        return std::nullopt;
    if (isNumber(v))
        return DateTime::fromMillis(qint64(v.toDouble()), false);
    if (v.metaType().id() == QMetaType::QString) {
        const auto parsed = DateTime::parseIso(v.toString());
        if (!parsed)
            throw MapperException(
                QStringLiteral("Parameter %1 is not a date-time: %2").arg(QLatin1String(key), v.toString()));
        return parsed;
    }
    throw MapperException(QStringLiteral("Parameter %1 expects a text or a number, found %2")
                              .arg(QLatin1String(key), QLatin1String(v.typeName())));
}

DateTime MapReader::time(const char *key) const
{
    auto t = optTime(key);
    if (!t)
        missing(key);
    return *t;
}

QVariantMap merged(const OrderedMap &current, const QVariantMap &changes)
{
    QVariantMap m = current.toVariantMap();
    // A key present with a null value still overwrites, so a change can clear a field; a key left
    // out keeps its current value.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

QString printNullable(const QVariant &v) { return isNullValue(v) ? QStringLiteral("null") : v.toString(); }

QString recordText(const QString &type, const QStringList &fields)
{
    return type + QLatin1Char('(') + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace mapfields
