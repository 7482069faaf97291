// The settings controller: each setter stores, then publishes, then applies;
// a store that cannot be written changes nothing at all.
#include "core/preferencesservice.h"
#include "i18n/translationregistry.h"
#include "settings/settingscontroller.h"
#include "settings/settingseffects.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"
#include "testsupport.h"

#include <QFile>
#include <QSignalSpy>

#include <functional>

namespace {

// Records each effect with what the store and the published record held at
// that moment, so the order can be checked from the effect's side.
class RecordingEffects final : public SettingsEffects {
public:
    // One text per call in the order the calls arrive, so a single list comparison checks which
    // effects ran, with what arguments, in what order and what was visible to them.
    QStringList calls;
    // Each test supplies this before it triggers an effect that reads it. Calling an empty
    // std::function throws std::bad_function_call, so tests that expect no effect, or only the
    // tray, can leave it unset.
    std::function<QString()> snapshot;
    // The result handed back by applyAutoStart; a test sets it to false to play a platform that
    // refuses the change.
    bool autoStartWorks = true;

    QCoro::Task<bool> applyAutoStart(bool enabled) override
    {
        // QString::arg turns a bool into 1 or 0, so applyAutoStart(false) with a snapshot of "0"
        // is recorded as "autostart(0) 0".
        calls << QStringLiteral("autostart(%1) %2").arg(enabled).arg(snapshot());
        co_return autoStartWorks;
    }
    QCoro::Task<void> initHotkeys(QString json) override
    {
        // The two-argument form of arg fills both places in one pass, so a percent sign inside the
        // JSON cannot be taken for a placeholder.
        calls << QStringLiteral("hotkeys(%1) %2").arg(json, snapshot());
        co_return;
    }
    QCoro::Task<void> setEdgeTriggerMonitor(bool enabled, bool onRight) override
    {
        calls << QStringLiteral("edge(%1,%2) %3").arg(enabled).arg(onRight).arg(snapshot());
        co_return;
    }
    QCoro::Task<void> dockWindowToEdge(bool animate) override
    {
        calls << QStringLiteral("dock(%1) %2").arg(animate).arg(snapshot());
        co_return;
    }
    QCoro::Task<void> applyThemeChrome() override
    {
        calls << QStringLiteral("chrome ") + snapshot();
        co_return;
    }
    QCoro::Task<void> initTray() override
    {
        calls << QStringLiteral("tray");
        // The call is recorded before the throw, so a test can see both that the tray was asked
        // for and that its failure went no further.
        throw AppException(QStringLiteral("no tray host"));
        // Never reached, but the keyword makes this function a coroutine. The exception is
        // therefore carried by the task and surfaces when the task is awaited, not at the call
        // itself.
        co_return;
    }
};

// A complete controller on its own preferences file, with the effects replaced by the recorder.
// The member order matters: members are destroyed from last to first, so the controller goes
// before the registry and notifier it was built on, and the notifier goes before the preferences.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<PreferencesService> prefs;
    std::unique_ptr<SettingsNotifier> notifier;
    std::unique_ptr<TranslationRegistry> registry;
    std::unique_ptr<SettingsController> controller;
    // Shared, because the fixture gives the controller the same object it keeps for itself; tests
    // can then change the snapshot or clear the calls while the controller is using it.
    std::shared_ptr<RecordingEffects> effects = std::make_shared<RecordingEffects>();
    // One entry per settingsChanged signal, holding the new state as text. Tests use the count:
    // one entry means one publication, and an empty list means listeners heard nothing.
    QStringList published;

