#pragma once
// The settings screen's state: the published settings as properties, the
// language names, the version text, and the actions behind every tile.
// Setters go through the settings controller; one that fails (the store
// cannot be written) changes nothing on screen and says so in a message bar.
// The delete-data action runs its dialogs and messages here; its work is in
// datadeletion.h. The sync icon's spin and the failed avatar addresses are
// kept here for the account section.

#include "desktop/sessionsummoning.h"
#include "settings/settingsstate.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class SettingsController;
class SettingsNotifier;
class PowerSyncService;
namespace db {
class AppDatabase;
}

class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int themeMode READ themeMode NOTIFY settingsChanged)
    Q_PROPERTY(bool hasPrimaryColor READ hasPrimaryColor NOTIFY settingsChanged)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY settingsChanged)
    Q_PROPERTY(QColor accentInEffect READ accentInEffect NOTIFY settingsChanged)
    // "dynamic", "default" or "custom".
    Q_PROPERTY(QString accentScheme READ accentScheme NOTIFY settingsChanged)
    // The chosen language's tag; empty while the device's language is followed.
    Q_PROPERTY(QString localeTag READ localeTag NOTIFY settingsChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY languagesChanged)
    // [{tag, name}] for the 22 languages; a name is empty while not loaded.
    Q_PROPERTY(QVariantList languages READ languages NOTIFY languagesChanged)
    Q_PROPERTY(bool autostart READ autostart NOTIFY settingsChanged)
    Q_PROPERTY(bool windowOnRight READ windowOnRight NOTIFY settingsChanged)
    Q_PROPERTY(bool edgeTrigger READ edgeTrigger NOTIFY settingsChanged)
    Q_PROPERTY(bool slideAnimation READ slideAnimation NOTIFY settingsChanged)
    Q_PROPERTY(bool newOnTop READ newOnTop NOTIFY settingsChanged)
    Q_PROPERTY(bool expandDef READ expandDef NOTIFY settingsChanged)
    Q_PROPERTY(bool rememberInputs READ rememberInputs NOTIFY settingsChanged)
    Q_PROPERTY(bool hideTopBarOnScroll READ hideTopBarOnScroll NOTIFY settingsChanged)
    Q_PROPERTY(bool hideBottomBarOnScroll READ hideBottomBarOnScroll NOTIFY settingsChanged)
    Q_PROPERTY(QStringList hotkeyCaps READ hotkeyCaps NOTIFY settingsChanged)
    Q_PROPERTY(QString hotkeyJson READ hotkeyJson NOTIFY settingsChanged)
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)
    // Which ways to summon the panel work in this session (the hot-key and edge rows follow it).
    Q_PROPERTY(SessionSummoning *summoning READ summoning CONSTANT)
    Q_PROPERTY(bool samplesAvailable READ samplesAvailable CONSTANT)
    // The account section's component; empty until the sign-in screens provide it.
    Q_PROPERTY(QUrl accountSection READ accountSection CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QUrl storePageUrl READ storePageUrl CONSTANT)
    Q_PROPERTY(QUrl homepageUrl READ homepageUrl CONSTANT)
    // Where the save dialog starts: the documents folder, else home.
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)
    Q_PROPERTY(bool syncSpinning READ syncSpinning NOTIFY syncSpinningChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    enum ThemeChoice { SystemTheme = 0, LightTheme = 1, DarkTheme = 2 };
    Q_ENUM(ThemeChoice)

    static constexpr int kSyncSpinMs = 2000;
    static constexpr int kAboutIconSize = 256;

    explicit SettingsScreenState(QObject *parent = nullptr);
    ~SettingsScreenState() override;

    int themeMode() const;
    bool hasPrimaryColor() const { return m_state.primaryColor.has_value(); }
    QColor primaryColor() const;
    QColor accentInEffect() const;
    QString accentScheme() const;
    QString localeTag() const;
    QString languageName() const;
    QVariantList languages() const;
    bool autostart() const { return m_state.autostart; }
    bool windowOnRight() const { return m_state.windowOnRight; }
    bool edgeTrigger() const { return m_state.edgeTrigger; }
    bool slideAnimation() const { return m_state.slideAnimation; }
    bool newOnTop() const { return m_state.newOnTop; }
    bool expandDef() const { return m_state.expandDef; }
    bool rememberInputs() const { return m_state.rememberInputs; }
    bool hideTopBarOnScroll() const { return m_state.hideTopBarOnScroll; }
    bool hideBottomBarOnScroll() const { return m_state.hideBottomBarOnScroll; }
    QStringList hotkeyCaps() const;
    QString hotkeyJson() const { return m_state.showHideHotkey; }
    bool isDesktop() const;
    SessionSummoning *summoning() const;
    bool samplesAvailable() const;
    QUrl accountSection() const;
    QString versionText() const;
    // The app store of the platform: Apple's on iOS and macOS, else Google Play.
    QUrl storePageUrl() const;
    QUrl homepageUrl() const;
    QUrl saveFolder() const;
    bool syncSpinning() const { return m_syncSpinning; }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void setRememberInputs(bool value);
    Q_INVOKABLE void setNewOnTop(bool value);
    Q_INVOKABLE void setExpandDef(bool value);
    Q_INVOKABLE void setHideTopBarOnScroll(bool value);
    Q_INVOKABLE void setHideBottomBarOnScroll(bool value);
    Q_INVOKABLE void setSlideAnimation(bool value);
    Q_INVOKABLE void setEdgeTrigger(bool value);
    Q_INVOKABLE void setWindowOnRight(bool value);
    Q_INVOKABLE void setAutostart(bool value);
    Q_INVOKABLE void setThemeMode(int mode);
    // The next mode in the order light, system, dark, light.
    Q_INVOKABLE void cycleThemeMode();
    // The accent dialog: every pick is applied at once; cancel restores.
    Q_INVOKABLE void setPrimaryColor(const QColor &color);
    Q_INVOKABLE void resetPrimaryColor();
    Q_INVOKABLE void restorePrimaryColor(bool had, const QColor &color);
    // An empty tag follows the device's language.
    Q_INVOKABLE void chooseLanguage(const QString &tag);
    // Loads every language's texts so that each shows its own name.
    Q_INVOKABLE void loadAllLocaleTexts();
    // The suggested name of the saved interface-text file.
    Q_INVOKABLE QString languageFileName() const;
    // Copies the chosen language's packaged file; a failure shows its reason.
    Q_INVOKABLE bool savePackagedLocaleFile(const QUrl &target);
    // Asks where to save it (languageFileRequested, answered by answerFileDialog), then saves.
    Q_INVOKABLE void saveLanguageFile();
    Q_INVOKABLE void setShowHideHotkey(const QString &hotkeyJson);
    Q_INVOKABLE void editHotkey(const QString &title);
    Q_INVOKABLE void openAccentDialog();
    Q_INVOKABLE void openLanguageDialog();
    Q_INVOKABLE void openSampleChooser();
    Q_INVOKABLE void openAboutPage(qreal devicePixelRatio);
    Q_INVOKABLE void deleteData();
    // Backup & Restore: each opens its file dialog through fileDialogRequested
    // and goes on when answerFileDialog gives the choice.
    Q_INVOKABLE void exportData();
    Q_INVOKABLE void importData();
    // The chosen file, or an empty address when the dialog was cancelled.
    Q_INVOKABLE void answerFileDialog(const QUrl &file);
    Q_INVOKABLE void startSyncSpin();
    Q_INVOKABLE void markAvatarFailed(const QString &url);
    Q_INVOKABLE bool avatarFailed(const QString &url) const { return m_failedAvatarUrls.contains(url); }

    // The about icon for a device pixel ratio (256, 512 or 1024 pixels).
    static QString aboutIconFor(qreal devicePixelRatio);

signals:
    void settingsChanged();
    void languagesChanged();
    void syncSpinningChanged();
    void busyChanged();
    // The library changed under the screen (samples added, data deleted).
    void libraryChanged();
    // A delete-data step finished (tests wait for it).
    void deleteDataFinished();
    // The screen shows the save (or open) dialog for a JSON file.
    void fileDialogRequested(bool save, const QString &suggestedName);
    void fileDialogAnswered(const QUrl &file);
    // The language dialog shows its save dialog for the interface-text file.
    void languageFileRequested(const QString &suggestedName);
    void languageFileFinished();
    // An export or import action ended, whatever its outcome (tests wait for it).
    void exportFinished();
    void importFinished();

private:
    using Setter = std::function<QCoro::Task<void>(SettingsController &)>;
    void run(const QString &what, Setter setter);
    QCoro::Task<void> runDeleteData();
    QCoro::Task<void> runExportData();
    QCoro::Task<bool> runImportData();
    // The file the user picks in the dialog; empty when cancelled.
    QCoro::Task<QUrl> askForFile(bool save, QString suggestedName);
    // The same for any dialog: ask shows it. The busy counter is up until the answer.
    QCoro::Task<QUrl> askWith(std::function<void(SettingsScreenState &)> ask);
    QCoro::Task<void> deleteLocalBranch();
    QCoro::Task<void> deleteOnlineBranch(bool deleteAccount);
    QCoro::Task<bool> showAuthPage(bool explainWhenMissing);
    QString identityText() const;
    void setBusy(bool busy);

    SettingsController *m_controller = nullptr;
    SettingsNotifier *m_notifier = nullptr;
    PowerSyncService *m_sync = nullptr;
    db::AppDatabase *m_database = nullptr;
    std::optional<QColor> m_systemAccent;
    SettingsState m_state;
    bool m_syncSpinning = false;
    bool m_busy = false;
    bool m_fileDialogPending = false;
    QSet<QString> m_failedAvatarUrls;
};
