/*
 * Offers the desktop settings to QML as values read straight from the owner's record, with no copy
 * kept here. Each setter wraps one controller call and passes it to the owner's run(), which
 * handles exceptions; the new value becomes visible when the owner's settingsChanged is repeated.
 * The hot key takes a longer way: the dialog returns JSON text, which is parsed, checked and
 * encoded again before it is stored.
 */
#include "settings/settingsdesktopoptions.h"

#include "core/coro.h"
#include "desktop/hotkey.h"
#include "i18n/translationregistry.h"
#include "settings/settingscontroller.h"
#include "settings/settingsscreenstate.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"

#include <QPointer>

SettingsDesktopOptions::SettingsDesktopOptions(SettingsScreenState &owner) : QObject(&owner), m_owner(owner)
{
    connect(&owner, &SettingsScreenState::settingsChanged, this, &SettingsDesktopOptions::settingsChanged);
}

bool SettingsDesktopOptions::autostart() const { return m_owner.state().autostart; }

bool SettingsDesktopOptions::windowOnRight() const { return m_owner.state().windowOnRight; }

bool SettingsDesktopOptions::edgeTrigger() const { return m_owner.state().edgeTrigger; }

bool SettingsDesktopOptions::slideAnimation() const { return m_owner.state().slideAnimation; }

QStringList SettingsDesktopOptions::hotkeyCaps() const
{
    // Splits the display text at each plus sign, one entry per key cap: a text of "Ctrl+B" would
    // give "Ctrl" and "B". The default hot key is the fallback for the parser.
    return hotkeyDisplayText(parseHotkeyJson(m_owner.state().showHideHotkey, defaultShowHideHotkey())).split(u'+');
}

QString SettingsDesktopOptions::hotkeyJson() const { return m_owner.state().showHideHotkey; }

void SettingsDesktopOptions::setAutostart(bool value)
{
    const QPointer<SettingsScreenState> screen(&m_owner);
    m_owner.run(QStringLiteral("autostart"), [value, screen](SettingsController &c) -> QCoro::Task<void> {
        auto set = c.setAutostart(value);
        const bool applied = co_await std::move(set);
        // The guarded pointer keeps the message from appearing after the screen has closed.
        if (!applied && screen)
            MessageBars::instance()->showAppMessage(currentTranslations().desktop().failedToUpdateStartup());
    });
}

void SettingsDesktopOptions::setWindowOnRight(bool value)
{
    m_owner.run(QStringLiteral("windowOnRight"), [value](SettingsController &c) { return c.setWindowOnRight(value); });
}

void SettingsDesktopOptions::setEdgeTrigger(bool value)
{
    m_owner.run(QStringLiteral("edgeTrigger"), [value](SettingsController &c) { return c.setEdgeTrigger(value); });
}

void SettingsDesktopOptions::setSlideAnimation(bool value)
{
    m_owner.run(QStringLiteral("slideAnimation"),
                [value](SettingsController &c) { return c.setSlideAnimation(value); });
}

void SettingsDesktopOptions::setShowHideHotkey(const QString &hotkeyJson)
{
    // Only a record the desktop can read is stored, in its own compact form.
    const Hotkey hotkey = parseHotkeyJson(hotkeyJson, makeHotkey(0, {}));
    // The fallback given above has usage code 0, so this one test turns away text that cannot be
    // parsed as well as a record without a key.
    if (hotkey.usageCode == 0)
        return;
    const QString text = encodeHotkeyJson(hotkey);
    // The controller registers the key only while this object, the screen's state, exists.
    const QPointer<QObject> caller(&m_owner);
    m_owner.run(QStringLiteral("showHideHotkey"),
                [text, caller](SettingsController &c) { return c.setShowHideHotkey(text, caller); });
}

void SettingsDesktopOptions::editHotkey(const QString &title)
{
    const QPointer<SettingsDesktopOptions> self(this);
    detachTask(QStringLiteral("Settings.editHotkey"),
               [](QPointer<SettingsDesktopOptions> self, QString title) -> QCoro::Task<void> {
                   // A QCoro task starts running at once, so self is still valid here; only after
                   // the wait must it be checked again.
                   auto dialog = Dialogs::instance()->openAndWait(
                       QStringLiteral("HotkeyDialog.qml"),
                       {{QStringLiteral("title"), title}, {QStringLiteral("initialHotkey"), self->hotkeyJson()}});
                   const QVariant result = co_await std::move(dialog);
                   // Any result other than a string leaves the hot key unchanged.
                   if (self && result.typeId() == QMetaType::QString)
                       self->setShowHideHotkey(result.toString());
               }(self, title));
}