    // An empty path means a fresh prefs.json in the fixture's own temporary folder, so nothing
    // stored by one test is seen by another. A caller that passes a path must keep its folder
    // alive as long as the fixture.
    explicit Fixture(QString prefsPath = {})
    {
        prefs = std::make_unique<PreferencesService>(prefsPath.isEmpty() ? dir.filePath("prefs.json") : prefsPath);
        notifier = std::make_unique<SettingsNotifier>(*prefs, AppLocale::en);
        registry = std::make_unique<TranslationRegistry>();
        controller = std::make_unique<SettingsController>(*notifier, *registry);
        controller->setEffects(effects);
        QObject::connect(notifier.get(), &SettingsNotifier::settingsChanged,
                         [this](const SettingsState &, const SettingsState &next) {
                             published << settingsStateMapper().toString(next);
                         });
    }
    // A store that fails every write: its file would live under a plain file.
    static QString unwritablePath(QTemporaryDir &dir)
    {
        // A regular file cannot be a parent folder, so creating anything below it fails whatever
        // rights the user running the tests has. Removing permission bits would not stop a
        // privileged user.
        QFile blocker(dir.filePath("not-a-folder"));
        blocker.open(QIODevice::WriteOnly);
        blocker.write("x");
        blocker.close();
        return dir.filePath("not-a-folder/prefs.json");
    }
};

} // namespace

class TestSettingsController final : public QObject {
    Q_OBJECT

private slots:
    // key, field of the record, setter
    void boolSettersStoreAndPublish_data()
    {
        // Qt Test runs this function first and then calls the test once per row. The key is the
        // name in the preferences file and the field is the name in the mapped state; the two are
        // spelled differently, so each row checks that pairing as well.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("value");
        QTest::newRow("hide bottom bar") << "hide_bottom_bar_on_scroll"
                                         << "hideBottomBarOnScroll" << false;
        QTest::newRow("hide top bar") << "hide_top_bar_on_scroll"
                                      << "hideTopBarOnScroll" << true;
        QTest::newRow("slide animation") << "slide_animation"
                                         << "slideAnimation" << false;
        QTest::newRow("expand by default") << "expand_def"
                                           << "expandDef" << false;
        QTest::newRow("new on top") << "new_on_top"
                                    << "newOnTop" << false;
        QTest::newRow("remember inputs") << "remember_inputs"
                                         << "rememberInputs" << false;
    }
    void boolSettersStoreAndPublish()
    {
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(bool, value);
        Fixture f;
        SettingsController &c = *f.controller;
        // Looked up by the field column. A new row needs an entry here too, because value() gives
        // back an empty function for an unknown name.
        const QHash<QString, std::function<QCoro::Task<bool>(bool)>> setters{
            {"hideBottomBarOnScroll", [&](bool v) { return c.setHideBottomBarOnScroll(v); }},
            {"hideTopBarOnScroll", [&](bool v) { return c.setHideTopBarOnScroll(v); }},
            {"slideAnimation", [&](bool v) { return c.setSlideAnimation(v); }},
            {"expandDef", [&](bool v) { return c.setExpandDef(v); }},
            {"newOnTop", [&](bool v) { return c.setNewOnTop(v); }},
            {"rememberInputs", [&](bool v) { return c.setRememberInputs(v); }},
        };
        runTask(setters.value(field)(value));
        QCOMPARE(f.prefs->getBool(key), std::optional<bool>(value));
        // Going through the mapper lets one line read whichever field the row names, instead of
        // one comparison per setting.
        QCOMPARE(settingsStateMapper().toMap(c.current()).value(field).toBool(), value);
        QCOMPARE(f.published.size(), 1);
        // These six settings only change what is stored and shown; none of them may reach the
        // platform.
        QVERIFY(f.effects->calls.isEmpty());
        // A second process reads the same value back.
        PreferencesService again(f.dir.filePath("prefs.json"));
        QCOMPARE(again.getBool(key), std::optional<bool>(value));
    }

    void effectsRunAfterStoreAndPublish()
    {
        Fixture f;
        // The fallback is the opposite of the value about to be set: had the effect run before the
        // write, the missing key would read as stored=0 and the comparison would fail.
        f.effects->snapshot = [&f] {
            return QStringLiteral("stored=%1 shown=%2")
                .arg(f.prefs->getBool("edge_trigger").value_or(false))
                .arg(f.notifier->current().edgeTrigger);
        };
        runTask(f.controller->setEdgeTrigger(true));
        QCOMPARE(f.effects->calls, QStringList{"edge(1,1) stored=1 shown=1"});

        f.effects->calls.clear();
        // Here the new value is false, so the fallback turns to true for the same reason: a key
        // not yet written would show up as stored=1.
        f.effects->snapshot = [&f] {
            return QStringLiteral("stored=%1 shown=%2")
                .arg(f.prefs->getBool("window_side").value_or(true))
                .arg(f.notifier->current().windowOnRight);
        };
        runTask(f.controller->setWindowOnRight(false));
        // Moving the window docks it first and then sets up the edge monitor for the new side. The
        // monitor call carries enabled=1 because the trigger was switched on in the first half of
        // the test, and onRight=0 for the left side.
        QCOMPARE(f.effects->calls, QStringList({"dock(1) stored=0 shown=0", "edge(1,0) stored=0 shown=0"}));
    }

