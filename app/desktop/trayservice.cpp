#include "desktop/trayservice.h"

#include "core/log.h"
#include "i18n/translationregistry.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {

const logging::Logger &trayLog() { return logging::logger(QStringLiteral("TrayHelper")); }

// The keys of the menu's two items, in the order a choice is matched against them.
const char *const kOpenKey = "open";
const char *const kCloseKey = "close";

} // namespace

TrayService::TrayService(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

TrayService::~TrayService() = default;

QString TrayService::iconPath(bool darkTaskbar)
{
    return darkTaskbar ? QStringLiteral(":/img/tray_icon_white.ico") : QStringLiteral(":/img/tray_icon_black.ico");
}

bool TrayService::isShown() const { return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayService::removeTray()
{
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
        const bool dark = m_hooks.darkTaskbar && m_hooks.darkTaskbar();
        m_menu = std::make_unique<QMenu>();
        const auto &texts = currentTranslations().tray();
        QAction *open = m_menu->addAction(texts.showApp());
        open->setData(QLatin1String(kOpenKey));
        open->setObjectName(QStringLiteral("trayOpen"));
        QAction *close = m_menu->addAction(texts.quitAction());
        close->setData(QLatin1String(kCloseKey));
        close->setObjectName(QStringLiteral("trayClose"));
        connect(m_menu.get(), &QMenu::triggered, this, [this](QAction *action) { onMenuItem(action->data().toString()); });

        m_icon = std::make_unique<QSystemTrayIcon>(QIcon(iconPath(dark)));
        m_icon->setToolTip(QStringLiteral("Brindlewick"));
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger)
                return;
            if (m_hooks.animating && m_hooks.animating())
                return;
            if (m_hooks.toggleWindow)
                m_hooks.toggleWindow();
        });
        m_icon->show();
        if (!QSystemTrayIcon::isSystemTrayAvailable() && !m_absenceReported) {
            m_absenceReported = true;
            trayLog().warning(QStringLiteral("No system tray available; the hot key and the screen edge still show "
                                             "the panel"));
            emit trayUnavailable(currentTranslations().tray().trayUnavailable());
        }
        emit shownChanged(isShown());
    } catch (const std::exception &e) {
        trayLog().warning(QStringLiteral("Failed to init tray"), QString::fromUtf8(e.what()));
    }
}

void TrayService::onMenuItem(const QString &key)
{
    if (key == QLatin1String(kOpenKey)) {
        if (m_hooks.showOrFocusWindow)
            m_hooks.showOrFocusWindow();
    } else if (key == QLatin1String(kCloseKey)) {
        if (m_hooks.quitApp)
            m_hooks.quitApp();
    }
}
