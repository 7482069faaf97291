/*
 * Asks up to three optional sources in turn and stops at the first colour. An unset source, one
 * that throws and one with no answer all look the same to the chain.
 */
#include "accentcolor.h"

#include "core/errors.h"
#include "core/log.h"
#include "shell/colorscheme.h"

namespace {

std::optional<QRgb> ask(const std::function<std::optional<QRgb>()> &source, const char *name)
{
    if (!source)
        return std::nullopt;
    try {
        return source();
    } catch (...) {
        logging::logger(QStringLiteral("Init")).fine(QStringLiteral("Accent source %1 failed: %2")
                                                          .arg(QLatin1String(name), describeCurrentException()));
        return std::nullopt;
    }
}

} // namespace

QColor accentFromSeed(QRgb seed) { return colorSchemeFromSeed(seed, false).primary; }

QColor resolveAccentColor(const AccentSources &sources)
{
    // This answer is already a finished colour and is used as it stands, while the later two are
    // seeds that still go through the colour scheme.
    if (const auto tone80 = ask(sources.dynamicPaletteTone80, "dynamic palette"))
        return QColor::fromRgba(*tone80);
    if (const auto accent = ask(sources.dynamicAccent, "dynamic accent"))
        return accentFromSeed(*accent);
    if (const auto accent = ask(sources.systemThemeAccent, "system theme"))
        return accentFromSeed(*accent);
    return accentFromSeed(kFallbackAccentSeed);
}
