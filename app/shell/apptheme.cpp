/*
 * Derives one colour scheme from a seed colour and a dark flag, and serves colours and fonts from
 * it. Settings changes, palette events and attach() all lead to recompute(), which replaces the
 * seed and scheme together and then emits changed(). The getters read that stored scheme, so an
 * input that skips recompute() stays invisible to bindings.
 */
#include "apptheme.h"

#include "data/categorylooks.h"
#include "settings/settingssource.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

namespace {

constexpr qreal kMutedOpacity = 0.6;
constexpr int kDarkPaletteLightness = 128;
// Background gradient opacities of the dark and the light theme.
constexpr qreal kDarkGradient[] = {0.2, 0.14, 0.08};
constexpr qreal kLightGradient[] = {0.22, 0.16, 0.1};

// Without a QGuiApplication there is no palette to ask, so the answer is light. Lightness runs
// from 0 to 255: a window colour at 127 counts as dark, one at 128 as light.
bool paletteIsDark()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < kDarkPaletteLightness;
}

} // namespace

QRgb themeSeed(const std::optional<quint32> &setting, const std::optional<QColor> &systemAccent)
{
    if (setting)
        return QRgb(*setting);
    // An accent that is present but invalid is passed over like a missing one.
    if (systemAccent && systemAccent->isValid())
        return systemAccent->rgba();
    return kFallbackAccentColor;
}

bool themeIsDark(ThemeMode mode, bool systemDark)
{
    // The desktop's state counts only in system mode: light mode on a dark desktop still gives
    // false.
    return mode == ThemeMode::dark || (mode == ThemeMode::system && systemDark);
}

AppTheme::AppTheme() : m_systemDark(paletteIsDark())
{
    recompute();
    // Needs the application object to exist already; otherwise no filter is installed and palette
    // changes don't arrive here.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

AppTheme *AppTheme::instance()
{
    static AppTheme *theme = new AppTheme();
    return theme;
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership the QML engine could delete the static instance that C++ callers
    // share.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

bool AppTheme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees the events of its other objects too, hence the check on
    // watched.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        setSystemDark(paletteIsDark());
    // False lets the event travel on to its receiver.
    return false;
}

void AppTheme::attach(SettingsSource *settings, std::optional<QColor> systemAccent)
{
    // Drops the old holder's connections first, so it can't trigger recomputes any more and
    // attaching the same holder twice doesn't double them.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    m_systemAccent = systemAccent;
    if (m_settings) {
        connect(m_settings, &SettingsSource::settingsChanged, this,
                [this](const SettingsState &previous, const SettingsState &next) {
                    if (previous.themeMode != next.themeMode || previous.primaryColor != next.primaryColor)
                        recompute();
                });
        // Clears the pointer when the holder dies; the next recompute() then works from a default
        // SettingsState.
        connect(m_settings, &QObject::destroyed, this, [this] { m_settings = nullptr; });
    }
    recompute();
}

void AppTheme::setSystemDark(bool dark)
{
    if (m_systemDark == dark)
        return;
    m_systemDark = dark;
    recompute();
}

void AppTheme::recompute()
{
    const SettingsState state = m_settings ? m_settings->current() : SettingsState{};
    m_seed = themeSeed(state.primaryColor, m_systemAccent);
    m_scheme = colorSchemeFromSeed(m_seed, themeIsDark(state.themeMode, m_systemDark));
    emit changed();
}

QColor AppTheme::mutedSchemeColor() const { return withAlpha(m_scheme.onSurfaceVariant, kMutedOpacity); }

QString AppTheme::symbolFamily()
{
    // The colour emoji fonts of the desktops this runs on, then fonts of symbols.
    static const QString family = [] {
        for (const char *name : {"Noto Color Emoji", "Segoe UI Emoji", "Apple Color Emoji", "Twemoji", "Noto Emoji",
                                 "Segoe UI Symbol", "Symbola"})
            if (QFontDatabase::hasFamily(QLatin1String(name)))
                return QString::fromLatin1(name);
        return QString();
    }();
    return family;
}

QFont AppTheme::withSymbols(QFont font)
{
    if (const QString symbols = symbolFamily(); !symbols.isEmpty()) {
        // The family the font resolves to: an alias such as "Sans Serif" is
        // no family of its own in a list, which would leave the symbols' font first.
        QStringList families = font.families();
        // If the first family isn't installed, the resolved one replaces the whole list, so later
        // entries go too.
        if (families.isEmpty() || !QFontDatabase::hasFamily(families.constFirst()))
            families = {QFontInfo(font).family()};
        if (!families.contains(symbols))
            font.setFamilies(families << symbols);
    }
    return font;
}

QFont AppTheme::controlFont()
{
    QFont font;
    font.setCapitalization(QFont::MixedCase);
    return font;
}

QColor AppTheme::colorFromRgb(qint64 rgb) const
{
    // The OR forces full alpha: 0x123456 becomes 0xFF123456.
    return QColor::fromRgb(QRgb(0xFF000000u | quint32(categoryRgb(rgb))));
}

QColor AppTheme::withAlpha(const QColor &color, qreal alpha) const
{
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}

QVariantList AppTheme::backgroundGradient() const
{
    const qreal *opacity = dark() ? kDarkGradient : kLightGradient;
    // Accent, second colour, third colour.
    return {withAlpha(m_scheme.primary, opacity[0]), withAlpha(m_scheme.secondaryContainer, opacity[1]),
            withAlpha(m_scheme.tertiaryContainer, opacity[2])};
}
