/*
 * Builds the tray icon with its menu and sends clicks and choices to the hooks given at
 * construction. initTray() tears down the old pair before it makes a new one, so it serves the
 * first start and a change of labels alike. setLook() stores colours and direction, and
 * applyLook() puts them on the present menu or, through initTray(), on the next one. The menu is
 * painted by the private style below, which reads its colours from the palette roles that
 * menuPalette() fills.
 */
#include "desktop/trayservice.h"

#include "core/log.h"
#include "i18n/translationregistry.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>

namespace {

const logging::Logger &trayLog() { return logging::logger(QStringLiteral("TrayHelper")); }

// The keys of the menu's two items, in the order a choice is matched against them.
const char *const kOpenKey = "open";
const char *const kCloseKey = "close";

// The hover shade of the app's menus: the accent over the menu's surface.
constexpr double kSelectedTint = 0.14;
constexpr double kDisabledAlpha = 0.38;
// The entries' measures, as the app's own menus have them.
constexpr int kEntryHeight = 48;
constexpr int kEntryPadding = 16;
// Extra width after the label; it enters the measured size but not the text's rectangle.
constexpr int kEntryEndRoom = 24;
constexpr int kSeparatorHeight = 17;

// Mixes channel by channel and returns an opaque colour, ignoring any alpha in the inputs. A
// channel of 1.0 over 0.2 at 0.14 gives 0.14 + 0.172 = 0.312.
QColor over(const QColor &top, double alpha, const QColor &bottom)
{
    return QColor::fromRgbF(float(top.redF() * alpha + bottom.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + bottom.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + bottom.blueF() * (1 - alpha)));
}

// The widget style's menu drawn the way the app's menus look: the menu's
// surface with a thin outline, entries as tall as the app's, the accent's
// shade under the current one, and the label at the start of the menu's own
// reading direction (the widget style would align it by the application's
// direction, which stays left to right: the app's screens mirror themselves).
// The tray's entries are plain labels: no icons, checks or sub-menus.
class TrayMenuStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, option->palette.window());
        } else if (element == PE_FrameMenu) {
            painter->save();
            painter->setPen(option->palette.color(QPalette::Mid));
            // A one-pixel outline reaches one pixel past the rectangle's width and height, so both
            // are cut by one; otherwise the right and bottom lines would fall outside the menu.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        } else {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // The cast yields null for an option of another type; such calls, and other control
        // elements, go to the base style.
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            const int y = item->rect.center().y();
            painter->setPen(item->palette.color(QPalette::Mid));
            painter->drawLine(item->rect.left(), y, item->rect.right(), y);
        } else {
            const bool enabled = item->state & State_Enabled;
            // A disabled entry under the pointer gets no shade, so it does not look as if it could
            // be chosen.
            const bool current = enabled && (item->state & State_Selected);
            painter->fillRect(item->rect, current ? item->palette.highlight() : item->palette.window());
            painter->setPen(item->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
            // The label reads in the menu's direction, "إظهار Brindlewick" from the right.
            painter->setLayoutDirection(item->direction);
            const Qt::Alignment start = item->direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
            // AlignAbsolute keeps the side chosen above: without it Qt would mirror AlignRight to
            // the left under a right-to-left painter. TextShowMnemonic turns an & into an
            // underline, which is why sizeFromContents() leaves that sign out.
            painter->drawText(item->rect.adjusted(kEntryPadding, 0, -kEntryPadding, 0),
                              int(start | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextShowMnemonic
                                  | Qt::TextSingleLine,
                              item->text);
        }
        painter->restore();
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {size.width(), kSeparatorHeight};
        // Measures the label without its mnemonic sign. A label 100 pixels wide gives 100 + 2 * 16
        // + 24 = 156, and the height is fixed whatever the font.
        const int text = item->fontMetrics.horizontalAdvance(QString(item->text).remove(u'&'));
        return {text + 2 * kEntryPadding + kEntryEndRoom, kEntryHeight};
    }
};

} // namespace

// One style object is made here and reused for each menu that initTray() builds.
TrayService::TrayService(Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_menuStyle(std::make_unique<TrayMenuStyle>())
{}

TrayService::~TrayService() = default;

QString TrayService::iconPath(bool darkTaskbar)
{
    return darkTaskbar ? QStringLiteral(":/img/tray_icon_white.ico") : QStringLiteral(":/img/tray_icon_black.ico");
}

QPalette TrayService::menuPalette(const ColorScheme &scheme)
{
    const QColor surface = scheme.surfaceContainerHigh;
    QPalette palette;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, surface);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(role, scheme.onSurface);
    // The shade is mixed in advance, so drawControl() can fill the current entry with one opaque
    // colour.
    palette.setColor(QPalette::Highlight, over(scheme.primary, kSelectedTint, surface));
    const QColor muted = over(scheme.onSurface, kDisabledAlpha, surface);
    // Must follow the loops above: setColor() without a group writes all groups and would
    // overwrite these disabled colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    palette.setColor(QPalette::Mid, scheme.outlineVariant);
    return palette;
}

