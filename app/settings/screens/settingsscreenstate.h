#pragma once
// The settings screen's state (`SettingsScreenState`), the object the screen
// creates. It holds the published settings record and announces each change
// (`settingsChanged`), runs every setter through the settings controller (one
// that fails, because the store cannot be written, changes nothing on screen
// and says so in a message bar), and keeps the sample chooser and the about
// rows. The rest lives in parts it owns and shows to QML as constant
// properties: every boolean setting (`switches`), the theme and accent
// (`appearance`), the interface language (`language`), the hot key
// (`desktop`), backup, restore and deletion with the file dialog
// (`libraryData`) and the account section's bits (`account`).

#include "desktop/sessionsummoning.h"
#include "settings/screens/settingsaccountstate.h"
#include "settings/screens/settingsappearance.h"
#include "settings/screens/settingsdesktopoptions.h"
#include "settings/screens/settingslanguage.h"
#include "settings/screens/settingslibrarydata.h"
#include "settings/screens/settingsswitches.h"
#include "settings/settingsstate.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <optional>

class SettingsController;
class SettingsNotifier;
class PowerSyncService;
namespace db {
class AppDatabase;
}

class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)
    // Which ways to summon the panel work in this session (the hot-key and edge rows follow it).
    Q_PROPERTY(SessionSummoning *summoning READ summoning CONSTANT)
    Q_PROPERTY(bool samplesAvailable READ samplesAvailable CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QUrl storePageUrl READ storePageUrl CONSTANT)
    Q_PROPERTY(QUrl homepageUrl READ homepageUrl CONSTANT)
    Q_PROPERTY(SettingsSwitches *switches READ switches CONSTANT)
    Q_PROPERTY(SettingsAppearance *appearance READ appearance CONSTANT)
    Q_PROPERTY(SettingsLanguage *language READ language CONSTANT)
    Q_PROPERTY(SettingsDesktopOptions *desktop READ desktop CONSTANT)
    Q_PROPERTY(SettingsLibraryData *libraryData READ libraryData CONSTANT)
    Q_PROPERTY(SettingsAccountState *account READ account CONSTANT)

public:
    enum ThemeChoice { SystemTheme = 0, LightTheme = 1, DarkTheme = 2 };
    Q_ENUM(ThemeChoice)

    static constexpr int kAboutIconSize = 256;

    explicit SettingsScreenState(QObject *parent = nullptr);
    ~SettingsScreenState() override;

    bool isDesktop() const;
    SessionSummoning *summoning() const;
    bool samplesAvailable() const;
    QString versionText() const;
    // The app store of the platform: Apple's on iOS and macOS, else Google Play.
    QUrl storePageUrl() const;
    QUrl homepageUrl() const;
    SettingsSwitches *switches() const { return m_switches; }
    SettingsAppearance *appearance() const { return m_appearance; }
    SettingsLanguage *language() const { return m_language; }
    SettingsDesktopOptions *desktop() const { return m_desktop; }
    SettingsLibraryData *libraryData() const { return m_libraryData; }
    SettingsAccountState *account() const { return m_account; }

    // What the parts read and use.
    const SettingsState &state() const { return m_state; }
    std::optional<QColor> systemAccent() const { return m_systemAccent; }
    PowerSyncService *syncService() const { return m_sync; }
    db::AppDatabase *database() const { return m_database; }
    // Runs one setter of the controller; a failure is logged and shown as the
    // save-failed message while the screen is there.
    using Setter = std::function<QCoro::Task<void>(SettingsController &)>;
    void run(const QString &what, Setter setter);

    Q_INVOKABLE void openSampleChooser();
    Q_INVOKABLE void openAboutPage(qreal devicePixelRatio);

    // The about icon for a device pixel ratio (256, 512 or 1024 pixels).
    static QString aboutIconFor(qreal devicePixelRatio);

signals:
    void settingsChanged();
    // The library changed under the screen (samples added, data deleted).
    void libraryChanged();

private:
    SettingsController *m_controller = nullptr;
    SettingsNotifier *m_notifier = nullptr;
    PowerSyncService *m_sync = nullptr;
    db::AppDatabase *m_database = nullptr;
    std::optional<QColor> m_systemAccent;
    SettingsState m_state;
    SettingsSwitches *m_switches = nullptr;
    SettingsAppearance *m_appearance = nullptr;
    SettingsLanguage *m_language = nullptr;
    SettingsDesktopOptions *m_desktop = nullptr;
    SettingsLibraryData *m_libraryData = nullptr;
    SettingsAccountState *m_account = nullptr;
};
