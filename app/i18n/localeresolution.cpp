/*
 * Maps a language, script and region, a tag or a QLocale to one AppLocale. resolveAppLocale makes
 * the choice for every route: resolveAppLocaleTag splits a tag first, and the deviceAppLocale
 * overloads turn a QLocale into codes and swap deprecated ones. An empty string stands for an
 * absent script or region throughout. A language without a locale gives English.
 */
#include "localeresolution.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

using CodePair = std::pair<const char *, const char *>;

// Old code first, replacement second. The size must equal the number of pairs: a larger one still
// compiles and leaves null pointers at the end for replaced() to read.
constexpr std::array<CodePair, 78> kDeprecatedLanguages = {{
    {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},   {"aam", "aas"}, {"adp", "dz"},
    {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"}, {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"},
    {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"},
    {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"},
    {"kgc", "tdf"}, {"kgh", "kml"}, {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"},
    {"kxe", "tvd"}, {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mst", "mry"},
    {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"},
    {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"}, {"puz", "pub"},
    {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"}, {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"},
    {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"}, {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"},
    {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"},
    {"yuu", "yug"},
}};

constexpr std::array<CodePair, 6> kDeprecatedRegions = {{
    {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
}};

// Regions whose Chinese is written in Traditional characters.
constexpr std::array<const char *, 3> kTraditionalChineseRegions = {"TW", "HK", "MO"};

// Case-sensitive linear search that stops at the first hit and does not look the result up again;
// a code not in the table comes back as a copy.
template <size_t N> QString replaced(const std::array<CodePair, N> &table, QStringView code)
{
    for (const auto &[from, to] : table) {
        if (code == QLatin1String(from))
            return QLatin1String(to);
    }
    return code.toString();
}

} // namespace

QString appLocaleLanguageCode(AppLocale locale) { return appLocaleTag(locale).section(u'-', 0, 0); }

QString appLocaleScriptCode(AppLocale locale)
{
    const QString tag = appLocaleTag(locale);
    return tag.contains(u'-') ? tag.section(u'-', 1, 1) : QString();
}

AppLocale resolveAppLocale(QStringView language, QStringView script, QStringView region)
{
    QList<AppLocale> sameLanguage;
    for (AppLocale locale : allAppLocales()) {
        if (language != appLocaleLanguageCode(locale))
            continue;
        // No locale names a region, so a request with a region never matches exactly.
        if (region.isEmpty() && script == appLocaleScriptCode(locale))
            return locale;
        sameLanguage.append(locale);
    }
    if (sameLanguage.isEmpty())
        return AppLocale::en;
    // A sole candidate wins whatever script or region came with it, so the script and territory
    // that QLocale fills in cannot turn a supported language into English.
    if (sameLanguage.size() == 1)
        return sameLanguage.first();
    // Several locales share the language (only Chinese): the script decides, then the region.
    for (AppLocale locale : sameLanguage) {
        // Ignores case because kLocaleTagPattern lets a script through in any case, such as
        // "hant". A matching script outranks the region: zh-Hans-TW gives the Hans locale.
        if (!script.isEmpty() && script.compare(appLocaleScriptCode(locale), Qt::CaseInsensitive) == 0)
            return locale;
    }
    if (script.isEmpty()) {
        for (const char *traditional : kTraditionalChineseRegions) {
            if (region == QLatin1String(traditional))
                return AppLocale::zhHant;
        }
    }
    // Reached by plain zh, by zh-SG and by a script that neither locale has. The answer is the
    // first match in allAppLocales() order, so Simplified must come before Traditional there.
    return sameLanguage.first();
}

AppLocale resolveAppLocaleTag(QStringView tag)
{
    static const QRegularExpression pattern{QLatin1String(kLocaleTagPattern)};
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return AppLocale::en;
    // Groups that took no part give empty views: "zh-TW" yields zh, nothing and TW, hence
    // Traditional. "zh-tw" fails the pattern and has already returned English.
    return resolveAppLocale(match.capturedView(1), match.capturedView(2), match.capturedView(3));
}

QString replaceDeprecatedLanguage(QStringView language) { return replaced(kDeprecatedLanguages, language); }

QString replaceDeprecatedRegion(QStringView region) { return replaced(kDeprecatedRegions, region); }

AppLocale deviceAppLocale(QStringView language, QStringView script, QStringView region)
{
    // The replaced codes are temporaries that live until the call returns, so views of them stay
    // valid inside it.
    return resolveAppLocale(replaceDeprecatedLanguage(language), script,
                            region.isEmpty() ? QString() : replaceDeprecatedRegion(region));
}

AppLocale deviceAppLocale(const QLocale &locale)
{
    // Qt fills in a script and a region for most languages; keep the script only where it tells locales apart.
    const QString language = QLocale::languageToCode(locale.language());
    const QString script = locale.script() == QLocale::AnyScript ? QString() : QLocale::scriptToCode(locale.script());
    const QString region =
        locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
    return deviceAppLocale(language, script, region);
}
