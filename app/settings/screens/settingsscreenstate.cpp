/*
 * Joins the settings screen to the application's services: the constructor takes them from the
 * container, copies the published record and builds the parts the screen binds to. A change made
 * on a switch or a desktop option goes through run() to the settings controller. The notifier then
 * publishes a new record, which lands in m_state and is announced by settingsChanged, the signal
 * those parts pass on to their own bindings. The sample chooser and the about page are opened
 * through the navigator instead.
 */
#include "settingsscreenstate.h"

#include "core/coro.h"
#include "core/log.h"
#include "i18n/translationregistry.h"
#include "settings/screens/settingslinks.h"
#include "settings/settingscontroller.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/platformchecks.h"
#include "shell/providers.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <cmath>

namespace {

const logging::Logger &log()
{
    return logging::logger(QStringLiteral("SettingsSliverList"));
}

const QString kSamplePage = QStringLiteral("SampleLibraryPage.qml");
const QString kAboutPage = QStringLiteral("AboutPage.qml");

} // namespace

SettingsScreenState::SettingsScreenState(QObject *parent) : QObject(parent)
{
    // Without a container the object is still built, around a default record. A read that throws
    // ends the block, so the pointers not yet read stay null; run() and the connection below test
    // for that.
    if (AppContext::hasContainer()) {
        ServiceContainer &container = AppContext::container();
        try {
            m_controller = container.read(settingsControllerProvider).get();
            m_notifier = container.read(settingsProvider).get();
            m_sync = container.read(powerSyncServiceProvider).get();
            m_database = container.read(databaseProvider).get();
            if (const auto accent = container.read(accentColorProvider); accent && accent->isValid())
                m_systemAccent = *accent;
        } catch (const std::exception &e) {
            log().warning(QStringLiteral("Settings are not available"), QString::fromUtf8(e.what()));
        }
    }
    if (m_notifier) {
        // Taken directly, since the signal reports only later changes.
        m_state = m_notifier->current();
        connect(m_notifier, &SettingsSource::settingsChanged, this,
                [this](const SettingsState &, const SettingsState &next) {
                    // Assigned in place, because the switches hold a reference to this member, and
                    // before the signal, so that bindings read the new values.
                    m_state = next;
                    emit settingsChanged();
                });
    }
    m_switches = new SettingsSwitches(*this);
    m_appearance = new SettingsAppearance(*this);
    m_language = new SettingsLanguage(*this);
    m_desktop = new SettingsDesktopOptions(*this);
    m_libraryData = new SettingsLibraryData(*this);
    m_account = new SettingsAccountState(*this);
}

SettingsScreenState::~SettingsScreenState() = default;

bool SettingsScreenState::isDesktop() const
{
    return isDesktopPlatform();
}

SessionSummoning *SettingsScreenState::summoning() const { return SessionSummoning::current(); }

bool SettingsScreenState::samplesAvailable() const
{
    return QFile::exists(QStringLiteral(":/Brindlewick/") + kSamplePage);
}

QString SettingsScreenState::versionText() const
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(BW_APP_VERSION) : version;
}

QUrl SettingsScreenState::storePageUrl() const
{
    const bool apple = isPlatformIn({PlatformKind::iOS, PlatformKind::macOS});
    return QUrl(apple ? settingslinks::kAppleStore : settingslinks::kPlayStore);
}

QUrl SettingsScreenState::homepageUrl() const
{
    return QUrl(settingslinks::kHomepage);
}

void SettingsScreenState::run(const QString &what, Setter setter)
{
    if (!m_controller)
        return;
    const QPointer<SettingsScreenState> self(this);
    SettingsController *controller = m_controller;
    // The lambda captures nothing and takes its data as parameters: the closure is gone once this
    // statement ends, while parameters live in the coroutine's frame. The setter is kept there
    // too, so the captures of a setter that is itself a coroutine stay valid until it has
    // finished.
    detachTask(QStringLiteral("Settings.") + what,
               [](QPointer<SettingsScreenState> self, SettingsController *controller, QString what,
                  Setter setter) -> QCoro::Task<void> {
                   try {
                       auto change = setter(*controller);
                       co_await std::move(change);
                   } catch (...) {
                       log().warning(QStringLiteral("Failed to change setting ") + what, describeCurrentException());
                       if (self)
                           MessageBars::instance()->showAppMessage(currentTranslations().settings().saveFailed());
                   }
               }(self, controller, what, std::move(setter)));
}

void SettingsScreenState::openSampleChooser()
{
    if (!samplesAvailable())
        return;
    const QPointer<SettingsScreenState> self(this);
    detachTask(QStringLiteral("Settings.openSampleChooser"),
               [](QPointer<SettingsScreenState> self) -> QCoro::Task<void> {
                   auto page = Navigator::instance()->pushAndWait(kSamplePage, {}, PageTransition::slide());
                   const QVariant result = co_await std::move(page);
                   // The type is checked because toBool() would also turn a non-zero number or a
                   // non-empty text into true; only a real true from the page counts as a changed
                   // library.
                   if (self && result.typeId() == QMetaType::Bool && result.toBool())
                       emit self->libraryChanged();
               }(self));
}

QString SettingsScreenState::aboutIconFor(qreal devicePixelRatio)
{
    // A ratio of 1 gives 256 and the 256-pixel file, 1.5 gives 384 and the 512-pixel file, 2.5
    // gives 640 and the 1024-pixel file.
    const qreal size = kAboutIconSize * devicePixelRatio;
    if (size <= 256)
        return QStringLiteral("qrc:/img/app_icon-256.png");
    // NaN fails both comparisons, so without its own test it would fall through to the 512-pixel
    // file.
    if (size > 512 || std::isnan(size))
        return QStringLiteral("qrc:/img/app_icon-1024.png");
    return QStringLiteral("qrc:/img/app_icon-512.png");
}

void SettingsScreenState::openAboutPage(qreal devicePixelRatio)
{
    Navigator::instance()->push(kAboutPage, {{QStringLiteral("logoSource"), aboutIconFor(devicePixelRatio)},
                                             {QStringLiteral("versionText"), versionText()}});
}
