/*
 * Backs the settings screen for QML: it keeps a copy of the published settings, derives display
 * values from it and starts the action behind each tile. A change goes from a setter through run()
 * to the controller, and the copy is replaced when the notifier reports the new settings, so
 * setters never write it themselves. Longer actions are detached coroutines that hold a QPointer
 * to the screen and test it after each wait before touching the object again. File questions share
 * one route: a request signal goes out, answerFileDialog() brings the choice back, and askWith()
 * resumes the waiting action. Deleting and importing raise the busy flag while they work.
 */
#include "settingsscreenstate.h"

#include "account/authclient.h"
#include "account/backend.h"
#include "account/screens/accountflows.h"
#include "account/powersyncservice.h"
#include "account/sessionservice.h"
#include "account/useridentity.h"
#include "core/busycounter.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/privacy.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "settings/datadeletion.h"
#include "settings/libraryexport.h"
#include "settings/libraryimport.h"
#include "settings/librarytransfer.h"
#include "desktop/hotkey.h"
#include "settings/localefile.h"
#include "settings/settingscontroller.h"
#include "settings/settingslinks.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/apptheme.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/platformchecks.h"
#include "shell/providers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <cmath>

namespace {

const logging::Logger &log()
{
    return logging::logger(QStringLiteral("SettingsSliverList"));
}

const QString kSamplePage = QStringLiteral("SampleLibraryPage.qml");
const QString kAboutPage = QStringLiteral("AboutPage.qml");
// The account and sync rows, built with the sign-in screens.
const QString kAccountSection = QStringLiteral("SettingsAccountSection.qml");

// Looks in the resources compiled into the program, so the answer cannot change while it runs.
// That is why the properties built on it can be CONSTANT.
bool pageExists(const QString &page)
{
    return QFile::exists(QStringLiteral(":/Brindlewick/") + page);
}

// No tag means no language of the user's own, which chooseLanguage() passes on as an empty
// optional to follow the device.
std::optional<AppLocale> localeOfTag(const QString &tag)
{
    if (tag.isEmpty())
        return std::nullopt;
    return appLocaleFromTag(tag);
}

} // namespace