void TrayService::setLook(const ColorScheme &scheme, bool rightToLeft)
{
    // Kept even when there is no menu yet, because initTray() applies it to the menu it makes.
    m_scheme = scheme;
    m_rightToLeft = rightToLeft;
    applyLook();
}

void TrayService::applyLook()
{
    if (!m_menu)
        return;
    m_menu->setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // setStyle() takes no ownership. m_menuStyle is declared before m_menu, so the menu is
    // destroyed first and does not outlive its style.
    m_menu->setStyle(m_menuStyle.get());
    // Until the first setLook() the menu keeps its default palette.
    if (m_scheme)
        m_menu->setPalette(menuPalette(*m_scheme));
}

bool TrayService::menuOpen() const { return m_menu && m_menu->isVisible(); }

// An icon can count as visible while no tray host runs, so the host is asked for as well.
bool TrayService::isShown() const { return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayService::removeTray()
{
    // Read before the reset, since isShown() depends on m_icon; afterwards it would be false and
    // the signal would be lost.
    const bool wasShown = isShown();
    m_icon.reset();
    m_menu.reset();
    if (wasShown)
        emit shownChanged(false);
}

void TrayService::initTray()
{
    try {
        removeTray();
        // Hooks may be empty, and calling an empty std::function throws, so each is tested before
        // its call.
        const bool dark = m_hooks.darkTaskbar && m_hooks.darkTaskbar();
        m_menu = std::make_unique<QMenu>();
        const auto &texts = currentTranslations().tray();
        QAction *open = m_menu->addAction(texts.showApp());
        // The choice is matched by this key and not by the label, which changes with the language.
        open->setData(QLatin1String(kOpenKey));
        open->setObjectName(QStringLiteral("trayOpen"));
        QAction *close = m_menu->addAction(texts.quitAction());
        close->setData(QLatin1String(kCloseKey));
        close->setObjectName(QStringLiteral("trayClose"));
        // Three handlers share m_menuChoice: opening clears it, a choice sets it, and hiding reads
        // it one event-loop turn later to tell a dismissal from a choice.
        connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { m_menuChoice = false; });
        connect(m_menu.get(), &QMenu::triggered, this, [this](QAction *action) {
            m_menuChoice = true;
            onMenuItem(action->data().toString());
        });
        // A chosen entry is triggered right after the menu hid: whether one
        // was chosen is known once that has run.
        connect(m_menu.get(), &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (!m_menuChoice)
                    emit menuDismissed();
            });
        });
        applyLook();

        m_icon = std::make_unique<QSystemTrayIcon>(QIcon(iconPath(dark)));
        m_icon->setToolTip(QStringLiteral("Brindlewick"));
        // The icon does not own the menu; m_menu does, and removeTray() drops the icon before it.
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Trigger is the plain click. Other reasons, such as the context request that opens
            // the menu, must not toggle the panel too.
            if (reason != QSystemTrayIcon::Trigger)
                return;
            if (m_hooks.animating && m_hooks.animating())
                return;
            if (m_hooks.toggleWindow)
                m_hooks.toggleWindow();
        });
        m_icon->show();
        // The flag outlives removeTray(), so building the tray again does not repeat the warning.
        if (!QSystemTrayIcon::isSystemTrayAvailable() && !m_absenceReported) {
            m_absenceReported = true;
            trayLog().warning(QStringLiteral("No system tray available; the hot key and the screen edge still show "
                                             "the panel"));
            emit trayUnavailable(currentTranslations().tray().trayUnavailable());
        }
        // Sends the state found after show(), so without a tray host listeners get false. A
        // rebuild of a shown icon sends false from removeTray() first, then this.
        emit shownChanged(isShown());
    } catch (const std::exception &e) {
        trayLog().warning(QStringLiteral("Failed to init tray"), QString::fromUtf8(e.what()));
    }
}

void TrayService::onMenuItem(const QString &key)
{
    // An unknown key does nothing.
    if (key == QLatin1String(kOpenKey)) {
        if (m_hooks.showOrFocusWindow)
            m_hooks.showOrFocusWindow();
    } else if (key == QLatin1String(kCloseKey)) {
        if (m_hooks.quitApp)
            m_hooks.quitApp();
    }
}
