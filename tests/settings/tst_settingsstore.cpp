/*
 * Checks how stored preferences turn into a settings record and how a changed setting gets back
 * into the store. Most methods put raw values into a PreferencesService and read them through
 * loadSettingsState or a reader for one setting; a value that cannot be used has to give the
 * default. The last two drive SettingsNotifier, which writes first and publishes afterwards, so a
 * failed write leaves the current record alone. The methods build their own stores and do not
 * depend on their order.
 */
#include "settings/aienginenames.h"
#include "core/preferencesservice.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>

class TestSettingsStore final : public QObject {
    Q_OBJECT

private slots:
    void aFreshStoreGivesTheDefaults()
    {
        // The braces matter: with round brackets, PreferencesService prefs(QString()) would
        // declare a function instead of creating a store.
        PreferencesService prefs{QString()};
        const SettingsState s = loadSettingsState(prefs, AppLocale::en);
        QCOMPARE(s.themeMode, ThemeMode::system);
        QCOMPARE(s.primaryColor, std::optional<quint32>());
        QCOMPARE(s.locale, std::optional<AppLocale>());
        QVERIFY(s.autostart);
        QVERIFY(!s.keepOnTop);
        QVERIFY(s.windowOnRight);
        QVERIFY(!s.edgeTrigger);
        QVERIFY(s.slideAnimation);
        // The hot key is compared as text, so the order of its JSON keys and the absence of spaces
        // are part of the default.
        QCOMPARE(s.showHideHotkey, QStringLiteral("{\"usageCode\":458771,\"modifiers\":[\"control\",\"shift\"]}"));
        QVERIFY(s.newOnTop);
        QVERIFY(s.expandDef);
        QVERIFY(s.rememberInputs);
        QVERIFY(!s.hideTopBarOnScroll);
        QVERIFY(s.hideBottomBarOnScroll);
        QCOMPARE(s.aiEngines, QStringList({"ChatGPT", "Perplexity"}));
    }

