/*
 * Maps a whole count to a plural category by plain arithmetic on the number, and picks the
 * matching text out of an array of forms. One table ties a language code to its rule function and
 * its category list, and both public look-ups search that table through findRule. A caller
 * starting from a locale first reduces its tag to the bare language code, because the table is
 * matched on exact codes. The chosen rule is a plain function pointer without state, so it can be
 * kept and passed to selectPluralForm for each count.
 */
#include "cardinalrule.h"

#include <QDebug>

namespace {

constexpr qint64 kMillion = 1000000;

PluralCategory englishRule(qint64 n) { return n == 1 ? PluralCategory::one : PluralCategory::other; }

// Japanese, Korean, Chinese and Indonesian do not inflect for number.
PluralCategory invariantRule(qint64) { return PluralCategory::other; }

// French: 0 and 1 are singular; exact millions take the "many" form ("un million de ...").
PluralCategory frenchRule(qint64 n)
{
    if (n == 0 || n == 1)
        return PluralCategory::one;
    // Zero also divides evenly by a million, so the test above has to come first to keep it
    // singular.
    return n % kMillion == 0 ? PluralCategory::many : PluralCategory::other;
}

// Spanish and Italian: one for 1, many for exact millions.
PluralCategory spanishRule(qint64 n)
{
    if (n == 1)
        return PluralCategory::one;
    // Without n != 0, zero would count as an exact million, since 0 % 1000000 is 0.
    return n != 0 && n % kMillion == 0 ? PluralCategory::many : PluralCategory::other;
}

// Portuguese (Brazil, CLDR "pt"): 0 and 1 are singular; exact millions take "many".
PluralCategory portugueseRule(qint64 n)
{
    if (n == 0 || n == 1)
        return PluralCategory::one;
    return n % kMillion == 0 ? PluralCategory::many : PluralCategory::other;
}

PluralCategory czechRule(qint64 n)
{
    if (n == 1)
        return PluralCategory::one;
    // Compares n itself, not its last digit: 3 is few, but 23 is other.
    return n >= 2 && n <= 4 ? PluralCategory::few : PluralCategory::other;
}

PluralCategory polishRule(qint64 n)
{
    const qint64 mod10 = n % 10;
    const qint64 mod100 = n % 100;
    // Tests n, not mod10, so 21 falls through to many, unlike in eastSlavicRule.
    if (n == 1)
        return PluralCategory::one;
    // The teens are excluded by their last two digits: 22 and 104 are few, 12 and 112 are many.
    if (mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14))
        return PluralCategory::few;
    return PluralCategory::many;
}

// Russian and Ukrainian.
PluralCategory eastSlavicRule(qint64 n)
{
    const qint64 mod10 = n % 10;
    const qint64 mod100 = n % 100;
    // 1, 21 and 101 are one; 11 and 111 go on to many.
    if (mod10 == 1 && mod100 != 11)
        return PluralCategory::one;
    if (mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14))
        return PluralCategory::few;
    return PluralCategory::many;
}

PluralCategory arabicRule(qint64 n)
{
    const qint64 mod100 = n % 100;
    if (n == 0)
        return PluralCategory::zero;
    if (n == 1)
        return PluralCategory::one;
    if (n == 2)
        return PluralCategory::two;
    if (mod100 >= 3 && mod100 <= 10)
        return PluralCategory::few;
    if (mod100 >= 11)
        return PluralCategory::many;
    // Reached for remainders 0 to 2 above the small counts, such as 100, 101 and 102; 103 is few
    // and 111 is many.
    return PluralCategory::other;
}

PluralCategory romanianRule(qint64 n)
{
    const qint64 mod100 = n % 100;
    if (n == 1)
        return PluralCategory::one;
    // 101 has remainder 1 and is few, as is 119; 120 is other. The exact test for 1 must stay
    // ahead of this range.
    if (n == 0 || (mod100 >= 1 && mod100 <= 19))
        return PluralCategory::few;
    return PluralCategory::other;
}