    void choosingTheSideAlreadySetDoesNothing()
    {
        Fixture f;
        f.effects->snapshot = [] { return QString(); };
        // States the starting point the test depends on: right is already the current side,
        // although no key for it has been stored.
        QVERIFY(f.notifier->current().windowOnRight);
        runTask(f.controller->setWindowOnRight(true));
        QVERIFY(!f.prefs->containsKey("window_side"));
        QVERIFY(f.published.isEmpty());
        QVERIFY(f.effects->calls.isEmpty());
    }

    void autostartFailureKeepsTheSetting()
    {
        Fixture f;
        // The fallback true would be recorded as 1, so the 0 expected below can only come from a
        // value already written as false.
        f.effects->snapshot = [&f] { return QString::number(f.prefs->getBool("autostart").value_or(true)); };
        f.effects->autoStartWorks = false;
        // The setter's result reports what the platform said, not whether the choice was saved: it
        // is false here, while the store and the published record both hold the new value.
        QVERIFY(!runTask(f.controller->setAutostart(false)));
        QCOMPARE(f.effects->calls, QStringList{"autostart(0) 0"});
        QCOMPARE(f.prefs->getBool("autostart"), std::optional<bool>(false));
        QVERIFY(!f.notifier->current().autostart);
        f.effects->autoStartWorks = true;
        QVERIFY(runTask(f.controller->setAutostart(true)));
    }

    void hotkeyIsStoredAndRegisteredWhileTheCallerLives()
    {
        Fixture f;
        // The published hotkey is the snapshot, so the text expected below contains the JSON
        // twice: once as the argument and once as the value already shown when registration ran.
        f.effects->snapshot = [&f] { return f.notifier->current().showHideHotkey; };
        // Stands for the object that asked for the change; its address is what lets the setter go
        // on to register the key.
        QObject screen;
        const QString text = R"({"usageCode":458766,"modifiers":["control","shift"]})";
        runTask(f.controller->setShowHideHotkey(text, &screen));
        QCOMPARE(f.prefs->getString("show_hide_hotkey"), std::optional<QString>(text));
        QCOMPARE(f.effects->calls, QStringList{"hotkeys(" + text + ") " + text});
        // Without a caller the key is stored but not registered again.
        f.effects->calls.clear();
        runTask(f.controller->setShowHideHotkey(defaultShowHideHotkeyJson(), nullptr));
        QCOMPARE(f.prefs->getString("show_hide_hotkey"), std::optional<QString>(defaultShowHideHotkeyJson()));
        QVERIFY(f.effects->calls.isEmpty());
    }

    void themeChromeFollowsHalfASecondLater()
    {
        Fixture f;
        f.effects->snapshot = [&f] { return themeModeName(f.notifier->current().themeMode); };
        bool done = false;
        // The controller and the flag are parameters, not captures. The closure is a temporary
        // that dies at the end of this statement, while the coroutine resumes later and may only
        // use what lies in its own frame.
        auto change = [](SettingsController &c, bool &done) -> QCoro::Task<void> {
            co_await c.setThemeMode(ThemeMode::dark);
            done = true;
        }(*f.controller, done);
        // Stored and shown at once; the chrome waits for the new theme.
        QCOMPARE(f.prefs->getString("theme_mode"), std::optional<QString>("dark"));
        QCOMPARE(f.notifier->current().themeMode, ThemeMode::dark);
        // Runs the event loop for 300 ms, short of the delay, so a chrome update that came too
        // early would already be recorded.
        QTest::qWait(300);
        QVERIFY(f.effects->calls.isEmpty());
        // Keeps the event loop turning until the setter finishes; the flag is set after the
        // awaited call returns, so the effect must have been recorded by then.
        QTRY_VERIFY(done);
        QCOMPARE(f.effects->calls, QStringList{"chrome dark"});
    }

