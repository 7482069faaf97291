/*
 * Takes a hot key from its stored text to the window system and reports when that fails.
 * initHotkeys clears old registrations once, parses the text and hands the result to
 * replaceHotkey, which lets go of the old combination before it registers the new one. m_current
 * mirrors what is registered and changes only through setCurrent, so listeners hear of each
 * change. Without a facility no registration is tried.
 */
#include "desktop/hotkeyservice.h"

#include "core/log.h"
#include "desktop/hotkeyfacility.h"
#include "i18n/translationregistry.h"

namespace {
const logging::Logger &hotkeyLog() { return logging::logger(QStringLiteral("HotkeyHelper")); }
} // namespace

HotkeyService::HotkeyService(HotkeyFacility *facility, QObject *parent) : QObject(parent), m_facility(facility) {}

void HotkeyService::setCurrent(std::optional<Hotkey> hotkey)
{
    m_current = std::move(hotkey);
    emit currentHotkeyChanged();
}

void HotkeyService::unregisterAllHotkeysOnce()
{
    if (m_resetDone || !m_facility)
        return;
    // Set before the call, so a facility that throws is not asked a second time.
    m_resetDone = true;
    try {
        m_facility->unregisterAll();
    } catch (const std::exception &e) {
        hotkeyLog().warning(QStringLiteral("Failed to unregister hotkeys on init"), QString::fromUtf8(e.what()));
    }
}

QString HotkeyService::refusalMessage(const Hotkey &hotkey)
{
    if (hotkeyRefusal(hotkey) == HotkeyRefusal::printableWithoutModifier)
        return currentTranslations().settings().hotkeyNeedsModifier(hotkeyDisplayText(hotkey));
    return {};
}

bool HotkeyService::replaceHotkey(const Hotkey &wanted)
{
    if (!m_facility)
        return false;
    // The old combination goes before the wanted one is checked, so a refused or taken replacement
    // leaves none. Even when the release throws, m_current is cleared.
    if (m_current && !sameCombination(*m_current, wanted)) {
        try {
            m_facility->unregisterHotkey(*m_current);
        } catch (const std::exception &e) {
            hotkeyLog().warning(QStringLiteral("Failed to unregister hotkey: ") + hotkeyDisplayText(*m_current),
                                QString::fromUtf8(e.what()));
        }
        setCurrent(std::nullopt);
    }
    // Still set here means that the same combination is already registered.
    if (m_current)
        return true;
    if (hotkeyRefusal(wanted)) {
        hotkeyLog().warning(QStringLiteral("Failed to register hotkey: ") + hotkeyDisplayText(wanted),
                            QStringLiteral("a global hot key needs Ctrl, Alt or Win"));
        return false;
    }
    // The handler is looked up at each key press, so setKeyDownHandler takes effect without
    // registering again.
    const std::optional<QString> error = m_facility->registerHotkey(wanted, [this] {
        if (m_onKeyDown)
            m_onKeyDown();
    });
    if (error) {
        hotkeyLog().warning(QStringLiteral("Failed to register hotkey: ") + hotkeyDisplayText(wanted), *error);
        return false;
    }
    setCurrent(wanted);
    return true;
}

bool HotkeyService::initHotkeys(const QString &storedText)
{
    // A desktop without global hot keys has nothing to register and nothing to report.
    if (!m_facility)
        return false;
    unregisterAllHotkeysOnce();
    const Hotkey wanted = parseHotkeyJson(storedText, defaultShowHideHotkey());
    if (replaceHotkey(wanted))
        return true;
    // An empty refusal means that the combination was allowed but the registration failed, which
    // calls for the other message.
    const QString refusal = refusalMessage(wanted);
    emit problemReported(refusal.isEmpty() ? currentTranslations().settings().failedToRegister(hotkeyDisplayText(wanted))
                                           : refusal);
    return false;
}
