#include "x11hotkeys.h"

#include <QCoreApplication>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
constexpr std::uint8_t kBadAccess = 10;

} // namespace

X11Hotkeys::X11Hotkeys(xcb_connection_t *connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    if (!m_connection)
        return;
    if (const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data)
        m_root = screen->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    // NumLock sits on Mod2 almost everywhere; the modifier map says for sure.
    if (xcb_keycode_t *numLock = xcb_key_symbols_get_keycode(m_symbols, kNumLockKeysym)) {
        xcb_get_modifier_mapping_reply_t *map =
            xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
        if (map) {
            const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(map);
            for (int mod = 0; mod < 8; ++mod) {
                for (int k = 0; k < map->keycodes_per_modifier; ++k) {
                    if (codes[mod * map->keycodes_per_modifier + k] == numLock[0])
                        m_numLockMask = std::uint16_t(1u << mod);
                }
            }
            std::free(map);
        }
        std::free(numLock);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Hotkeys::~X11Hotkeys()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    unregisterAll();
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

std::optional<std::uint16_t> X11Hotkeys::modifierMask(const QList<HotkeyModifier> &modifiers)
{
    std::uint16_t mask = 0;
    for (HotkeyModifier m : modifiers) {
        switch (m) {
        case HotkeyModifier::alt:
            mask |= XCB_MOD_MASK_1;
            break;
        case HotkeyModifier::capsLock:
            mask |= XCB_MOD_MASK_LOCK;
            break;
        case HotkeyModifier::control:
            mask |= XCB_MOD_MASK_CONTROL;
            break;
        case HotkeyModifier::meta:
            mask |= XCB_MOD_MASK_4;
            break;
        case HotkeyModifier::shift:
            mask |= XCB_MOD_MASK_SHIFT;
            break;
        case HotkeyModifier::fn:
            // The Fn key never reaches the X server.
            return std::nullopt;
        }
    }
    return mask;
}

QList<std::uint16_t> X11Hotkeys::lockVariants(std::uint16_t mask) const
{
    QList<std::uint16_t> variants{mask};
    for (std::uint16_t extra : {std::uint16_t(m_numLockMask), std::uint16_t(XCB_MOD_MASK_LOCK),
                                std::uint16_t(m_numLockMask | XCB_MOD_MASK_LOCK)}) {
        // A combination that names CapsLock itself keeps it required.
        const std::uint16_t variant = mask | extra;
        if (!variants.contains(variant))
            variants << variant;
    }
    return variants;
}

std::optional<QString> X11Hotkeys::registerHotkey(const Hotkey &hotkey, std::function<void()> onKeyDown)
{
    if (!m_connection || !m_root || !m_symbols)
        return QStringLiteral("no X server connection");
    const HotkeyKey *key = hotkeyKeyByUsage(hotkey.usageCode);
    if (!key)
        return QStringLiteral("the key is not known");
    const std::optional<std::uint16_t> mask = modifierMask(hotkey.modifiers);
    if (!mask)
        return QStringLiteral("X11 has no Fn modifier");
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, key->keysym);
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::free(codes);
        return QStringLiteral("the keyboard has no such key");
    }
    const xcb_keycode_t keycode = codes[0];
    std::free(codes);

    QList<xcb_void_cookie_t> cookies;
    const QList<std::uint16_t> variants = lockVariants(*mask);
    for (std::uint16_t variant : variants)
        cookies << xcb_grab_key_checked(m_connection, 1, m_root, variant, keycode, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC);
    bool taken = false;
    bool failed = false;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            (error->error_code == kBadAccess ? taken : failed) = true;
            std::free(error);
        }
    }
    const Grab grab{hotkey, keycode, *mask, std::move(onKeyDown)};
    if (taken || failed) {
        ungrab(grab);
        return taken ? QStringLiteral("another program holds this combination")
                     : QStringLiteral("the X server refused the key grab");
    }
    m_grabs << grab;
    return std::nullopt;
}

void X11Hotkeys::ungrab(const Grab &grab)
{
    for (std::uint16_t variant : lockVariants(grab.mask))
        xcb_ungrab_key(m_connection, grab.keycode, m_root, variant);
    // A round trip: the key is free for the next grab, of this program or another, once this returns.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11Hotkeys::unregisterHotkey(const Hotkey &hotkey)
{
    for (qsizetype i = m_grabs.size() - 1; i >= 0; --i) {
        if (sameCombination(m_grabs[i].hotkey, hotkey)) {
            ungrab(m_grabs[i]);
            m_grabs.removeAt(i);
        }
    }
}

void X11Hotkeys::unregisterAll()
{
    for (const Grab &grab : std::as_const(m_grabs))
        ungrab(grab);
    m_grabs.clear();
}

bool X11Hotkeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    if (press->event != m_root)
        return false;
    const std::uint16_t state = press->state & 0xFF;
    for (const Grab &grab : std::as_const(m_grabs)) {
        if (grab.keycode != press->detail || !lockVariants(grab.mask).contains(state))
            continue;
        // Handled after the event: the handler may show a window, which must not happen inside the filter.
        QMetaObject::invokeMethod(this, grab.onKeyDown, Qt::QueuedConnection);
        return true;
    }
    return false;
}
