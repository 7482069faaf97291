#pragma once
// The field readers and printing helpers the record mappers share: decoding
// one field of a map form by its type (texts, integers, booleans and
// date-times as the export file and the settings hold them), merging the
// changes of a copy, and the printed form "Type(field: value, ...)".

#include "core/datetime.h"
#include "core/orderedmap.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace mapfields {

bool isNullValue(const QVariant &v);
[[noreturn]] void missing(const char *key);

// Field readers; the opt* forms give nothing for null or a missing key, the
// others throw MapperException naming the key.
struct MapReader {
    const QVariantMap &map;

    QVariant raw(const char *key) const { return map.value(QLatin1String(key)); }
    std::optional<QString> optText(const char *key) const;
    QString text(const char *key) const;
    std::optional<qint64> optInteger(const char *key) const;
    qint64 integer(const char *key) const;
    bool boolean(const char *key, bool fallback) const;
    std::optional<DateTime> optTime(const char *key) const;
    DateTime time(const char *key) const;
};

// The map form of a record with each key of changes taking its value.
QVariantMap merged(const OrderedMap &current, const QVariantMap &changes);
QString printNullable(const QVariant &v);
// "Type(a, b, c)".
QString recordText(const QString &type, const QStringList &fields);

} // namespace mapfields
