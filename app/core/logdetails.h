#pragma once
// Structured details appended to a log message: a map printed as
// "{key: value, key: value}", lists as "[a, b]", booleans as true or false,
// null as null. Keys keep the order they were added in.

#include "core/orderedmap.h"

QString formatLogDetails(const OrderedMap &details);
QString formatLogValue(const QVariant &value);