SettingsScreenState::SettingsScreenState(QObject *parent) : QObject(parent)
{
    if (AppContext::hasContainer()) {
        ServiceContainer &container = AppContext::container();
        // The reads run in order, so a throw leaves the later pointers null while the earlier ones
        // stay set. Every user of these pointers therefore has to cope with null: run() returns,
        // and the delete branches throw a StateError.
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
    // Without a notifier m_state keeps its default values, so the getters still work and simply
    // never change.
    if (m_notifier) {
        m_state = m_notifier->current();
        connect(m_notifier, &SettingsSource::settingsChanged, this,
                [this](const SettingsState &, const SettingsState &next) {
                    // The copy must be replaced before the signals go out, because QML reads the
                    // getters again as soon as it is notified.
                    m_state = next;
                    emit settingsChanged();
                    // languageName is notified by languagesChanged but depends on the chosen
                    // locale too, so a settings change has to raise both signals.
                    emit languagesChanged();
                });
    }
    // A language's texts can arrive later than the screen; passing the registry's signal on makes
    // the names that were empty until then appear.
    connect(&TranslationRegistry::instance(), &TranslationRegistry::translationsChanged, this,
            &SettingsScreenState::languagesChanged);
}

SettingsScreenState::~SettingsScreenState() = default;

// Maps the stored enum to the ThemeChoice numbers that QML sees, so the two enums need not share
// values. setThemeMode() is the reverse mapping.
int SettingsScreenState::themeMode() const
{
    switch (m_state.themeMode) {
    case ThemeMode::light:
        return LightTheme;
    case ThemeMode::dark:
        return DarkTheme;
    case ThemeMode::system:
        break;
    }
    return SystemTheme;
}

// An invalid QColor stands for "no colour of the user's own"; hasPrimaryColor() tells the two
// cases apart without testing the colour.
QColor SettingsScreenState::primaryColor() const
{
    return m_state.primaryColor ? QColor::fromRgba(*m_state.primaryColor) : QColor();
}

// The colour the theme is really seeded with, worked out from the user's choice and the system
// accent. The accent was read once in the constructor, so a later change of it does not show here.
QColor SettingsScreenState::accentInEffect() const
{
    return QColor::fromRgba(themeSeed(m_state.primaryColor, m_systemAccent));
}

// No stored colour gives "dynamic". A stored colour that equals the controller's default gives
// "default", even if the user picked exactly that value by hand, since just the number is
// compared.
QString SettingsScreenState::accentScheme() const
{
    if (!m_state.primaryColor)
        return QStringLiteral("dynamic");
    return *m_state.primaryColor == SettingsController::kDefaultPrimaryColor ? QStringLiteral("default")
                                                                             : QStringLiteral("custom");
}

QString SettingsScreenState::localeTag() const
{
    return m_state.locale ? appLocaleTag(*m_state.locale) : QString();
}

// Gives the language's name in that language, not in the current one. It is empty while that
// language's texts are not loaded, and the "system default" text when no language is chosen.
QString SettingsScreenState::languageName() const
{
    if (!m_state.locale)
        return currentTranslations().settings().systemDefault();
    const Translations *own = TranslationRegistry::instance().translations(*m_state.locale);
    return own ? own->languageName() : QString();
}

// Every language gets an entry even when its texts are not loaded, so the list's length and order
// stay the same while loadAllLocaleTexts() fills in the names.
QVariantList SettingsScreenState::languages() const
{
    QVariantList out;
    for (AppLocale locale : allAppLocales()) {
        const Translations *own = TranslationRegistry::instance().translations(locale);
        out << QVariantMap{{QStringLiteral("tag"), appLocaleTag(locale)},
                           {QStringLiteral("name"), own ? own->languageName() : QString()}};
    }
    return out;
}

// Splits the readable form into one string per key cap: a text of "Ctrl+K" would give "Ctrl" and
// "K". A stored record that cannot be parsed falls back to the default hot key, so the row still
// has something to show.
QStringList SettingsScreenState::hotkeyCaps() const
{
    return hotkeyDisplayText(parseHotkeyJson(m_state.showHideHotkey, defaultShowHideHotkey())).split(u'+');
}

bool SettingsScreenState::isDesktop() const
{
    return isDesktopPlatform();
}

SessionSummoning *SettingsScreenState::summoning() const { return SessionSummoning::current(); }

bool SettingsScreenState::samplesAvailable() const
{
    return pageExists(kSamplePage);
}

QUrl SettingsScreenState::accountSection() const
{
    return pageExists(kAccountSection) ? Navigator::pageUrl(kAccountSection) : QUrl();
}

// The version set on the application wins; the one fixed at build time stands in when none was
// set.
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

// The platform may name a documents folder that does not exist, or none at all, so it is tested as
// a directory before it is offered.
QUrl SettingsScreenState::saveFolder() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

// The common path of the setters. The name is used for the task and the log line, and the setter
// is handed the controller and returns the task to wait for. Without a controller the call does
// nothing, with no message.
void SettingsScreenState::run(const QString &what, Setter setter)
{
    if (!m_controller)
        return;
    const QPointer<SettingsScreenState> self(this);
    SettingsController *controller = m_controller;
    // The lambda captures nothing and takes all it needs as parameters. A coroutine's parameters
    // are moved into its frame, while captures would die with the temporary lambda at the first
    // suspension.
    detachTask(QStringLiteral("Settings.") + what,
               [](QPointer<SettingsScreenState> self, SettingsController *controller, QString what,
                  Setter setter) -> QCoro::Task<void> {
                   try {
                       // The setter may itself be a coroutine lambda with captures, as in
                       // setAutostart(). It lives in this frame as a parameter, so those captures
                       // stay valid until the wait is over.
                       auto change = setter(*controller);
                       co_await std::move(change);
                   } catch (...) {
                       log().warning(QStringLiteral("Failed to change setting ") + what, describeCurrentException());
                       // The failure is logged in any case, but the message bar appears only while
                       // the screen still exists.
                       if (self)
                           MessageBars::instance()->showAppMessage(currentTranslations().settings().saveFailed());
                   }
               }(self, controller, what, std::move(setter)));
}

void SettingsScreenState::setRememberInputs(bool value)
{
    run(QStringLiteral("rememberInputs"), [value](SettingsController &c) { return c.setRememberInputs(value); });
}

void SettingsScreenState::setNewOnTop(bool value)
{
    run(QStringLiteral("newOnTop"), [value](SettingsController &c) { return c.setNewOnTop(value); });
}

void SettingsScreenState::setExpandDef(bool value)
{
    run(QStringLiteral("expandDef"), [value](SettingsController &c) { return c.setExpandDef(value); });
}

void SettingsScreenState::setHideTopBarOnScroll(bool value)
{
    run(QStringLiteral("hideTopBarOnScroll"),
        [value](SettingsController &c) { return c.setHideTopBarOnScroll(value); });
}

void SettingsScreenState::setHideBottomBarOnScroll(bool value)
{
    run(QStringLiteral("hideBottomBarOnScroll"),
        [value](SettingsController &c) { return c.setHideBottomBarOnScroll(value); });
}

void SettingsScreenState::setSlideAnimation(bool value)
{
    run(QStringLiteral("slideAnimation"), [value](SettingsController &c) { return c.setSlideAnimation(value); });
}

void SettingsScreenState::setEdgeTrigger(bool value)
{
    run(QStringLiteral("edgeTrigger"), [value](SettingsController &c) { return c.setEdgeTrigger(value); });
}

void SettingsScreenState::setWindowOnRight(bool value)
{
    run(QStringLiteral("windowOnRight"), [value](SettingsController &c) { return c.setWindowOnRight(value); });
}

// Unlike the other setters this one can fail without throwing: the controller answers false when
// the change was not applied, and that gets its own message. An exception still goes to the
// handler in run().
void SettingsScreenState::setAutostart(bool value)
{
    const QPointer<SettingsScreenState> self(this);
    run(QStringLiteral("autostart"), [value, self](SettingsController &c) -> QCoro::Task<void> {
        auto set = c.setAutostart(value);
        const bool applied = co_await std::move(set);
        if (!applied && self)
            MessageBars::instance()->showAppMessage(currentTranslations().desktop().failedToUpdateStartup());
    });
}

void SettingsScreenState::setThemeMode(int mode)
{
    // Any number other than 1 or 2 becomes the system mode, so an unknown value from QML, say 7,
    // is not an error.
    const ThemeMode next = mode == LightTheme  ? ThemeMode::light
                           : mode == DarkTheme ? ThemeMode::dark
                                               : ThemeMode::system;
    run(QStringLiteral("themeMode"), [next](SettingsController &c) { return c.setThemeMode(next); });
}

void SettingsScreenState::cycleThemeMode()
{
    const int current = themeMode();
    // In numbers the cycle is 1, 0, 2 and back to 1. It starts from the published mode, not from
    // the one last asked for.
    setThemeMode(current == LightTheme ? SystemTheme : current == SystemTheme ? DarkTheme : LightTheme);
}

void SettingsScreenState::setPrimaryColor(const QColor &color)
{
    // rgba() returns a number for an invalid colour too, so without this test a colour that was
    // never chosen would be stored as a real one.
    if (!color.isValid())
        return;
    const quint32 argb = color.rgba();
    run(QStringLiteral("primaryColor"), [argb](SettingsController &c) { return c.setPrimaryColor(argb); });
}

void SettingsScreenState::resetPrimaryColor()
{
    run(QStringLiteral("primaryColor"), [](SettingsController &c) { return c.resetPrimaryColor(); });
}

// Undoes the accent dialog's live picks with the values openAccentDialog() handed out at the
// start. With had false the stored colour is cleared, which brings back the "dynamic" scheme
// whatever colour is passed.
void SettingsScreenState::restorePrimaryColor(bool had, const QColor &color)
{
    const std::optional<quint32> value = had && color.isValid() ? std::optional<quint32>(color.rgba()) : std::nullopt;
    run(QStringLiteral("primaryColor"), [value](SettingsController &c) { return c.setPrimaryColor(value); });
}

void SettingsScreenState::chooseLanguage(const QString &tag)
{
    const std::optional<AppLocale> locale = localeOfTag(tag);
    run(QStringLiteral("locale"), [locale](SettingsController &c) { return c.chooseLanguage(locale); });
}

// Loads the languages one after another and reports once more at the end. The registry is shared,
// so loading goes on when the screen closes; just the final signal needs it.
void SettingsScreenState::loadAllLocaleTexts()
{
    const QPointer<SettingsScreenState> self(this);
    detachTask(QStringLiteral("Settings.loadAllLocaleTexts"),
               [](QPointer<SettingsScreenState> self) -> QCoro::Task<void> {
                   for (AppLocale locale : allAppLocales()) {
                       auto load = TranslationRegistry::instance().loadTranslations(locale);
                       co_await std::move(load);
                   }
                   if (self)
                       emit self->languagesChanged();
               }(self));
}

QString SettingsScreenState::languageFileName() const
{
    // The leading :: picks the free function; without it the name would resolve to this member.
    return ::languageFileName(currentTranslations().data().exportFileTitle(), m_state.locale);
}

bool SettingsScreenState::savePackagedLocaleFile(const QUrl &target)
{
    const QString path = target.isLocalFile() ? target.toLocalFile() : target.toString();
    if (path.isEmpty())
        return false;
    try {
        ::savePackagedLocaleFile(m_state.locale, path);
        return true;
    } catch (const AppException &e) {
        log().warning(QStringLiteral("Saving the interface-text file failed"), e.toString());
        MessageBars::instance()->showAppMessage(e.message());
    }
    return false;
}

// Uses the same answer route as export and import, but with its own request signal.
// languageFileFinished is raised after a save, a failed save and a cancel alike, though not once
// the screen is gone.
void SettingsScreenState::saveLanguageFile()
{
    const QPointer<SettingsScreenState> self(this);
    detachTask(QStringLiteral("Settings.saveLanguageFile"),
               [](QPointer<SettingsScreenState> self) -> QCoro::Task<void> {
                   // A QCoro task starts running at once, so everything up to the first co_await
                   // happens inside the call to saveLanguageFile() and self needs no test yet.
                   const QString name = self->languageFileName();
                   auto asking = self->askWith([name](SettingsScreenState &s) { emit s.languageFileRequested(name); });
                   const QUrl target = co_await std::move(asking);
                   if (!self)
                       co_return;
                   if (!target.isEmpty())
                       self->savePackagedLocaleFile(target);
                   emit self->languageFileFinished();
               }(self));
}

void SettingsScreenState::setShowHideHotkey(const QString &hotkeyJson)
{
    // Only a record the desktop can read is stored, in its own compact form.
    const Hotkey hotkey = parseHotkeyJson(hotkeyJson, makeHotkey(0, {}));
    // The fallback given to the parser has usage code 0, so a 0 here marks text that could not be
    // read. The stored hot key is then left as it was.
    if (hotkey.usageCode == 0)
        return;
    const QString text = encodeHotkeyJson(hotkey);
    const QPointer<QObject> caller(this);
    run(QStringLiteral("showHideHotkey"),
        [text, caller](SettingsController &c) { return c.setShowHideHotkey(text, caller); });
}

void SettingsScreenState::editHotkey(const QString &title)
{
    const QPointer<SettingsScreenState> self(this);
    detachTask(QStringLiteral("Settings.editHotkey"),
               [](QPointer<SettingsScreenState> self, QString title) -> QCoro::Task<void> {
                   // The dialog opens with the stored JSON. self can be used without a test
                   // because nothing has been awaited yet.
                   auto dialog = Dialogs::instance()->openAndWait(
                       QStringLiteral("HotkeyDialog.qml"),
                       {{QStringLiteral("title"), title}, {QStringLiteral("initialHotkey"), self->hotkeyJson()}});
                   const QVariant result = co_await std::move(dialog);
                   // Only a string counts as a new hot key. A dialog closed without a choice
                   // yields no string, and the setting stays unchanged.
                   if (self && result.typeId() == QMetaType::QString)
                       self->setShowHideHotkey(result.toString());
               }(self, title));
}

void SettingsScreenState::openAccentDialog()
{
    // The dialog gets the screen itself, to apply each pick, plus the colour as it was at opening.
    // Both initial values are needed, since an invalid colour alone would not say clearly that
    // none was set.
    Dialogs::instance()->open(QStringLiteral("AccentColorDialog.qml"),
                              {{QStringLiteral("screenState"), QVariant::fromValue<QObject *>(this)},
                               {QStringLiteral("initialHad"), hasPrimaryColor()},
                               {QStringLiteral("initialColor"), primaryColor()}});
}

void SettingsScreenState::openLanguageDialog()
{
    Dialogs::instance()->open(QStringLiteral("LanguageDialog.qml"),
                              {{QStringLiteral("screenState"), QVariant::fromValue<QObject *>(this)}});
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
                   // The type is tested before the value because toBool() would also turn other
                   // results, such as a non-zero number, into true.
                   if (self && result.typeId() == QMetaType::Bool && result.toBool())
                       emit self->libraryChanged();
               }(self));
}

