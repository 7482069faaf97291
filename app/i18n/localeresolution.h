#pragma once
// Choosing one of the 22 interface locales for a requested language, a language tag or the device's locale.
//
// resolveAppLocale: a locale whose language, script and region all match; else the only locale of that language;
// else, for Chinese, the script ("Hant", "Hans") and then the region (TW, HK and MO write Traditional Chinese)
// decide, Simplified Chinese otherwise; a language the app does not have gives English.

#include "core/applocale.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Language of 2-3 lower-case letters, optional 4-letter script, optional region of 2 capitals or 3 digits,
// separated by "_" or "-", matched case-sensitively against the whole tag.
inline constexpr char kLocaleTagPattern[] = "^([a-z]{2,3})(?:[_-]([A-Za-z]{4}))?(?:[_-]([A-Z]{2}|[0-9]{3}))?$";

QString appLocaleLanguageCode(AppLocale locale);
// "Hans" / "Hant" for the two Chinese locales, a null string for the others.
QString appLocaleScriptCode(AppLocale locale);

AppLocale resolveAppLocale(QStringView language, QStringView script = {}, QStringView region = {});
// A tag that does not match kLocaleTagPattern gives English.
AppLocale resolveAppLocaleTag(QStringView tag);

// The replacement of a deprecated ISO 639 language code ("in" -> "id", "iw" -> "he", "mo" -> "ro", ...) or of a
// deprecated region code ("BU" -> "MM", ...); the code itself when it is current.
QString replaceDeprecatedLanguage(QStringView language);
QString replaceDeprecatedRegion(QStringView region);

// The locale for a device locale given by its parts, deprecated codes replaced first.
AppLocale deviceAppLocale(QStringView language, QStringView script, QStringView region);
AppLocale deviceAppLocale(const QLocale &locale);