    void colourResetToggles()
    {
        Fixture f;
        // With its alpha byte of FF this value is 4282339765, above the largest signed 32-bit
        // number, 2147483647. That is why the stored form is read as a 64-bit integer.
        runTask(f.controller->setPrimaryColor(0xFF3F51B5));
        QCOMPARE(f.prefs->getInt("primary_color"), std::optional<qint64>(0xFF3F51B5));
        // A colour chosen: the reset removes it.
        runTask(f.controller->resetPrimaryColor());
        QVERIFY(!f.prefs->containsKey("primary_color"));
        QCOMPARE(f.notifier->current().primaryColor, std::optional<quint32>());
        // None chosen: the reset stores the default teal.
        runTask(f.controller->resetPrimaryColor());
        QCOMPARE(f.prefs->getInt("primary_color"), std::optional<qint64>(0xFF0097A7));
        QCOMPARE(f.notifier->current().primaryColor, std::optional<quint32>(0xFF0097A7));
    }

    void localeIsStoredThenSwitched()
    {
        Fixture f;
        // All three listeners append to this one list, which turns separate signals into a single
        // sequence that can be compared.
        QStringList order;
        QObject::connect(f.prefs.get(), &PreferencesService::changed,
                         [&](const QString &key) { order << "write " + key; });
        QObject::connect(f.registry.get(), &TranslationRegistry::localeChanged,
                         [&](AppLocale l) { order << "switch " + appLocaleTag(l); });
        QObject::connect(f.notifier.get(), &SettingsNotifier::settingsChanged, [&] { order << "publish"; });
        runTask(f.controller->chooseLanguage(AppLocale::de));
        // Unlike the other settings, the language is switched between the write and the
        // publication, so whoever reacts to the new record already finds the new language current.
        QCOMPARE(order, QStringList({"write locale", "switch de", "publish"}));
        QCOMPARE(f.prefs->getString("locale"), std::optional<QString>("de"));
        QCOMPARE(f.registry->currentLocale(), AppLocale::de);
        QCOMPARE(f.notifier->current().locale, std::optional<AppLocale>(AppLocale::de));
        // The tray's failure does not undo the choice.
        QCOMPARE(f.effects->calls, QStringList{"tray"});

        // Following the device removes the key and switches to the device's language.
        f.registry->setDeviceLocaleSource([] { return QLocale(QStringLiteral("fr_FR")); });
        runTask(f.controller->setLocale(std::nullopt));
        QVERIFY(!f.prefs->containsKey("locale"));
        QCOMPARE(f.registry->currentLocale(), AppLocale::fr);
        QVERIFY(f.registry->followsDevice());
        QCOMPARE(f.notifier->current().locale, std::optional<AppLocale>());
    }

    void aListPickOfTheDeviceLanguageFollowsTheDevice()
    {
        Fixture f;
        f.effects->snapshot = [] { return QString(); };
        f.registry->setDeviceLocaleSource([] { return QLocale(QStringLiteral("sv_SE")); });
        // A language other than the device's is stored as an explicit choice. It also puts a key
        // in place, so that its removal by the next pick can be seen.
        runTask(f.controller->chooseLanguageFromList(AppLocale::pl));
        QCOMPARE(f.prefs->getString("locale"), std::optional<QString>("pl"));
        runTask(f.controller->chooseLanguageFromList(AppLocale::sv));
        QVERIFY(!f.prefs->containsKey("locale"));
        QCOMPARE(f.registry->currentLocale(), AppLocale::sv);
        QVERIFY(f.registry->followsDevice());
    }

