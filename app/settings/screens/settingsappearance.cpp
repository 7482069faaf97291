/*
 * Shows and changes the theme and accent without keeping a copy of them. The getters work out
 * their value from the owner's state() on each call, and the setters hand a lambda to the owner's
 * run(), which gets the SettingsController to call. The owner's settingsChanged is passed on as
 * this object's own signal, the one that makes QML read the properties again.
 */
#include "settings/screens/settingsappearance.h"

#include "settings/screens/settingsscreenstate.h"
#include "settings/settingscontroller.h"
#include "shell/apptheme.h"
#include "shell/dialogs.h"

SettingsAppearance::SettingsAppearance(SettingsScreenState &owner) : QObject(&owner), m_owner(owner)
{
    connect(&owner, &SettingsScreenState::settingsChanged, this, &SettingsAppearance::settingsChanged);
}

int SettingsAppearance::themeMode() const
{
    switch (m_owner.state().themeMode) {
    case ThemeMode::light:
        return SettingsScreenState::LightTheme;
    case ThemeMode::dark:
        return SettingsScreenState::DarkTheme;
    case ThemeMode::system:
        break;
    }
    return SettingsScreenState::SystemTheme;
}

bool SettingsAppearance::hasPrimaryColor() const { return m_owner.state().primaryColor.has_value(); }

QColor SettingsAppearance::primaryColor() const
{
    const std::optional<quint32> &color = m_owner.state().primaryColor;
    // No stored colour gives an invalid QColor, which is not the same as black. A stored
    // 0xff336699 gives an opaque #336699.
    return color ? QColor::fromRgba(*color) : QColor();
}

QColor SettingsAppearance::accentInEffect() const
{
    return QColor::fromRgba(themeSeed(m_owner.state().primaryColor, m_owner.systemAccent()));
}

QString SettingsAppearance::accentScheme() const
{
    const std::optional<quint32> &color = m_owner.state().primaryColor;
    if (!color)
        return QStringLiteral("dynamic");
    // The whole 32-bit value is compared, alpha included, so the default's red, green and blue
    // with another alpha count as "custom".
    return *color == SettingsController::kDefaultPrimaryColor ? QStringLiteral("default") : QStringLiteral("custom");
}

void SettingsAppearance::setThemeMode(int mode)
{
    // A number that is neither the light nor the dark choice falls through to the system theme.
    const ThemeMode next = mode == SettingsScreenState::LightTheme  ? ThemeMode::light
                           : mode == SettingsScreenState::DarkTheme ? ThemeMode::dark
                                                                    : ThemeMode::system;
    m_owner.run(QStringLiteral("themeMode"), [next](SettingsController &c) { return c.setThemeMode(next); });
}

void SettingsAppearance::cycleThemeMode()
{
    const int current = themeMode();
    setThemeMode(current == SettingsScreenState::LightTheme    ? SettingsScreenState::SystemTheme
                 : current == SettingsScreenState::SystemTheme ? SettingsScreenState::DarkTheme
                                                               : SettingsScreenState::LightTheme);
}

void SettingsAppearance::setPrimaryColor(const QColor &color)
{
    // An invalid colour is ignored here and does not clear the stored one; restorePrimaryColor
    // with `had` false does that.
    if (!color.isValid())
        return;
    const quint32 argb = color.rgba();
    m_owner.run(QStringLiteral("primaryColor"), [argb](SettingsController &c) { return c.setPrimaryColor(argb); });
}

void SettingsAppearance::resetPrimaryColor()
{
    m_owner.run(QStringLiteral("primaryColor"), [](SettingsController &c) { return c.resetPrimaryColor(); });
}

void SettingsAppearance::restorePrimaryColor(bool had, const QColor &color)
{
    // "No colour" is a state of its own that must survive a cancel: `had` false stores nothing
    // whatever the colour is, while `had` true with #336699 stores 0xff336699.
    const std::optional<quint32> value = had && color.isValid() ? std::optional<quint32>(color.rgba()) : std::nullopt;
    m_owner.run(QStringLiteral("primaryColor"), [value](SettingsController &c) { return c.setPrimaryColor(value); });
}

void SettingsAppearance::openAccentDialog()
{
    // The two initial values are taken before the dialog can change anything, in the form
    // restorePrimaryColor takes back.
    Dialogs::instance()->open(QStringLiteral("AccentColorDialog.qml"),
                              {{QStringLiteral("screenState"), QVariant::fromValue<QObject *>(&m_owner)},
                               {QStringLiteral("initialHad"), hasPrimaryColor()},
                               {QStringLiteral("initialColor"), primaryColor()}});
}
