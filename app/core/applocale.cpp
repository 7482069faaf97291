/*
 * Turns interface locales into their tags and back through one table. A locale indexes the table
 * directly, while a text is searched for row by row.
 */
#include "applocale.h"

namespace {
struct Entry {
    AppLocale locale;
    const char *tag;
    const char *name;
};
// Rows must stand in the order of the enum, because appLocaleTag() uses the enum's value as the
// index: a swapped pair would give each locale the other's tag.
constexpr Entry kEntries[kAppLocaleCount] = {
    {AppLocale::en, "en", "en"},         {AppLocale::ar, "ar", "ar"},         {AppLocale::cs, "cs", "cs"},
    {AppLocale::de, "de", "de"},         {AppLocale::el, "el", "el"},         {AppLocale::es, "es", "es"},
    {AppLocale::fi, "fi", "fi"},         {AppLocale::fr, "fr", "fr"},         {AppLocale::id, "id", "id"},
    {AppLocale::it, "it", "it"},         {AppLocale::ja, "ja", "ja"},         {AppLocale::ko, "ko", "ko"},
    {AppLocale::nl, "nl", "nl"},         {AppLocale::pl, "pl", "pl"},         {AppLocale::pt, "pt", "pt"},
    {AppLocale::ro, "ro", "ro"},         {AppLocale::ru, "ru", "ru"},         {AppLocale::sv, "sv", "sv"},
    {AppLocale::tr, "tr", "tr"},         {AppLocale::uk, "uk", "uk"},         {AppLocale::zhHans, "zh-Hans", "zhHans"},
    {AppLocale::zhHant, "zh-Hant", "zhHant"},
};
} // namespace

const std::array<AppLocale, kAppLocaleCount> &allAppLocales()
{
    static const auto all = [] {
        std::array<AppLocale, kAppLocaleCount> a{};
        for (int i = 0; i < kAppLocaleCount; ++i)
            a[size_t(i)] = kEntries[i].locale;
        return a;
    }();
    return all;
}

QString appLocaleTag(AppLocale locale) { return QLatin1String(kEntries[int(locale)].tag); }

std::optional<AppLocale> appLocaleFromTag(QStringView tag)
{
    // Case counts: "zh-Hans" and "zhHans" both find the locale, "zh-hans" finds nothing.
    for (const Entry &e : kEntries) {
        if (tag == QLatin1String(e.tag) || tag == QLatin1String(e.name))
            return e.locale;
    }
    return std::nullopt;
}
