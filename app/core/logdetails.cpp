/*
 * Turns a variant into log text, calling itself for list items and going through formatLogDetails
 * for nested maps, so nesting is followed to its end. Texts go out unquoted and unescaped.
 */
#include "logdetails.h"

#include <QLocale>
#include <QStringList>

QString formatLogValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    // Tested ahead of the switch because a custom type's id is given at run time and cannot be a
    // case label.
    if (value.metaType() == QMetaType::fromType<OrderedMap>())
        return formatLogDetails(value.value<OrderedMap>());
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items << formatLogValue(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // Reals always show a fraction, so 2 and 2.0 are told apart in logs.
        const double d = value.toDouble();
        QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // 2 becomes 2.0; 1e+20 has its e, and the n keeps inf and nan as they are.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
            text += QStringLiteral(".0");
        return text;
    }
    default:
        return value.toString();
    }
}

QString formatLogDetails(const OrderedMap &details)
{
    QStringList pairs;
    for (const auto &[key, value] : details.entries())
        pairs << key + QStringLiteral(": ") + formatLogValue(value);
    return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}
