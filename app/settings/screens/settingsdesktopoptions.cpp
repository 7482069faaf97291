/*
 * Turns the stored hot key record into key caps for the page and takes a new record from the page
 * or from the hot key dialog. Both ways in end in setShowHideHotkey, which checks the record
 * before the controller gets it.
 */
#include "settings/screens/settingsdesktopoptions.h"

#include "core/coro.h"
#include "settings/hotkey.h"
#include "settings/screens/settingsscreenstate.h"
#include "settings/settingscontroller.h"
#include "shell/dialogs.h"

#include <QPointer>

SettingsDesktopOptions::SettingsDesktopOptions(SettingsScreenState &owner) : QObject(&owner), m_owner(owner)
{
    connect(&owner, &SettingsScreenState::settingsChanged, this, &SettingsDesktopOptions::settingsChanged);
}

QStringList SettingsDesktopOptions::hotkeyCaps() const
{
    // A stored record that cannot be read shows the default hot key instead. A display text such
    // as "Ctrl+Space" gives two caps.
    return hotkeyDisplayText(parseHotkeyJson(m_owner.state().showHideHotkey, defaultShowHideHotkey())).split(u'+');
}

QString SettingsDesktopOptions::hotkeyJson() const { return m_owner.state().showHideHotkey; }

void SettingsDesktopOptions::setShowHideHotkey(const QString &hotkeyJson)
{
    // Only a record the desktop can read is stored, in its own compact form.
    const Hotkey hotkey = parseHotkeyJson(hotkeyJson, makeHotkey(0, {}));
    // Usage code 0 is that of the fallback passed above, so it marks unreadable text and the
    // stored hot key stays.
    if (hotkey.usageCode == 0)
        return;
    const QString text = encodeHotkeyJson(hotkey);
    const QPointer<QObject> caller(&m_owner);
    m_owner.run(QStringLiteral("showHideHotkey"),
                [text, caller](SettingsController &c) { return c.setShowHideHotkey(text, caller); });
}

void SettingsDesktopOptions::editHotkey(const QString &title)
{
    const QPointer<SettingsDesktopOptions> self(this);
    detachTask(QStringLiteral("Settings.editHotkey"),
               [](QPointer<SettingsDesktopOptions> self, QString title) -> QCoro::Task<void> {
                   // `self` needs no test yet: the task runs at once up to its first co_await.
                   auto dialog = Dialogs::instance()->openAndWait(
                       QStringLiteral("HotkeyDialog.qml"),
                       {{QStringLiteral("title"), title}, {QStringLiteral("initialHotkey"), self->hotkeyJson()}});
                   const QVariant result = co_await std::move(dialog);
                   // A dialog closed without a text result changes nothing.
                   if (self && result.typeId() == QMetaType::QString)
                       self->setShowHideHotkey(result.toString());
               }(self, title));
}
