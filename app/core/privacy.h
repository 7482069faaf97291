#pragma once
// Forms of user identifiers that are safe to log: enough to tell two apart,
// not enough to identify anyone.

#include <QString>

// "3f2a…c9d1" for a long id; "***" for a short one.
QString maskId(const QString &id);
// "j***@e***.com"
QString maskEmail(const QString &email);