using C = PluralCategory;

struct LanguageRule {
    const char *code;
    CardinalRule rule;
    // May list categories that the rule never returns for a whole count, such as many for "cs" or
    // other for "pl".
    QList<PluralCategory> categories;
};

const QList<LanguageRule> &languageRules()
{
    // Built once on the first call and never changed, which keeps the entry pointers from findRule
    // valid after it returns.
    static const QList<LanguageRule> rules = {
        {"en", englishRule, {C::one, C::other}},
        {"ar", arabicRule, {C::zero, C::one, C::two, C::few, C::many, C::other}},
        {"cs", czechRule, {C::one, C::few, C::many, C::other}},
        {"de", englishRule, {C::one, C::other}},
        {"el", englishRule, {C::one, C::other}},
        {"es", spanishRule, {C::one, C::many, C::other}},
        {"fi", englishRule, {C::one, C::other}},
        {"fr", frenchRule, {C::one, C::many, C::other}},
        {"id", invariantRule, {C::other}},
        {"it", spanishRule, {C::one, C::many, C::other}},
        {"ja", invariantRule, {C::other}},
        {"ko", invariantRule, {C::other}},
        {"nl", englishRule, {C::one, C::other}},
        {"pl", polishRule, {C::one, C::few, C::many, C::other}},
        {"pt", portugueseRule, {C::one, C::many, C::other}},
        {"ro", romanianRule, {C::one, C::few, C::other}},
        {"ru", eastSlavicRule, {C::one, C::few, C::many, C::other}},
        {"sv", englishRule, {C::one, C::other}},
        {"tr", englishRule, {C::one, C::other}},
        {"uk", eastSlavicRule, {C::one, C::few, C::many, C::other}},
        {"vi", invariantRule, {C::other}},
        {"zh", invariantRule, {C::other}},
    };
    return rules;
}

const LanguageRule *findRule(QStringView code)
{
    for (const LanguageRule &entry : languageRules()) {
        if (code == QLatin1String(entry.code))
            return &entry;
    }
    return nullptr;
}

} // namespace

PluralCategory genericCardinalRule(qint64 n) { return n == 1 ? PluralCategory::one : PluralCategory::other; }

CardinalRule builtInCardinalRule(QStringView languageCode)
{
    if (const LanguageRule *entry = findRule(languageCode))
        return entry->rule;
    // Logged on every call with an unknown code, whereas cardinalCategories falls back silently.
    qWarning().noquote() << "No plural rule for the language" << languageCode.toString()
                         << "- using the generic rule";
    return genericCardinalRule;
}

QList<PluralCategory> cardinalCategories(QStringView languageCode)
{
    const LanguageRule *entry = findRule(languageCode);
    return entry ? entry->categories : QList<PluralCategory>{C::one, C::other};
}

QString pluralLanguageCode(AppLocale locale)
{
    const QString tag = appLocaleTag(locale);
    // Keeps the part before the first hyphen; a tag without a hyphen comes back whole.
    return tag.section(u'-', 0, 0);
}

QString selectPluralForm(CardinalRule rule, qint64 n, const QString *forms)
{
    // The category's enum value is the array index, so the enum order and the order of forms must
    // agree.
    const auto form = [forms](PluralCategory category) -> const QString & { return forms[int(category)]; };
    // Checked before the rule runs, because most rules put 0 in another category. Only a null
    // string counts as absent; an empty one is used as it is.
    if (n == 0 && !form(C::zero).isNull())
        return form(C::zero);
    const QString &chosen = form(rule(n));
    if (!chosen.isNull())
        return chosen;
    if (!form(C::other).isNull())
        return form(C::other);
    return QString::number(n);
}

QString pluralCategoryName(PluralCategory category)
{
    // Indexed by the enum value, so it must follow the order of PluralCategory.
    static const char *const names[] = {"zero", "one", "two", "few", "many", "other"};
    return QLatin1String(names[int(category)]);
}
