#pragma once
// Plural selection. A CardinalRule maps a whole count to its CLDR cardinal category; selectPluralForm picks the
// form a text shows: the zero form for 0 when the text has one, else the form of the rule's category, else the
// other form. Every language of the 22 locales has its CLDR rule here; other languages get genericCardinalRule
// (and a warning in the debug output).

#include "core/applocale.h"

#include <QList>
#include <QString>
#include <QStringView>

enum class PluralCategory { zero, one, two, few, many, other };

using CardinalRule = PluralCategory (*)(qint64 n);

// 1 is "one", everything else "other"; the rule for languages the app has no rule for.
PluralCategory genericCardinalRule(qint64 n);

// The rule of a language code ("en", "ar", ..., "zh"); genericCardinalRule for any other code.
CardinalRule builtInCardinalRule(QStringView languageCode);

// The categories CLDR defines for the language (whole and fractional counts), in CLDR order; the zero form is
// allowed in every language on top of these.
QList<PluralCategory> cardinalCategories(QStringView languageCode);

// The language code that selects a locale's plural rule: its language tag without script ("zh" for both Chinese).
QString pluralLanguageCode(AppLocale locale);

// forms holds kPluralFormCount entries (zero ... other); a null entry is a form the text does not have.
// With no usable form, the count's decimal text.
QString selectPluralForm(CardinalRule rule, qint64 n, const QString *forms);

QString pluralCategoryName(PluralCategory category);
