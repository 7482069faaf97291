/*
 * Builds the picker's rows anew at each read of entries, from the locale list, a fixed badge table
 * and the translation registry, and keeps no copy of them. Both registry signals are passed on as
 * entriesChanged, so bound views read the names again.
 */
#include "languagelist.h"

#include "i18n/translationregistry.h"

#include <QHash>

#include <algorithm>

namespace {
// The menu's inner space at its end, the drop-down arrow, the gaps around the
// badge and the badge itself.
constexpr double kMenuEndSpace = 8;
constexpr double kArrow = 24;
constexpr double kBadge = 32;
constexpr double kGaps = 8 + 8 + 12;
} // namespace

QString languageShortLabel(const QString &tag)
{
    static const QHash<QString, QString> labels{
        {"en", "EN"}, {"ar", "ع"},  {"cs", "Č"},       {"de", "DE"},     {"el", "ΕΛ"}, {"es", "ES"},
        {"fi", "FI"}, {"fr", "FR"}, {"id", "ID"},      {"it", "IT"},     {"ja", "日"}, {"ko", "한"},
        {"nl", "NL"}, {"pl", "Ł"},  {"pt", "PT"},      {"ro", "Ă"},      {"ru", "РУ"}, {"sv", "Å"},
        {"tr", "İ"},  {"uk", "УК"}, {"zh-Hans", "简"}, {"zh-Hant", "繁"}};
    // The whole tag is tried first, which keeps zh-Hans and zh-Hant apart. Otherwise the part
    // before the first hyphen is returned in its own case: "de-AT" gives "de", not "DE".
    return labels.value(tag, tag.section(u'-', 0, 0));
}

QString languageDisplayName(const QString &tag)
{
    const std::optional<AppLocale> locale = appLocaleFromTag(tag);
    if (!locale)
        return tag;
    const Translations *own = TranslationRegistry::instance().translations(*locale);
    return own ? own->languageName() : tag;
}

double languageNameWidthLimit(double width)
{
    // The fixed parts add up to 92, so a menu 200 wide leaves 108 for the name, and one of 92 or
    // less leaves 0.
    return std::max(0.0, width - kMenuEndSpace - kArrow - kGaps - kBadge);
}

LanguageList::LanguageList(QObject *parent) : QObject(parent)
{
    connect(&TranslationRegistry::instance(), &TranslationRegistry::loadSettled, this, &LanguageList::entriesChanged);
    connect(&TranslationRegistry::instance(), &TranslationRegistry::translationsChanged, this,
            &LanguageList::entriesChanged);
}

QVariantList LanguageList::entries() const
{
    QVariantList out;
    for (AppLocale locale : allAppLocales()) {
        const QString tag = appLocaleTag(locale);
        out << QVariantMap{{QStringLiteral("tag"), tag},
                           {QStringLiteral("label"), languageShortLabel(tag)},
                           {QStringLiteral("name"), languageDisplayName(tag)}};
    }
    return out;
}
