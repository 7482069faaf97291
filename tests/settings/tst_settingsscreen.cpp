// The settings screen inside the running app root, offscreen: rows store and
// show settings, a store that cannot be written says so, the language switch
// re-translates what is open, the dialogs apply their choices, and deleting
// the local data empties the library.
#include "appfixture.h"
#include "core/busycounter.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "settings/screens/settingsscreenstate.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"

#include <QDir>
#include <QSignalSpy>

// The test methods share one running app, one preferences store and one library, so their order
// matters. The first method expects the hot key Ctrl+Shift+P, which the hot key dialog test later
// replaces. The export file names contain (en), so the language test has to go back to the
// device's language. The last method counts one prompt because the deletion before it emptied the
// library. A method that changes stored state has to put it back or come after those that rely on
// it.
class TestSettingsScreen final : public QObject, AppFixture {
    Q_OBJECT
    SettingsScreenState *m_state = nullptr;

    // The store has a folder of its own below m_dir, so that a test can move it away without
    // disturbing the files other tests write there.
    QString prefsFolder() const { return m_dir.filePath("prefs"); }
    // Searches the whole window: dialogs live in the overlay, not under the app root.
    QQuickItem *item(const QString &name) { return testsupport::findVisibleItem(m_view->contentItem(), name); }
    // Invokes clicked by name rather than sending a mouse event, so no position has to be worked
    // out. A missing item fails the test, but QVERIFY returns from this helper alone: the calling
    // method goes on with its next line.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
    }
    // An item that is not there gives a null string instead of a crash, so QTRY_COMPARE can poll a
    // text before its item has appeared.
    QString text(const QString &name) { return item(name) ? item(name)->property("text").toString() : QString(); }

