#pragma once
// The show/hide hot key: reads the stored combination (falling back to
// Ctrl+Shift+P), refuses one that would swallow a printable key in every
// program, and keeps exactly one combination registered. A registration
// that fails leaves none registered and tells the user on the current
// screen; the stored text stays, so the next start tries again.

#include "settings/hotkey.h"

#include <QObject>

#include <functional>
#include <optional>

class HotkeyFacility;

class HotkeyService : public QObject {
    Q_OBJECT
public:
    explicit HotkeyService(HotkeyFacility *facility, QObject *parent = nullptr);

    void setKeyDownHandler(std::function<void()> handler) { m_onKeyDown = std::move(handler); }
    bool hasFacility() const { return m_facility != nullptr; }
    const std::optional<Hotkey> &currentHotkey() const { return m_current; }

    // (Re)registers from a stored text; false when no hot key could be registered.
    bool initHotkeys(const QString &storedText);
    // Swaps the current combination for the wanted one; false when the wanted one was refused or taken.
    bool replaceHotkey(const Hotkey &wanted);
    void unregisterAllHotkeysOnce();

    // The message the user sees when the combination cannot be used; empty when it can.
    static QString refusalMessage(const Hotkey &hotkey);

signals:
    void currentHotkeyChanged();
    // Shown to the user; the host forwards it to the message bar.
    void problemReported(const QString &message);

private:
    void setCurrent(std::optional<Hotkey> hotkey);

    HotkeyFacility *m_facility;
    std::function<void()> m_onKeyDown;
    std::optional<Hotkey> m_current;
    bool m_resetDone = false;
};