// Picks the smallest image with at least as many pixels as the icon covers. With a base of 256, a
// ratio of 1 needs 256 and takes the 256 image, 1.5 needs 384 and takes 512, 2 needs 512 and still
// takes 512, and 3 needs 768 and takes 1024.
QString SettingsScreenState::aboutIconFor(qreal devicePixelRatio)
{
    const qreal size = kAboutIconSize * devicePixelRatio;
    if (size <= 256)
        return QStringLiteral("qrc:/img/app_icon-256.png");
    // NaN fails every comparison, so without the explicit test it would drop through to the 512
    // image.
    if (size > 512 || std::isnan(size))
        return QStringLiteral("qrc:/img/app_icon-1024.png");
    return QStringLiteral("qrc:/img/app_icon-512.png");
}

void SettingsScreenState::openAboutPage(qreal devicePixelRatio)
{
    Navigator::instance()->push(kAboutPage, {{QStringLiteral("logoSource"), aboutIconFor(devicePixelRatio)},
                                             {QStringLiteral("versionText"), versionText()}});
}

void SettingsScreenState::startSyncSpin()
{
    m_syncSpinning = true;
    emit syncSpinningChanged();
    // The timer is bound to this object, so it is dropped if the screen goes away within the two
    // seconds.
    QTimer::singleShot(kSyncSpinMs, this, [this] {
        m_syncSpinning = false;
        emit syncSpinningChanged();
    });
}