    void windowSideDefault_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<bool>("onRight");
        QTest::newRow("en") << AppLocale::en << true;
        QTest::newRow("ar") << AppLocale::ar << false;
        QTest::newRow("de") << AppLocale::de << true;
        QTest::newRow("zh-Hant") << AppLocale::zhHant << true;
    }
    void windowSideDefault()
    {
        QFETCH(AppLocale, locale);
        QFETCH(bool, onRight);
        PreferencesService prefs{QString()};
        QCOMPARE(readWindowOnRight(prefs, locale), onRight);
        // Storing the opposite of the default shows that the key wins over the locale. For ar the
        // default is false, so true is stored and true must come back.
        prefs.setBool("window_side", !onRight);
        QCOMPARE(readWindowOnRight(prefs, locale), !onRight);
    }

    void themeMode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << "dark" << ThemeMode::dark;
        QTest::newRow("light") << "light" << ThemeMode::light;
        QTest::newRow("system") << "system" << ThemeMode::system;
        // Names are matched exactly, case included; an unknown one falls back to system rather
        // than failing.
        QTest::newRow("Dark is unknown") << "Dark" << ThemeMode::system;
        QTest::newRow("empty") << "" << ThemeMode::system;
    }
    void themeMode()
    {
        QFETCH(QString, stored);
        QFETCH(ThemeMode, mode);
        PreferencesService prefs{QString()};
        prefs.setString("theme_mode", stored);
        QCOMPARE(readThemeMode(prefs), mode);
    }

    void locale_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<AppLocale>>("locale");
        QTest::newRow("zh-Hant") << "zh-Hant" << std::optional<AppLocale>(AppLocale::zhHant);
        QTest::newRow("pt") << "pt" << std::optional<AppLocale>(AppLocale::pt);
        // A tag that fits no locale exactly gives no locale at all, not the nearest match, so the
        // app then follows the device.
        QTest::newRow("zh alone") << "zh" << std::optional<AppLocale>();
        QTest::newRow("enum name is not a tag") << "zhHans" << std::optional<AppLocale>();
        QTest::newRow("other case") << "EN" << std::optional<AppLocale>();
    }
    void locale()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<AppLocale>, locale);
        PreferencesService prefs{QString()};
        prefs.setString("locale", stored);
        QCOMPARE(readLocale(prefs), locale);
    }

    void primaryColorKeepsItsAlpha()
    {
        PreferencesService prefs{QString()};
        // The top byte is the alpha. 0x80FF0000 is 2164195328, beyond a signed 32-bit integer, so
        // a narrower read on the way would turn it negative or cut it.
        prefs.setInt("primary_color", 0x80FF0000);
        QCOMPARE(readPrimaryColor(prefs), std::optional<quint32>(0x80FF0000u));
        prefs.setInt("primary_color", 0xFF0097A7);
        QCOMPARE(loadSettingsState(prefs, AppLocale::en).primaryColor, std::optional<quint32>(0xFF0097A7u));
    }

    void aiEngines_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("engines");
        // An empty list is a choice and differs from an absent key, which gives ChatGPT and
        // Perplexity.
        QTest::newRow("empty stays empty") << QStringList() << QStringList();
        // Traced: Claude is kept, chatgpt fails on its case, the second Claude is a repeat, Bard
        // is not known, Grok is kept. The first occurrence decides the place.
        QTest::newRow("unknown and repeats dropped")
            << QStringList{"Claude", "chatgpt", "Claude", "Bard", "Grok"} << QStringList{"Claude", "Grok"};
        QTest::newRow("order kept") << QStringList{"Copilot", "Gemini"} << QStringList{"Copilot", "Gemini"};
    }
    void aiEngines()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, engines);
        PreferencesService prefs{QString()};
        prefs.setStringList("ai_engines", stored);
        QCOMPARE(loadAiEngines(prefs), engines);
    }

    // A key written with another type reads as absent.
    void aValueOfAnotherTypeGivesTheDefault()
    {
        PreferencesService prefs{QString()};
        // Both values would switch the setting off if they were converted. Both defaults are on,
        // so true shows that no conversion took place.
        prefs.setString("autostart", "false");
        prefs.setInt("new_on_top", 0);
        const SettingsState s = loadSettingsState(prefs, AppLocale::en);
        QVERIFY(s.autostart);
        QVERIFY(s.newOnTop);
    }

    // Each row of the switches' table: its key is its own, a stored value is
    // read back into its member, and a bare record starts at the row's default,
    // as a fresh store reads it.
    void everySwitchReadsItsOwnKey()
    {
        QSet<QString> keys;
        QSet<QString> fields;
        const SettingsState fresh = loadSettingsState(PreferencesService{QString()}, AppLocale::en);
        for (const SwitchSetting &row : kSwitchSettings) {
            // Checked before the row's own names are added, so a copied key or field fails at the
            // row that repeats it.
            QVERIFY2(!keys.contains(row.key) && !fields.contains(QLatin1String(row.field)), row.field);
            keys << row.key;
            fields << QLatin1String(row.field);
            // row.member is a pointer to a member of SettingsState, so one loop can read the field
            // that belongs to the row's key from whichever record it is given.
            QVERIFY2(SettingsState{}.*row.member == row.fallback, row.field);
            QVERIFY2(fresh.*row.member == row.fallback, row.field);
            PreferencesService prefs{QString()};
            // The opposite of the fallback is stored, since storing the fallback itself would pass
            // even if the key were never read.
            prefs.setBool(row.key, !row.fallback);
            const SettingsState s = loadSettingsState(prefs, AppLocale::en);
            QVERIFY2(s.*row.member == !row.fallback, row.field);
            // The other switches keep their defaults.
            for (const SwitchSetting &other : kSwitchSettings) {
                // Catches a key that is wired to a second member as well: apart from the row's own
                // member, the record must equal a fresh one.
                if (other.member != row.member)
                    QVERIFY2(s.*other.member == fresh.*other.member, other.field);
            }
        }
        QCOMPARE(keys.size(), int(std::size(kSwitchSettings)));
    }

    void aChangeWritesThenPublishesOnce()
    {
        PreferencesService prefs{QString()};
        SettingsNotifier notifier(prefs, AppLocale::en);
        QSignalSpy spy(&notifier, &SettingsSource::settingsChanged);
        SettingsState next = notifier.current();
        next.keepOnTop = true;
        // The caller passes the key, the value and the finished record; the three have to describe
        // the same change, as the value is stored and the record is published.
        notifier.changeSetting("keep_on_top", true, next);
        QCOMPARE(prefs.getBool("keep_on_top"), std::optional<bool>(true));
        QCOMPARE(spy.count(), 1);
        // The signal carries the old record first and the new one second.
        QVERIFY(!spy.at(0).at(0).value<SettingsState>().keepOnTop);
        QVERIFY(spy.at(0).at(1).value<SettingsState>().keepOnTop);
        notifier.publishSettings(next); // equal: nothing announced
        QCOMPARE(spy.count(), 1);
    }

    void aFailedWritePublishesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        PreferencesService prefs(path);
        SettingsNotifier notifier(prefs, AppLocale::en);
        QSignalSpy spy(&notifier, &SettingsSource::settingsChanged);
        // Done after the store and the notifier exist, so that they start normally and just the
        // later write fails.
        QDir().mkpath(path); // the file's place is taken by a folder
        SettingsState next = notifier.current();
        next.edgeTrigger = true;
        // A failed write is reported by an exception, so callers have to catch it; the record and
        // its listeners stay untouched.
        QVERIFY(!thrownMessage([&] { notifier.changeSetting("edge_trigger", true, next); }).isEmpty());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!notifier.current().edgeTrigger);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
