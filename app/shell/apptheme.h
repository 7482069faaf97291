#pragma once
// The theme in effect for QML (`Theme`): light or dark by the theme-mode
// setting (system follows the desktop palette), Material 3 roles from the
// seed (the accent setting, else the accent start-up resolved, else
// 0xFF0097A7), and the readers the screens use. Changes follow the settings
// record at once.

#include "settings/settingsstate.h"
#include "shell/colorscheme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;
class SettingsSource;

inline constexpr QRgb kFallbackAccentColor = 0xFF0097A7;

class AppTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor seed READ seed NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY changed)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    // The screens' readers (see the comments in apptheme.cpp for the roles).
    Q_PROPERTY(QColor schemeColorC READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor mutedSchemeColor READ mutedSchemeColor NOTIFY changed)
    // The font the control trees start from: only the letter case is set,
    // so that the style's button, tab and tool bar labels keep the case the
    // texts are written in (the Material style would put them in capitals).
    Q_PROPERTY(QFont controlFont READ controlFont CONSTANT)
    Q_PROPERTY(QColor schemeColorD READ surfaceContainer NOTIFY changed)
    Q_PROPERTY(QColor schemeColorI READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor schemeColorK READ tertiaryContainer NOTIFY changed)
    Q_PROPERTY(int changeDuration READ changeDuration CONSTANT)

public:
    static AppTheme *instance();
    static AppTheme *create(QQmlEngine *, QJSEngine *);

    // Follows this settings holder and falls back to the accent start-up resolved.
    void attach(SettingsSource *settings, std::optional<QColor> systemAccent);
    // The desktop's palette is dark (what "system" follows).
    void setSystemDark(bool dark);

    bool dark() const { return m_scheme.dark; }
    QColor seed() const { return QColor::fromRgba(m_seed); }
    const ColorScheme &scheme() const { return m_scheme; }
    QColor primary() const { return m_scheme.primary; }
    QColor onPrimary() const { return m_scheme.onPrimary; }
    QColor primaryContainer() const { return m_scheme.primaryContainer; }
    QColor onPrimaryContainer() const { return m_scheme.onPrimaryContainer; }
    QColor secondary() const { return m_scheme.secondary; }
    QColor secondaryContainer() const { return m_scheme.secondaryContainer; }
    QColor onSecondaryContainer() const { return m_scheme.onSecondaryContainer; }
    QColor tertiary() const { return m_scheme.tertiary; }
    QColor tertiaryContainer() const { return m_scheme.tertiaryContainer; }
    QColor error() const { return m_scheme.error; }
    QColor onError() const { return m_scheme.onError; }
    QColor errorContainer() const { return m_scheme.errorContainer; }
    QColor onErrorContainer() const { return m_scheme.onErrorContainer; }
    QColor background() const { return m_scheme.background; }
    QColor surface() const { return m_scheme.surface; }
    QColor onSurface() const { return m_scheme.onSurface; }
    QColor surfaceVariant() const { return m_scheme.surfaceVariant; }
    QColor onSurfaceVariant() const { return m_scheme.onSurfaceVariant; }
    QColor surfaceContainerLow() const { return m_scheme.surfaceContainerLow; }
    QColor surfaceContainer() const { return m_scheme.surfaceContainer; }
    QColor surfaceContainerHigh() const { return m_scheme.surfaceContainerHigh; }
    QColor surfaceContainerHighest() const { return m_scheme.surfaceContainerHighest; }
    QColor outline() const { return m_scheme.outline; }
    QColor outlineVariant() const { return m_scheme.outlineVariant; }
    QColor inverseSurface() const { return m_scheme.inverseSurface; }
    QColor onInverseSurface() const { return m_scheme.onInverseSurface; }
    QColor inversePrimary() const { return m_scheme.inversePrimary; }
    QColor shadow() const { return m_scheme.shadow; }
    QColor mutedSchemeColor() const;
    static QFont controlFont();
    // An installed font that has the symbols and emoji texts use; empty when none is known.
    static QString symbolFamily();
    // The font with the symbol font after its own families. Texts hold
    // symbols that the interface's font lacks (the plus of the empty list's
    // hint): named, the font that has them is the first one looked at; else
    // each new size of text asks every installed font in turn (7 ms each
    // with Debian's Noto fonts, 45 ms of the first frame).
    static QFont withSymbols(QFont font);
    int changeDuration() const { return kThemeChangeMs; }

    // An opaque colour from a stored category colour: its low 24 bits, or the
    // default colour for a value no colour integer can be.
    Q_INVOKABLE QColor colorFromRgb(qint64 rgb) const;
    // A colour at an opacity, for the screens' translucent fills.
    Q_INVOKABLE QColor withAlpha(const QColor &color, qreal alpha) const;
    // The background gradient's three colours at the theme's opacities.
    Q_INVOKABLE QVariantList backgroundGradient() const;

    static constexpr int kThemeChangeMs = 200;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppTheme();
    void recompute();

    SettingsSource *m_settings = nullptr;
    std::optional<QColor> m_systemAccent;
    bool m_systemDark = false;
    QRgb m_seed = kFallbackAccentColor;
    ColorScheme m_scheme;
};

// The seed in effect: the setting's colour, else the system accent, else 0xFF0097A7.
QRgb themeSeed(const std::optional<quint32> &setting, const std::optional<QColor> &systemAccent);
bool themeIsDark(ThemeMode mode, bool systemDark);