    void aFailedSwitchPutsTheOldChoiceBack()
    {
        Fixture f;
        runTask(f.controller->setLocale(AppLocale::it));
        // Installed only after Italian has been switched to, so that first choice succeeds and the
        // later switch to Japanese is the one that fails while loading.
        f.registry->setUnitLoader([](AppLocale l) -> QCoro::Task<void> {
            throw TranslationLoadError(l);
            co_return;
        });
        // Drops the publication made by the Italian choice, so the list must stay empty through
        // the failed one.
        f.published.clear();
        QVERIFY(!thrownMessage([&] { runTask(f.controller->setLocale(AppLocale::ja)); }).isEmpty());
        // The locale is written before the switch is tried, so a failed switch has to restore the
        // earlier key as well as leave the current language alone.
        QCOMPARE(f.prefs->getString("locale"), std::optional<QString>("it"));
        QCOMPARE(f.registry->currentLocale(), AppLocale::it);
        QCOMPARE(f.notifier->current().locale, std::optional<AppLocale>(AppLocale::it));
        QVERIFY(f.published.isEmpty());
    }

    // Every setter against a store whose folder cannot be written.
    void anUnwritableStoreChangesNothing_data()
    {
        // Each name must match a key of the table in the test below. A new setter belongs in both
        // places.
        QTest::addColumn<QString>("setter");
        for (const char *name : {"autostart", "hotkey", "bottomBar", "topBar", "edge", "slide", "side", "theme",
                                 "expand", "newOnTop", "inputs", "color", "resetColor", "locale"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void anUnwritableStoreChangesNothing()
    {
        QFETCH(QString, setter);
        // Made here and not taken from the fixture, because the path must exist before the fixture
        // is constructed; being declared first, it is also removed last.
        QTemporaryDir dir;
        Fixture f(Fixture::unwritablePath(dir));
        f.effects->snapshot = [] { return QString(); };
        SettingsController &c = *f.controller;
        const SettingsState before = f.notifier->current();
        const AppLocale localeBefore = f.registry->currentLocale();
        // The arguments differ from the starting state where a setter would ignore a repeated
        // value: the side, for example, is set to left because right is the default. The hotkey
        // gets a caller, so registration would be reached if the failed write did not end the
        // call.
        const QHash<QString, std::function<void()>> run{
            {"autostart", [&] { runTask(c.setAutostart(false)); }},
            {"hotkey", [&] { runTask(c.setShowHideHotkey(R"({"usageCode":458756,"modifiers":["alt"]})", &c)); }},
            {"bottomBar", [&] { runTask(c.setHideBottomBarOnScroll(false)); }},
            {"topBar", [&] { runTask(c.setHideTopBarOnScroll(true)); }},
            {"edge", [&] { runTask(c.setEdgeTrigger(true)); }},
            {"slide", [&] { runTask(c.setSlideAnimation(false)); }},
            {"side", [&] { runTask(c.setWindowOnRight(false)); }},
            {"theme", [&] { runTask(c.setThemeMode(ThemeMode::dark)); }},
            {"expand", [&] { runTask(c.setExpandDef(false)); }},
            {"newOnTop", [&] { runTask(c.setNewOnTop(false)); }},
            {"inputs", [&] { runTask(c.setRememberInputs(false)); }},
            {"color", [&] { runTask(c.setPrimaryColor(0xFFE91E63)); }},
            {"resetColor", [&] { runTask(c.resetPrimaryColor()); }},
            {"locale", [&] { runTask(c.chooseLanguage(AppLocale::ko)); }},
        };
        QVERIFY(!thrownMessage(run.value(setter)).isEmpty());
        QCOMPARE(f.notifier->current(), before);
        QVERIFY(f.published.isEmpty());
        QVERIFY(f.effects->calls.isEmpty());
        QCOMPARE(f.registry->currentLocale(), localeBefore);
        // The preferences object must not keep the refused value in memory either, or later reads
        // would return something that never reached the disk.
        QVERIFY(f.prefs->keys().isEmpty());
    }
};

// Creates an application object without a graphical interface. Its event loop is enough for the
// delayed theme effect, and no display is needed.
QTEST_GUILESS_MAIN(TestSettingsController)
#include "tst_settingscontroller.moc"