// Remembers the address so that avatarFailed() answers true for it from now on. No signal is
// raised, so the caller has to ask again by itself.
void SettingsScreenState::markAvatarFailed(const QString &url)
{
    m_failedAvatarUrls.insert(url);
}

void SettingsScreenState::setBusy(bool busy)
{
    // The signal goes out for real changes only, so bindings are not evaluated again for nothing.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// ---- deleting data

QString SettingsScreenState::identityText() const
{
    const AccountTexts &texts = currentTranslations().account();
    const std::optional<AuthUser> user = currentAuthUser();
    if (const auto name = userDisplayName(user, texts.appleAccount()); name && !name->isEmpty())
        return *name;
    if (!user)
        return texts.localUser();
    if (const auto profile = identityDisplayName(user); profile && !profile->isEmpty())
        return *profile;
    const std::optional<QString> provider = userSignInProvider(user);
    if (provider == QLatin1String("apple"))
        return texts.appleAccount();
    if (provider == QLatin1String("google"))
        return texts.googleAccount();
    return texts.emailSignIn();
}

void SettingsScreenState::deleteData()
{
    // A second tap, or a tap while an import is being written, is ignored rather than queued.
    if (m_busy)
        return;
    const QPointer<SettingsScreenState> self(this);
    detachTask(QStringLiteral("Settings.deleteData"), [](QPointer<SettingsScreenState> self) -> QCoro::Task<void> {
        self->setBusy(true);
        auto flow = self->runDeleteData();
        co_await std::move(flow);
        if (self) {
            self->setBusy(false);
            emit self->deleteDataFinished();
        }
    }(self));
}

// Opens the sign-in sheet and answers whether somebody is signed in once it closes; the sheet's
// own result is not used. explainWhenMissing chooses between a message and silence when there is
// no backend.
QCoro::Task<bool> SettingsScreenState::showAuthPage(bool explainWhenMissing)
{
    if (!isBackendInitialized()) {
        // Without a backend there is nothing to sign in to: say why.
        if (explainWhenMissing)
            MessageBars::instance()->showAppMessage(currentTranslations().deleteData().signInToDeleteAccount());
        co_return false;
    }
    const QPointer<SettingsScreenState> self(this);
    auto sheet = openSignInSheet();
    co_await std::move(sheet);
    co_return self && currentAuthUser().has_value();
}

// Asks what to delete, then picks a branch. "dataOnly" goes to the local branch when nobody is
// signed in and to the online one otherwise; "account" always goes online, where sign-in comes
// first if needed.
QCoro::Task<void> SettingsScreenState::runDeleteData()
{
    const QPointer<SettingsScreenState> self(this);
    const bool signedIn = currentAuthUser().has_value();
    auto choosing = Dialogs::instance()->openAndWait(QStringLiteral("DeleteDataSheet.qml"),
                                                     {{QStringLiteral("signedIn"), signedIn}});
    const QString choice = (co_await std::move(choosing)).toString();
    // A dismissed sheet gives an empty string, which matches neither choice and ends the action.
    if (!self || (choice != QLatin1String("dataOnly") && choice != QLatin1String("account")))
        co_return;
    // The user is looked up again instead of using signedIn, because the sign-in state may have
    // changed while the sheet was open.
    if (choice == QLatin1String("dataOnly") && !currentAuthUser()) {
        auto local = deleteLocalBranch();
        co_await std::move(local);
        co_return;
    }
    auto online = deleteOnlineBranch(choice == QLatin1String("account"));
    co_await std::move(online);
}

QCoro::Task<void> SettingsScreenState::deleteLocalBranch()
{
    const QPointer<SettingsScreenState> self(this);
    const DeleteDataTexts &texts = currentTranslations().deleteData();
    auto asking = Dialogs::instance()->showConfirmationDialog(texts.deleteDataQuestion(), texts.allDataWillBeDeleted());
    // The order matters: self is tested after the wait, since the screen may have closed while the
    // question was open.
    if (!co_await std::move(asking) || !self)
        co_return;
    // The services outlive the screen; the screen may go while this runs.
    PowerSyncService *sync = m_sync;
    db::AppDatabase *database = m_database;
    try {
        // Missing services are thrown as an error so that they share the log line and message of a
        // failed deletion below.
        if (!sync || !database)
            throw StateError(QStringLiteral("The library is not available"));
        auto deleting = deleteLocalData(*sync, *database);
        co_await std::move(deleting);
        if (self)
            MessageBars::instance()->showAppNotice(currentTranslations().deleteData().localDataDeleted());
        // Tested separately from the message above, as each use of the screen stands on its own.
        if (self)
            emit self->libraryChanged();
    } catch (...) {
        log().warning(QStringLiteral("Delete local data action failed."), describeCurrentException());
        if (self)
            MessageBars::instance()->showAppMessage(currentTranslations().deleteData().failedToDeleteLocalData());
    }
}

QCoro::Task<void> SettingsScreenState::deleteOnlineBranch(bool deleteAccount)
{
    const QPointer<SettingsScreenState> self(this);
    // Signing in comes before the confirmation, because the question names the account that will
    // be affected. The result of the sheet is ignored here; the next test looks at the user
    // directly.
    if (!currentAuthUser()) {
        auto signingIn = showAuthPage(true);
        co_await std::move(signingIn);
    }
    if (!self || !currentAuthUser())
        co_return;
    const QString identity = identityText();
    const DeleteDataTexts &texts = currentTranslations().deleteData();
    auto asking = deleteAccount ? Dialogs::instance()->showConfirmationDialog(texts.deleteAccountFor(identity),
                                                                              texts.accountWillBeDeleted())
                                : Dialogs::instance()->showConfirmationDialog(texts.deleteDataFor(identity),
                                                                              texts.allDataWillBeDeleted());
    if (!co_await std::move(asking) || !self)
        co_return;
    const QString action = deleteDataActionText(deleteAccount ? DeleteDataAction::account : DeleteDataAction::dataOnly);
    const QString masked = QStringLiteral(" identity=") + (identity.contains(u'@') ? maskEmail(identity) : identity);
    bool authFailure = false;
    // The services outlive the screen; the screen may go while this runs.
    PowerSyncService *sync = m_sync;
    db::AppDatabase *database = m_database;
    try {
        if (!sync || !database)
            throw StateError(QStringLiteral("The library is not available"));
        // Must be read before the deletion, which may change the sync state. It decides afterwards
        // whether the local copy needs a deletion of its own.
        const bool wasSyncEnabled = sync->syncFlagForUser();
        log().info(QStringLiteral("Starting delete online action. action=") + action + masked);
        auto deleting = deleteOnlineData(*sync, deleteAccount);
        co_await std::move(deleting);
        // With sync off, the online deletion has no route to this device's copy, so the local data
        // is deleted as a second step. It runs only if the online step did not throw.
        if (!wasSyncEnabled) {
            auto local = deleteLocalData(*sync, *database);
            co_await std::move(local);
        }
        log().info(QStringLiteral("Delete online action completed. action=") + action + masked);
        if (self) {
            const DeleteDataTexts &done = currentTranslations().deleteData();
            MessageBars::instance()->showAppNotice(deleteAccount ? done.accountDeleted() : done.allDataDeleted());
            emit self->libraryChanged();
        }
    } catch (...) {
        log().warning(QStringLiteral("Delete online action failed. action=") + action + masked,
                      describeCurrentException());
        std::optional<QString> message;
        try {
            // Rethrows the exception being handled to sort it by type. The inner catch-all keeps
            // unknown types from escaping and leaves message empty, so the general text is shown
            // instead.
            throw;
        } catch (const AuthException &e) {
            // C++ does not allow co_await inside a catch block, so the handler just sets this flag
            // and the sign-in sheet is opened after it.
            authFailure = true;
            message = e.message();
        } catch (const FunctionException &e) {
            message = functionErrorMessage(e.details());
        } catch (...) {
        }
        if (self) {
            const DeleteDataTexts &failed = currentTranslations().deleteData();
            MessageBars::instance()->showAppMessage(
                message.value_or(deleteAccount ? failed.failedToDeleteAccount() : failed.failedToDeleteOnlineData()));
        }
    }
    // The failure message has been shown by now. Signing in does not repeat the deletion: the user
    // has to start it again.
    if (authFailure && self) {
        auto signingIn = showAuthPage(false);
        co_await std::move(signingIn);
    }
}

// ---- export and import

void SettingsScreenState::answerFileDialog(const QUrl &file)
{
    // One answer per question: a dialog that reports twice (accepted, then
    // closed) must not resume the waiting action again.
    if (!m_fileDialogPending)
        return;
    // Cleared before the signal, since the signal can resume the waiting action, which may ask a
    // new question. Clearing it afterwards would wipe that question's flag and its answer would be
    // dropped.
    m_fileDialogPending = false;
    emit fileDialogAnswered(file);
}

QCoro::Task<QUrl> SettingsScreenState::askForFile(bool save, QString suggestedName)
{
    auto asking =
        askWith([save, suggestedName](SettingsScreenState &s) { emit s.fileDialogRequested(save, suggestedName); });
    co_return co_await std::move(asking);
}

// Shows a dialog through ask and waits for answerFileDialog(). A cancelled dialog and a wait that
// ends without a value both give an empty address, so callers have one case to test.
QCoro::Task<QUrl> SettingsScreenState::askWith(std::function<void(SettingsScreenState &)> ask)
{
    const QPointer<SettingsScreenState> self(this);
    auto answer = [](QPointer<SettingsScreenState> self,
                     std::function<void(SettingsScreenState &)> ask) -> QCoro::Task<QUrl> {
        // Listening before asking: the answer may come at once.
        auto answered = qCoro(self.data(), &SettingsScreenState::fileDialogAnswered, std::chrono::milliseconds{-1});
        // Raised before asking: an answer given from within ask would otherwise be discarded by
        // answerFileDialog().
        self->m_fileDialogPending = true;
        ask(*self);
        const std::optional<QUrl> file = co_await std::move(answered);
        co_return file.value_or(QUrl());
    }(self, std::move(ask));
    auto busy = runWithBusyCounter(std::move(answer));
    const QUrl file = co_await std::move(busy);
    co_return file;
}

// exportFinished also follows a cancelled dialog or a failed write, because runExportData()
// handles those itself and returns normally.
void SettingsScreenState::exportData()
{
    const QPointer<SettingsScreenState> self(this);
    detachTask(QStringLiteral("Settings.exportData"), [](QPointer<SettingsScreenState> self) -> QCoro::Task<void> {
        auto flow = self->runExportData();
        co_await std::move(flow);
        if (self)
            emit self->exportFinished();
    }(self));
}

QCoro::Task<void> SettingsScreenState::runExportData()
{
    const QPointer<SettingsScreenState> self(this);
    if (!ensureListsLoadedOrWarn())
        co_return;
    try {
        ServiceContainer &container = AppContext::container();
        // Both lists are copied before the dialog opens. The file and the counts in the notice
        // therefore describe the library as it was at that moment, even if it changes while the
        // dialog is up.
        const QList<model::PromptCategory> categories = container.read(categoriesProvider)->state().categories;
        const QList<model::PromptEntry> prompts = container.read(promptsProvider)->state().prompts;
        // One instant serves both the content and the file name, so the two cannot disagree around
        // midnight.
        const DateTime instant = DateTime::nowUtc();
        const QByteArray bytes = buildExportJson(categories, prompts, instant);
        const QString name = exportFileName(currentTranslations().data().exportFileTitle(), instant);
        auto asking = askForFile(true, name);
        const QUrl file = co_await std::move(asking);
        if (file.isEmpty())
            co_return;
        writeExportFile(file.isLocalFile() ? file.toLocalFile() : file.toString(), bytes);
        if (self)
            MessageBars::instance()->showAppNotice(currentTranslations().data().exported(
                promptCountText(int(prompts.size())), categoryCountText(int(categories.size()))));
    } catch (...) {
        log().warning(QStringLiteral("Export data failed."), describeCurrentException());
        if (self)
            MessageBars::instance()->showAppMessage(currentTranslations().data().failedToExportData());
    }
}

void SettingsScreenState::importData()
{
    const QPointer<SettingsScreenState> self(this);
    detachTask(QStringLiteral("Settings.importData"), [](QPointer<SettingsScreenState> self) -> QCoro::Task<void> {
        auto flow = self->runImportData();
        const bool imported = co_await std::move(flow);
        // libraryChanged comes first and only after a real import; importFinished follows for a
        // cancelled or refused one as well.
        if (self && imported)
            emit self->libraryChanged();
        if (self)
            emit self->importFinished();
    }(self));
}

QCoro::Task<bool> SettingsScreenState::runImportData()
{
    const QPointer<SettingsScreenState> self(this);
    if (!ensureListsLoadedOrWarn())
        co_return false;
    auto asking = askForFile(false, {});
    const QUrl file = co_await std::move(asking);
    // self must be tested here, not just the file, because the next steps use members of the
    // screen directly.
    if (file.isEmpty() || !self)
        co_return false;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // The backup rows stay disabled while the file is checked and written.
    setBusy(true);
    auto importing = confirmAndImportData(QPointer<QObject>(self.data()), path, &log());
    const bool imported = co_await std::move(importing);
    // The screen may have closed during the import; the outcome is still returned, and
    // importData() makes its own test before signalling.
    if (self)
        self->setBusy(false);
    co_return imported;
}
