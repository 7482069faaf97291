#pragma once
// Global hot keys on X11: a passive grab of the key on the root window
// (xcb_grab_key) for the combination's modifiers, once more with NumLock, with
// CapsLock and with both, so the key works whatever the lock keys' state.
// A combination another program holds makes the grab fail (BadAccess): the
// registration then releases what it took and reports the combination taken.
// Presses arrive through Qt's event stream; a native filter picks them out.

#include "desktop/hotkeyfacility.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <xcb/xcb.h>

typedef struct _XCBKeySymbols xcb_key_symbols_t;

class X11Hotkeys : public QObject, public HotkeyFacility, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11Hotkeys(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11Hotkeys() override;

    std::optional<QString> registerHotkey(const Hotkey &hotkey, std::function<void()> onKeyDown) override;
    void unregisterHotkey(const Hotkey &hotkey) override;
    void unregisterAll() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The X modifier mask of a combination; none when X has no such modifier (Fn).
    static std::optional<std::uint16_t> modifierMask(const QList<HotkeyModifier> &modifiers);

private:
    struct Grab {
        Hotkey hotkey;
        xcb_keycode_t keycode;
        std::uint16_t mask;
        std::function<void()> onKeyDown;
    };
    // The lock-key variants that a grab adds to its own mask.
    QList<std::uint16_t> lockVariants(std::uint16_t mask) const;
    void ungrab(const Grab &grab);

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t *m_symbols = nullptr;
    std::uint16_t m_numLockMask = XCB_MOD_MASK_2;
    QList<Grab> m_grabs;
};
