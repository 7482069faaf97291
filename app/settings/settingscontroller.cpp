/*
 * Carries out settings changes in a fixed order: store, publish, then apply. Most setters copy the
 * current record, change one field and hand both to the notifier's changeSetting, whose exception
 * ends the setter before any effect runs. The language differs, because the translation registry
 * has to switch between the storing and the publishing. Effects are awaited through a local shared
 * pointer, so replacing them during a wait does not destroy the object in use.
 */
#include "settingscontroller.h"

#include "core/coro.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "i18n/translationregistry.h"
#include "settings/settingseffects.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"

#include <QJsonValue>

#include <QCoro/QCoroTimer>

namespace {

const logging::Logger &log()
{
    return logging::logger(QStringLiteral("SettingsController"));
}

// No locale becomes a JSON null, which removes the preference instead of storing a value.
QJsonValue storedLocale(const std::optional<AppLocale> &locale)
{
    return locale ? QJsonValue(appLocaleTag(*locale)) : QJsonValue(QJsonValue::Null);
}

} // namespace

SettingsController::SettingsController(SettingsNotifier &settings, TranslationRegistry &registry, QObject *parent)
    : QObject(parent), m_settings(settings), m_registry(registry), m_effects(std::make_shared<SettingsEffects>())
{
}

SettingsController::~SettingsController() = default;

void SettingsController::setEffects(std::shared_ptr<SettingsEffects> effects)
{
    // m_effects is never left null, so the setters call it without a check.
    m_effects = effects ? std::move(effects) : std::make_shared<SettingsEffects>();
}

SettingsState SettingsController::current() const
{
    return m_settings.current();
}

QCoro::Task<bool> SettingsController::setSwitch(bool SettingsState::*member, bool value)
{
    const SwitchSetting &row = switchSetting(member);
    // Only the docking side skips an unchanged value, which would otherwise move the window again.
    // Other switches are stored again and run their effect even when the value is the same.
    if (row.effect == SwitchEffect::dockToSide && value == current().*member)
        co_return true;
    // Nothing suspends between this copy and changeSetting, so no other setter's change can slip
    // in between and be overwritten.
    SettingsState next = current();
    next.*member = value;
    m_settings.changeSetting(row.key, value, next);
    auto apply = applySwitchEffect(row.effect, value);
    const bool applied = co_await std::move(apply);
    co_return applied;
}

QCoro::Task<bool> SettingsController::applySwitchEffect(SwitchEffect effect, bool value)
{
    const std::shared_ptr<SettingsEffects> effects = m_effects;
    switch (effect) {
    case SwitchEffect::none:
        break;
    case SwitchEffect::startAtLogin: {
        auto apply = effects->applyAutoStart(value);
        const bool applied = co_await std::move(apply);
        co_return applied;
    }
    case SwitchEffect::edgeMonitor: {
        // The value says whether the monitor runs; the side comes from the record.
        auto monitor = effects->setEdgeTriggerMonitor(value, current().windowOnRight);
        co_await std::move(monitor);
        break;
    }
    case SwitchEffect::dockToSide: {
        auto dock = effects->dockWindowToEdge(true);
        co_await std::move(dock);
        // The monitor follows once docking has finished. Here the value is the side, and the
        // trigger's own switch is read after the wait, so a change made meanwhile counts.
        auto monitor = effects->setEdgeTriggerMonitor(current().edgeTrigger, value);
        co_await std::move(monitor);
        break;
    }
    }
    co_return true;
}

QCoro::Task<void> SettingsController::setShowHideHotkey(QString hotkeyJson, QPointer<QObject> caller)
{
    const QString text = hotkeyJson;
    SettingsState next = current();
    next.showHideHotkey = text;
    m_settings.changeSetting(settingskeys::kShowHideHotkey, text, next);
    // The text is already stored and published here. A call that leaves out the caller has a null
    // pointer and so never registers the key.
    if (!caller)
        co_return;
    const std::shared_ptr<SettingsEffects> effects = m_effects;
    auto registering = effects->initHotkeys(text);
    co_await std::move(registering);
}

QCoro::Task<void> SettingsController::setThemeMode(ThemeMode mode)
{
    SettingsState next = current();
    next.themeMode = mode;
    m_settings.changeSetting(settingskeys::kThemeMode, themeModeName(mode), next);
    // The new theme is built first; the chrome then follows its brightness.
    const QPointer<SettingsController> self(this);
    // The controller may be destroyed during this wait, hence the guarded pointer. The effects are
    // fetched afterwards, so a set attached meanwhile is the one used.
    co_await QCoro::sleepFor(kThemeChromeDelay);
    if (!self)
        co_return;
    const std::shared_ptr<SettingsEffects> effects = m_effects;
    auto chrome = effects->applyThemeChrome();
    co_await std::move(chrome);
}

QCoro::Task<void> SettingsController::setPrimaryColor(std::optional<quint32> color)
{
    SettingsState next = current();
    next.primaryColor = color;
    // Widened to 64 bits because an opaque colour does not fit a signed 32-bit integer: 0xFF0097A7
    // is 4278228903.
    m_settings.changeSetting(settingskeys::kPrimaryColor,
                             color ? QJsonValue(qint64(*color)) : QJsonValue(QJsonValue::Null), next);
    co_return;
}

QCoro::Task<void> SettingsController::resetPrimaryColor()
{
    // Works as a toggle: from a custom colour the first call leads to none and the second to the
    // default teal.
    const std::optional<quint32> next
        = current().primaryColor ? std::nullopt : std::optional<quint32>(kDefaultPrimaryColor);
    auto set = setPrimaryColor(next);
    co_await std::move(set);
}

QCoro::Task<void> SettingsController::setLocale(std::optional<AppLocale> locale)
{
    // Kept for the rollback below, since the store is overwritten before the switch is known to
    // work.
    const std::optional<AppLocale> previous = current().locale;
    // Stored first: a choice that cannot be kept is not shown either.
    m_settings.preferences().update({{QString(settingskeys::kLocale), storedLocale(locale)}});
    try {
        auto switching = locale ? m_registry.setAppLocale(*locale) : m_registry.useDeviceLocale();
        co_await std::move(switching);
    } catch (...) {
        const QString error = describeCurrentException();
        log().warning(QStringLiteral("Failed to switch the interface language"), error);
        try {
            m_settings.preferences().update({{QString(settingskeys::kLocale), storedLocale(previous)}});
        } catch (...) {
            log().warning(QStringLiteral("Failed to restore the language setting"), describeCurrentException());
        }
        // Passes on the error of the switch, even if the restore failed too; that second error is
        // only logged.
        throw;
    }
    // Copied after the wait, so that settings published while the language was switching are not
    // undone.
    SettingsState next = current();
    next.locale = locale;
    m_settings.publishSettings(next);
}

QCoro::Task<void> SettingsController::chooseLanguageFromList(AppLocale locale)
{
    const std::optional<AppLocale> choice
        = locale == m_registry.deviceAppLocale() ? std::nullopt : std::optional<AppLocale>(locale);
    auto choose = chooseLanguage(choice);
    co_await std::move(choose);
}

QCoro::Task<void> SettingsController::chooseLanguage(std::optional<AppLocale> locale)
{
    // A failed language change throws from here and leaves the tray alone.
    auto set = setLocale(locale);
    co_await std::move(set);
    const std::shared_ptr<SettingsEffects> effects = m_effects;
    try {
        auto tray = effects->initTray();
        co_await std::move(tray);
    } catch (...) {
        log().fine(QStringLiteral("Tray not re-created: ") + describeCurrentException());
    }
}