private slots:
    void initTestCase()
    {
        testsupport::skipPlatformStartupTasks();
        QVERIFY(QDir().mkpath(prefsFolder()));
        openStore(QColor(), QDir(prefsFolder()).filePath("prefs.json"));
        QVERIFY(showRoot({480, 900}));
        HomeScreenState *home = homeState();
        QVERIFY(home);
        home->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("settingsScreen"));
        // The state object is taken from the live QML item, so the tests drive the same object the
        // screen is bound to. The pointer is borrowed and must not be used once the view is gone.
        m_state = item("settingsScreen")->property("screenState").value<SettingsScreenState *>();
        QVERIFY(m_state);
    }
    void cleanupTestCase()
    {
        // The view goes before the container, so that its items do not outlive the objects the
        // container holds.
        m_view.reset();
        m_container.reset();
    }
    void cleanup()
    {
        // Runs after every test method and data row. A message left showing would satisfy the next
        // wait for shown() at once, and a page left open would break the check for depth 0.
        MessageBars::instance()->hideCurrent();
        while (Navigator::instance()->depth() > 0)
            Navigator::instance()->popPage();
    }

    void rowsShowAndStoreTheSettings()
    {
        QCOMPARE(item("rememberInputsSwitch")->property("checked").toBool(), true);
        click("rememberInputs");
        // The stored value is awaited first and the switch after it: the click has to reach the
        // store, and the row has to follow what was stored.
        QTRY_COMPARE(m_prefs->getBool("remember_inputs"), std::optional<bool>(false));
        QTRY_COMPARE(item("rememberInputsSwitch")->property("checked").toBool(), false);
        // The theme row cycles light, system, dark.
        click("themeLight");
        QTRY_COMPARE(m_prefs->getString("theme_mode"), std::optional<QString>("light"));
        // The click on themeLight gave a known start, so three presses of the tile trace one full
        // round: light to system, system to dark, dark to light.
        click("themeTile");
        QTRY_COMPARE(m_prefs->getString("theme_mode"), std::optional<QString>("system"));
        click("themeTile");
        QTRY_COMPARE(m_prefs->getString("theme_mode"), std::optional<QString>("dark"));
        click("themeTile");
        QTRY_COMPARE(m_prefs->getString("theme_mode"), std::optional<QString>("light"));
        // The desktop rows are here, with the hot key as caps.
        QVERIFY(item("hotkeysSection"));
        QCOMPARE(item("hotkeyCaps")->property("caps").toStringList(), QStringList({"Ctrl", "Shift", "P"}));
        QVERIFY(!text("versionLabel").isEmpty());
        // Without a stored colour the swatch shows the fallback teal.
        QCOMPARE(m_state->appearance()->accentScheme(), QString("dynamic"));
        QCOMPARE(item("accentSwatch")->property("color").value<QColor>(), QColor(0xFF0097A7));
    }

    // Backup & Restore: export first, then import, then the deletion.
    void theBackupCardListsExportImportThenDelete()
    {
        const QQuickItem *exporting = item("exportData");
        const QQuickItem *importing = item("importData");
        const QQuickItem *deleting = item("deleteAllData");
        QVERIFY(exporting && importing && deleting);
        // The rows may have different parents, so their own y values cannot be compared. Mapping
        // each origin to the scene gives one scale, on which a smaller y is higher up.
        QVERIFY(exporting->mapToScene({0, 0}).y() < importing->mapToScene({0, 0}).y());
        QVERIFY(importing->mapToScene({0, 0}).y() < deleting->mapToScene({0, 0}).y());
    }

    void anUnwritableStoreChangesNothingAndSaysSo()
    {
        // The key may not have been stored yet; the row's default is on, so an absent key counts
        // as true.
        const bool before = m_prefs->getBool("new_on_top").value_or(true);
        // The store's folder gives way to a plain file: every write fails.
        const QString aside = m_dir.filePath("prefs-aside");
        QVERIFY(QDir().rename(prefsFolder(), aside));
        QFile blocker(prefsFolder());
        // Opening for writing creates the empty file. With a file where the folder was,
        // prefs/prefs.json cannot be created, and this holds even for a user whom permission bits
        // would not stop.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        click("newOnTop");
        // The message marks the end of the failed attempt. Checking the switch before it appears
        // could pass simply because nothing had happened yet.
        QTRY_VERIFY(MessageBars::instance()->shown());
        QCOMPARE(MessageBars::instance()->text(), currentTranslations().settings().saveFailed());
        QCOMPARE(item("newOnTopSwitch")->property("checked").toBool(), before);
        QCOMPARE(m_state->switches()->newOnTop(), before);
        // The file has to go first, because QDir::rename does not replace an existing target.
        // Later methods write to the store and need its folder back.
        QVERIFY(QFile::remove(prefsFolder()));
        QVERIFY(QDir().rename(aside, prefsFolder()));
    }

    void theLanguageSwitchRetranslatesOpenScreens()
    {
        QCOMPARE(text("homeTabTitle"), QString("Settings"));
        click("languageTile");
        QTRY_VERIFY(item("language_system"));
        // Each language is listed under its own name once the texts are loaded.
        QTRY_COMPARE(text("language_de"), QString("Deutsch"));
        QCOMPARE(text("language_zh-Hant"), QString("繁體中文"));
        click("language_de");
        QTRY_COMPARE(TranslationRegistry::instance().currentLocale(), AppLocale::de);
        // Compared without waiting: by the time the registry reports German, the choice must
        // already be stored.
        QCOMPARE(m_prefs->getString("locale"), std::optional<QString>("de"));
        QTRY_COMPARE(text("homeTabTitle"), QString("Einstellungen"));
        QTRY_VERIFY(!item("language_system"));
        QCOMPARE(m_state->language()->languageName(), QString("Deutsch"));
        // Back to the device's language: the key goes.
        m_state->language()->chooseLanguage(QString());
        // The device's language is stored as an absent key, not as the tag of the language it
        // currently resolves to.
        QTRY_VERIFY(!m_prefs->containsKey("locale"));
        QTRY_COMPARE(m_state->language()->languageName(), currentTranslations().settings().systemDefault());
    }

    void theLanguageFileIsSavedWhereChosen()
    {
        QCOMPARE(m_state->language()->languageFileName(), QString("Brindlewick Data Export (en).json"));
        const QString target = m_dir.filePath("texts.json");
        QVERIFY(m_state->language()->savePackagedLocaleFile(QUrl::fromLocalFile(target)));
        // The bound is just low enough to hold for a real file of texts while ruling out an empty
        // or truncated one; the exact size changes with the texts.
        QVERIFY(QFileInfo(target).size() > 1000);
        // texts.json is a plain file by now, so a path below it cannot be created. The save must
        // return false and also tell the user through the message bar.
        QVERIFY(!m_state->language()->savePackagedLocaleFile(QUrl::fromLocalFile(target + "/below.json")));
        QTRY_VERIFY(MessageBars::instance()->shown());
    }

    // The save dialog is an outside window where the desktop has a dialog service: the busy
    // counter is up until it is answered, also when it is cancelled.
    void theLanguageFileIsAskedForUnderTheBusyCounter()
    {
        m_state->language()->openLanguageDialog();
        QTRY_VERIFY(item("exportLanguageFile"));
        QSignalSpy asked(m_state->language(), &SettingsLanguage::languageFileRequested);
        QSignalSpy finished(m_state->language(), &SettingsLanguage::languageFileFinished);
        click("exportLanguageFile");
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QString("Brindlewick Data Export (en).json"));
        // No waiting here: the counter must already be up when the request is announced, since the
        // dialog may open straight away.
        QCOMPARE(BusyCounter::instance().count(), 1);
        const QString target = m_dir.filePath("chosen.json");
        // The test takes the place of the file dialog. The request came from language(), yet the
        // answer goes in through libraryData(), which handles file dialog answers for both.
        m_state->libraryData()->answerFileDialog(QUrl::fromLocalFile(target));
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(QFileInfo(target).size() > 1000);
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
        click("exportLanguageFile");
        QTRY_COMPARE(asked.count(), 2);
        // An empty URL is the answer of a cancelled dialog. The finished signal still has to come,
        // otherwise the counter would stay at 1.
        m_state->libraryData()->answerFileDialog(QUrl());
        QTRY_COMPARE(finished.count(), 2);
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
        click("languageDialogCancel");
        QTRY_VERIFY(!item("languageDialog"));
    }

    void theOutsideLinksRaiseTheBusyCounter_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::newRow("send feedback") << "sendFeedback";
        QTest::newRow("homepage") << "homepage";
    }
    void theOutsideLinksRaiseTheBusyCounter()
    {
        // The spy is connected before the click because the counter may rise and fall again
        // between two polls. The recorded first signal still shows that it reached 1.
        QSignalSpy counts(&BusyCounter::instance(), &BusyCounter::countChanged);
        QFETCH(QString, tile);
        click(tile);
        QTRY_VERIFY(counts.count() >= 1);
        QCOMPARE(counts.at(0).at(0).toInt(), 1);
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
    }

    void theAccentDialogAppliesAtOnceAndCancelRestores()
    {
        // The starting point matters: with no colour stored, cancelling has to end with the key
        // absent again.
        QVERIFY(!m_prefs->containsKey("primary_color"));
        click("accentTile");
        QTRY_VERIFY(item("accentPicker"));
        QQuickItem *red = item("swatch_0");
        QVERIFY(red);
        // The swatch is pressed with a real mouse event, which needs a window that is on show, so
        // the exposure is awaited first.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, red->mapToScene({16, 16}).toPoint());
        // The colour is stored as a positive 64-bit number: 0xFFF44336 is 4294198070, more than a
        // signed 32-bit integer can hold.
        QTRY_COMPARE(m_prefs->getInt("primary_color"), std::optional<qint64>(0xFFF44336));
        QCOMPARE(m_state->appearance()->accentScheme(), QString("custom"));
        // "Dynamic color" removes the choice; pressing it again chooses the default teal.
        click("dynamicColor");
        QTRY_VERIFY(!m_prefs->containsKey("primary_color"));
        click("dynamicColor");
        QTRY_COMPARE(m_prefs->getInt("primary_color"), std::optional<qint64>(0xFF0097A7));
        // The same teal has two meanings: stored under the key the scheme is "default", while with
        // no key it is "dynamic" and the teal is just the fallback.
        QCOMPARE(m_state->appearance()->accentScheme(), QString("default"));
        click("accentCancel");
        // Cancel goes back to the state from when the dialog opened, not to the previous press.
        // Here red, no colour and teal have been applied in between.
        QTRY_VERIFY(!m_prefs->containsKey("primary_color"));
        QTRY_VERIFY(!item("accentPicker"));
    }

    void theTemplateColourDialogUsesTheSamePicker()
    {
        PageRequest *request = Dialogs::instance()->open("TemplateColorDialog.qml", {{"withAlpha", true}});
        QVariant result;
        // The result is fetched when the request finishes. Until then the variant stays invalid,
        // which is what the wait after the OK click relies on.
        connect(request, &PageRequest::finished, this, [&] { result = request->result(); });
        QTRY_VERIFY(item("templateColorPicker"));
        // Nothing given: the picker starts at opaque red, the code with its opacity.
        QCOMPARE(text("colorCode"), QString("FFF44336"));
        QQuickItem *blue = item("swatch_5");
        QVERIFY(blue);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, blue->mapToScene({16, 16}).toPoint());
        QTRY_COMPARE(text("colorCode"), QString("FF2196F3"));
        click("colorOk");
        QTRY_VERIFY(result.isValid());
        // rgba() puts the alpha in the top byte, so this comparison covers the opacity as well:
        // FF, then 2196F3.
        QCOMPARE(result.value<QColor>().rgba(), 0xFF2196F3u);
    }

    void theHotkeyDialogRecordsACombination()
    {
        m_state->desktop()->editHotkey(QStringLiteral("Show Brindlewick"));
        QTRY_VERIFY(item("hotkeyRecorderField"));
        item("hotkeyRecorderField")->forceActiveFocus();
        // The key press is sent to the window, which hands it to the item with active focus. Sent
        // too early, it would miss the recorder.
        QTRY_VERIFY(item("hotkeyRecorderField")->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        click("hotkeyDialogOk");
        QTRY_VERIFY(!item("hotkeyRecorderField"));
        // Qt's modifier flags carry no order, so the stored text has to fix one: alt comes before
        // control, although Control is named first in the key press.
        QTRY_COMPARE(m_prefs->getString("show_hide_hotkey"),
                     std::optional<QString>(R"({"usageCode":458766,"modifiers":["alt","control"]})"));
        const QStringList caps = item("hotkeyCaps")->property("caps").toStringList();
        QCOMPARE(caps.size(), 3);
        QCOMPARE(caps.last(), QString("K"));
    }

    void aboutPicksTheIconForThePixelRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("icon");
        // A ratio between two sizes takes the larger icon, so the picture is scaled down and not
        // up: 1.5 gives 512 and 2.5 gives 1024.
        QTest::newRow("1") << 1.0 << "qrc:/img/app_icon-256.png";
        QTest::newRow("1.5") << 1.5 << "qrc:/img/app_icon-512.png";
        QTest::newRow("2") << 2.0 << "qrc:/img/app_icon-512.png";
        QTest::newRow("2.5") << 2.5 << "qrc:/img/app_icon-1024.png";
        QTest::newRow("3") << 3.0 << "qrc:/img/app_icon-1024.png";
    }
    void aboutPicksTheIconForThePixelRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(QString, icon);
        QCOMPARE(SettingsScreenState::aboutIconFor(ratio), icon);
        // The ratio is passed in, so the rows test several densities whatever screen the test runs
        // on. The tile's own use of the window's ratio is tested in theAboutTileOpensTheAboutPage.
        m_state->openAboutPage(ratio);
        QTRY_VERIFY(item("aboutPage"));
        QCOMPARE(item("aboutLogo")->property("source").toUrl(), QUrl(icon));
        QTRY_COMPARE(item("aboutLogo")->property("status").toInt(), 1); // Image.Ready
        QVERIFY(text("aboutVersion").contains(m_state->versionText()));
        QVERIFY(text("aboutCopyright").contains(QString::number(QDate::currentDate().year())));
        Navigator::instance()->popPage();
        // The next row opens the same page, so this one must be gone first or its old logo could
        // be found instead.
        QTRY_VERIFY(!item("aboutPage"));
    }

    void theAboutTileOpensTheAboutPage()
    {
        click("aboutTile");
        QTRY_VERIFY(item("aboutPage"));
        QCOMPARE(item("aboutLogo")->property("source").toUrl(),
                 QUrl(SettingsScreenState::aboutIconFor(m_view->devicePixelRatio())));
        click("aboutLicenses");
        QTRY_VERIFY(item("licensesPage"));
        // The licenses page lies on top of the about page, hence two pops.
        Navigator::instance()->popPage();
        Navigator::instance()->popPage();
        QTRY_VERIFY(!item("aboutPage"));
    }

    void addSamplePromptsOpensTheSampleLibrary()
    {
        QVERIFY(m_state->samplesAvailable());
        click("addSamplePrompts");
        QTRY_VERIFY(item("sampleLibraryPage"));
        click("sampleLibraryClose");
        QTRY_VERIFY(!item("sampleLibraryPage"));
        QCOMPARE(Navigator::instance()->depth(), 0);
    }

    void deletingTheLocalDataEmptiesTheLibrary()
    {
        // This is the provider from the app's own container, so what is added here is in the
        // library that the screen's deletion acts on.
        PromptsProvider &prompts = *m_container->read(promptsProvider);
        runTask(prompts.upsertPrompts({{"p1", "p1", "Kept?", "Body", "c1", DateTime::nowUtc(), std::nullopt}}, false,
                                      false));
        QTRY_COMPARE(prompts.state().prompts.size(), 1);
        click("deleteAllData");
        QTRY_VERIFY(item("deleteDataOnly"));
        // Deleting takes two steps: the first dialog chooses what to delete, the second asks for
        // confirmation. Nothing may be removed before the second is accepted.
        click("deleteDataOnly");
        QTRY_VERIFY(item("confirmDialogOk"));
        click("confirmDialogOk");
        QTRY_COMPARE(MessageBars::instance()->text(), currentTranslations().deleteData().localDataDeleted());
        QTRY_COMPARE(prompts.state().prompts.size(), 0);
    }

    void declinedDeletionKeepsTheLibrary()
    {
        PromptsProvider &prompts = *m_container->read(promptsProvider);
        runTask(prompts.upsertPrompts({{"p2", "p2", "Kept", "Body", "c1", DateTime::nowUtc(), std::nullopt}}, false,
                                      false));
        QTRY_COMPARE(prompts.state().prompts.size(), 1);
        click("deleteAllData");
        QTRY_VERIFY(item("deleteDataOnly"));
        click("deleteDataOnly");
        QTRY_VERIFY(item("confirmDialogCancel"));
        click("confirmDialogCancel");
        // A deletion that went ahead in spite of the refusal would need time to show. Waiting for
        // busy() to end makes the count below meaningful.
        QTRY_VERIFY(!m_state->libraryData()->busy());
        QCOMPARE(prompts.state().prompts.size(), 1);
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_settingsscreen.moc"
