#pragma once
// The 22 interface locales in their fixed order. The interface texts build on
// this list; the settings record and the preferences store name a locale by
// its tag ("en", "zh-Hans", ...).

#include <QString>

#include <array>
#include <optional>

enum class AppLocale {
    en, ar, cs, de, el, es, fi, fr, id, it, ja, ko, nl, pl, pt, ro, ru, sv, tr, uk, zhHans, zhHant
};

inline constexpr int kAppLocaleCount = 22;

const std::array<AppLocale, kAppLocaleCount> &allAppLocales();
// "en", ..., "zh-Hans", "zh-Hant".
QString appLocaleTag(AppLocale locale);
// Exact tag or enum name; nothing for anything else.
std::optional<AppLocale> appLocaleFromTag(QStringView tag);
