// Export and import as a user meets them, in the running app root,
// offscreen: the settings card's rows through the file dialog, a file
// dropped on the home screen, and plain text dropped as a new prompt; a
// refused file named with its reason in the interface language before
// anything is asked; a large file over a large library with its progress;
// and rows whose colour and icon no category can have, drawn as the
// default look.
#include "account/powersyncservice.h"
#include "appfixture.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "data/appdatabase.h"
#include "data/categoriesprovider.h"
#include "data/categorylooks.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "library/homestartuptasks.h"
#include "libraryfiles.h"
#include "root/appmain.h"
#include "settings/libraryimport.h"
#include "settings/screens/librarytransfer.h"
#include "settings/screens/settingsscreenstate.h"
#include "settings/settingscontroller.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/providers.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

// Lets a locale be stored as a typed value, which the "locale" column below and its QFETCH depend
// on.
Q_DECLARE_METATYPE(AppLocale)

namespace {

// Two live prompts in one live category, and a second category in the trash. Tests derive their
// bad files from this text by cutting it or replacing parts of it, so its exact spacing matters:
// "color": 1, with its comma must occur once, in the second category. The trashed category counts
// in the messages, hence "2 categories".
const QByteArray kLibrary = R"({"type": "brindle_wick_data", "version": 1, "categories": [
    {"id": "c1", "originId": "c1", "name": "Work", "color": 4294198070, "icon": 983627, "whenDeleted": null},
    {"id": "c2", "originId": "c2", "name": "Old", "color": 1, "icon": 983627, "whenDeleted": "2026-01-02T00:00:00Z"}],
  "prompts": [
    {"id": "p1", "originId": "p1", "title": "One", "prompt": "Body one", "categoryId": "c1", "timestamp": "2026-01-01T00:00:00Z", "whenDeleted": null},
    {"id": "p2", "originId": "p2", "title": "Two", "prompt": "Body two", "categoryId": "c1", "timestamp": "2026-01-01T00:00:01Z", "whenDeleted": null}]})";

} // namespace

// Runs against a single app root, window and database, set up once and shared by every test. Qt
// Test calls the slots in the order they are declared, and later tests build on what earlier ones
// left: the first export expects an empty library, the bad file test expects the two prompts just
// imported, and the large export expects the 20,000 prompts of the import before it. A test that
// changes the library must therefore fit the ones after it, and such a test cannot be run alone by
// name.
class TestLibraryTransferScreens final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared before the service container on purpose: members are destroyed in reverse order,
    // and the PowerSyncService in the container is built on references to the preferences and the
    // sync database.
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_syncDb;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;
    // Both state objects are read from properties of the QML screens and are not owned here. They
    // are fetched once in initTestCase and used by all later tests, also after the tab has
    // changed.
    HomeScreenState *m_home = nullptr;
    SettingsScreenState *m_settings = nullptr;

    // Gives null when no visible item has the name, so a test can wait for an item with
    // QTRY_VERIFY or check with a negation that it is not on show.
    QQuickItem *item(const QString &name) { return testsupport::findVisibleItem(m_view->contentItem(), name); }
    // Invokes the control's clicked signal by name instead of sending mouse events, so position
    // and overlap play no part. A failed check in here returns from this helper alone; the calling
    // test continues, although it is marked as failed.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
    }
    // Writes the bytes into the temporary folder, replacing a file of the same name, and returns
    // its path, or an empty string if opening or writing fails. The QFile is closed as the
    // function returns, so the contents are on disk before a caller uses the path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return path;
    }
    // Counts what the provider holds, not the rows in the database. The provider can lag behind a
    // finished import, which is why tests wait for the new number with QTRY_COMPARE.
    int promptCount() { return int(m_container->read(promptsProvider)->state().prompts.size()); }
    // The settings screen's file dialog, answered as a user would answer it.
    void answerDialog(const QUrl &choice)
    {
        // The dialog is a child object of the settings screen, so the settings tab must be on show
        // when this is called.
        QObject *dialog = item("settingsScreen")->findChild<QObject *>("jsonFileDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        // An empty URL stands for cancelling, which is how tests call answerDialog({}).
        if (choice.isEmpty()) {
            QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
            return;
        }
        // Qt 6.4's own dialog keeps its selection to itself: the choice is
        // given through the screen's seam, then the dialog closes.
        m_settings->libraryData()->answerFileDialog(choice);
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    }
    // Drags the data over the window and drops it in the middle.
    void drop(QMimeData *data)
    {
        // sendEvent returns once the window has handled the event, so the three steps run strictly
        // in turn. Enter and move have to come first, because the drop goes to the item that
        // accepted the drag. In the 480 by 900 window the point is (240, 450).
        const QPoint at(m_view->width() / 2, m_view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &move);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &dropped);
    }

    // Drops one file on the home screen's prompts tab.
    void dropFile(const QString &path)
    {
        // Earlier tests may have left another tab open, such as settings, so the tab is set before
        // each drop.
        m_home->selectHomeTab(HomeScreenState::PromptsTab);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        drop(&data);
    }
    // The message of the question on show.
    QString confirmMessage()
    {
        // More than one object can carry this name, so the visible one is looked for. With no
        // question on show the result is an empty string.
        for (QObject *dialog : m_view->rootObject()->findChildren<QObject *>("confirmDialog")) {
            if (dialog->property("visible").toBool())
                return dialog->property("message").toString();
        }
        return {};
    }
    // Searches inside the named tile or card, because the icons in different tiles and cards share
    // one object name.
    QQuickItem *iconIn(const QString &owner)
    {
        return testsupport::findVisibleItem(item(owner), QStringLiteral("categoryIcon"));
    }

private slots:
    // Order matters here: the container gets its overrides before showAppRoot reads from it, the
    // window must be exposed before items can be found as visible, and the lists must be loaded
    // before a test counts them.
    void initTestCase()
    {
        // The dialogs start in the documents folder: keep it inside the test.
        qputenv("HOME", m_dir.path().toUtf8());
        testsupport::skipPlatformStartupTasks();
        m_prefs = std::make_shared<PreferencesService>(m_dir.filePath("prefs.json"));
        m_syncDb = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        m_container = std::make_unique<ServiceContainer>();
        // These overrides put the app on the preferences file and database in the temporary
        // folder, and give it a default-constructed, invalid QColor as the accent colour.
        m_container->override(persistenceProvider, m_prefs);
        m_container->override(powerSyncServiceProvider, std::make_shared<PowerSyncService>(*m_syncDb, *m_prefs));
        m_container->override(accentColorProvider, std::make_shared<QColor>());
        m_view = std::make_unique<QQuickView>();
        showAppRoot(*m_view, *m_container);
        m_view->resize(480, 900);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_home = item("homeScreen")->property("homeState").value<HomeScreenState *>();
        QVERIFY(m_home);
        QTRY_VERIFY(m_home->promptsLoaded() && m_home->categoriesLoaded());
        // The settings screen is looked up as a visible item, so its tab is opened before its
        // state is read. This also leaves the settings tab open for the first tests, which click
        // its rows directly.
        m_home->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("settingsScreen"));
        m_settings = item("settingsScreen")->property("screenState").value<SettingsScreenState *>();
        QVERIFY(m_settings);
    }
    void cleanupTestCase()
    {
        // The window goes before the container, since its items work with services the container
        // holds.
        m_view.reset();
        m_container.reset();
    }
    // Runs after every test and every data row. Without it, a message from one row could satisfy
    // or break the next row's check of the message text, and an open page such as the category
    // editor would still cover the home screen.
    void cleanup()
    {
        MessageBars::instance()->hideCurrent();
        while (Navigator::instance()->depth() > 0)
            Navigator::instance()->popPage();
    }

    void exportWritesTheChosenFile()
    {
        // The spies are created before the click, so a signal sent during the click itself is
        // counted too.
        QSignalSpy asked(m_settings->libraryData(), &SettingsLibraryData::fileDialogRequested);
        QSignalSpy finished(m_settings->libraryData(), &SettingsLibraryData::exportFinished);
        click("exportData");
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(0).toBool(), true);
        QVERIFY(asked.first().at(1).toString().startsWith("Brindlewick Data Export_"));
        // The user picks an existing file, which the export replaces.
        const QString path = file("export.json", "old");
        answerDialog(QUrl::fromLocalFile(path));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(MessageBars::instance()->text(), QString("Exported 0 prompts and 0 categories"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The file held the text "old", which is not JSON, so finding the type member here proves
        // that the contents were replaced and not appended to or left alone.
        QCOMPARE(QJsonDocument::fromJson(out.readAll()).object().value("type").toString(),
                 QString("brindle_wick_data"));
    }

    // Where the desktop has no file chooser, Qt's own dialog shows the
    // suggested name from its start, and its selected text is readable, in
    // both themes. Where the portal offers one (a run of its own with a
    // portal on a session bus), that chooser opens instead of Qt's dialog.
    void theExportDialogShowsTheNameReadably_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theExportDialogShowsTheNameReadably()
    {
        QFETCH(bool, dark);
        // Set by the run that has a portal on its session bus. It selects which of the two
        // choosers the test expects.
        const bool portal = qEnvironmentVariableIsSet("BW_PORTAL_CHOOSER");
        auto *controller = m_container->read(settingsControllerProvider).get();
        runTask(controller->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
        QSignalSpy finished(m_settings->libraryData(), &SettingsLibraryData::exportFinished);
        click("exportData");
        QObject *dialog = item("settingsScreen")->findChild<QObject *>("jsonFileDialog");
        QTRY_VERIFY(dialog->property("visible").toBool());
        if (portal) {
            // The desktop's chooser, a window of the portal's own process.
            QProcess search;
            // QTRY_VERIFY evaluates the lambda anew on each attempt, so xdotool is started again
            // until it prints a window id. Each search may take up to 5 seconds, within 15 seconds
            // for the whole wait.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    search.start("xdotool", {"search", "--onlyvisible", "--classname", "xdg-desktop-portal-gtk"});
                    search.waitForFinished(5000);
                    return !search.readAllStandardOutput().trimmed().isEmpty();
                }(),
                15000);
            // The list view belongs to Qt's own dialog, so its absence shows that the two choosers
            // are not open together.
            QVERIFY(!item("fileDialogListView"));
            // Escape cancels the portal's chooser from outside the process. The export must still
            // report its end once, and without a message, just as when Qt's own dialog is
            // cancelled.
            QProcess::execute("xdotool", {"key", "Escape"});
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
            QVERIFY(!MessageBars::instance()->shown());
            return;
        }
        QQuickItem *name = nullptr;
        // The assignment inside the check is deliberate: the field is looked up on each attempt
        // and kept for the checks below once it exists.
        QTRY_VERIFY((name = item("fileNameTextField")));
        QTRY_VERIFY(name->property("text").toString().startsWith("Brindlewick Data Export_"));
        QTest::qWait(50);
        // The first letter is inside the field, not scrolled out to the left.
        QRectF first;
        // Asks the field where the position before its first character lies, in the field's own
        // coordinates. If the text were scrolled to show its end, x would fall left of the
        // padding, often below zero. One pixel of tolerance is allowed, so with a padding of 12
        // the accepted range starts at 11 and ends at half the width.
        QVERIFY(QMetaObject::invokeMethod(name, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0)));
        const qreal leftEdge = name->property("leftPadding").toReal();
        QVERIFY2(first.x() >= leftEdge - 1 && first.x() < name->width() / 2,
                 qPrintable(QStringLiteral("first letter at %1").arg(first.x())));
        // Selected text in a pair of colours that reads (4.5:1 at least).
        const auto luminance = [](const QColor &c) {
            // Turns an sRGB channel between 0 and 1 into linear light. The weighted sum below then
            // gives 0 for black and 1 for white.
            const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
        };
        const double a = luminance(name->property("selectionColor").value<QColor>());
        const double b = luminance(name->property("selectedTextColor").value<QColor>());
        // The lighter colour goes on top, so the order of the pair does not matter. White against
        // black gives 1.05 / 0.05 = 21, and two equal colours give 1.
        const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("selected text contrast %1").arg(ratio)));
        // Pictures are saved only if this variable names a folder, one for each theme:
        // export-light.png and export-dark.png.
        if (!qEnvironmentVariableIsEmpty("BW_DIALOG_SHOTS")) {
            // All of it selected, the caret at its start: as a user sees a name to replace.
            const int length = name->property("text").toString().size();
            QVERIFY(QMetaObject::invokeMethod(name, "select", Q_ARG(int, length), Q_ARG(int, 0)));
            QTest::qWait(300);
            m_view->grabWindow().save(qEnvironmentVariable("BW_DIALOG_SHOTS") + "/export-" + QTest::currentDataTag()
                                      + ".png");
        }
        answerDialog({});
        QTRY_COMPARE(finished.size(), 1);
        // The theme belongs to the shared app, so it is put back to light for the tests that
        // follow.
        runTask(controller->setThemeMode(ThemeMode::light));
    }

    // Cancelling still sends the finished signal once for export and once for import. That signal
    // is what lets the test know the operation has ended before it checks that no message and no
    // question appeared.
    void cancelledDialogsDoNothing()
    {
        QSignalSpy finished(m_settings->libraryData(), &SettingsLibraryData::exportFinished);
        click("exportData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        answerDialog({});
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!MessageBars::instance()->shown());
        QSignalSpy imported(m_settings->libraryData(), &SettingsLibraryData::importFinished);
        click("importData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        answerDialog({});
        QTRY_COMPARE(imported.size(), 1);
        QVERIFY(!MessageBars::instance()->shown());
        QVERIFY(!item("confirmDialog"));
    }

    void importReplacesTheLibraryAfterAsking()
    {
        QSignalSpy finished(m_settings->libraryData(), &SettingsLibraryData::importFinished);
        click("importData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        answerDialog(QUrl::fromLocalFile(file("library.json", kLibrary)));
        QTRY_VERIFY(item("confirmDialogOk"));
        // The file was read first: the question says what it holds.
        QCOMPARE(confirmMessage(), QString("The file holds 2 prompts and 2 categories.\n\nImporting will replace your "
                                           "current prompts and categories. App settings will not change."));
        // The backup rows stay disabled until the import has ended.
        QVERIFY(m_settings->libraryData()->busy());
        click("confirmDialogOk");
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(MessageBars::instance()->text(), QString("Imported 2 prompts and 2 categories"));
        // The import reports its end before the provider is sure to have the new rows, so the
        // count is waited for and not compared at once.
        QTRY_COMPARE(promptCount(), 2);
        QVERIFY(!m_settings->libraryData()->busy());
    }

    void aBadFileSaysSoAndChangesNothing()
    {
        // These are the two prompts of the import test before this one.
        QTRY_COMPARE(promptCount(), 2);
        QSignalSpy finished(m_settings->libraryData(), &SettingsLibraryData::importFinished);
        click("importData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        int dialogsOpened = 0;
        // Listening to each change catches a question that opened and closed again before the
        // import ended, which a single look at the end would miss. The lambda writes to a local
        // variable by reference, so it is disconnected once the import has finished.
        const QMetaObject::Connection counting = connect(Dialogs::instance(), &Dialogs::openCountChanged, this, [&] {
            dialogsOpened += Dialogs::instance()->openCount() > 0 ? 1 : 0;
        });
        // The first 100 bytes end inside the first category, with its object and the list still
        // open, so the parser must fail.
        answerDialog(QUrl::fromLocalFile(file("broken.json", kLibrary.left(100))));
        QTRY_COMPARE(finished.size(), 1);
        disconnect(counting);
        // A file that cannot be imported is never asked about: it is named with its reason.
        QCOMPARE(dialogsOpened, 0);
        QCOMPARE(MessageBars::instance()->text(), QString("Invalid import file\nThe file is not valid JSON."));
        QCOMPARE(promptCount(), 2);
    }

    // The reason names the record and the member, in the interface language.
    void aRefusedDropSaysWhyInTheInterfaceLanguage_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QByteArray redColour = kLibrary;
        // Matches the second category alone, since the first has "color": 4294198070. The first
        // category stays valid, so the message must name category 2, counting from one.
        redColour.replace("\"color\": 1,", "\"color\": \"red\",");
        QByteArray stringPrompt = kLibrary;
        // Puts two bad records in front of the valid ones: an object without an originId and a
        // bare string. The expected message names prompt 1, the first of them.
        stringPrompt.replace("\"prompts\": [", "\"prompts\": [{\"id\": \"x\"}, \"x\", ");
        QTest::newRow("en: the second category's colour") << AppLocale::en << redColour
                                                          << "Invalid import file\nCategory 2: \"color\" is missing or "
                                                             "of the wrong type.";
        QTest::newRow("de: the second category's colour")
            << AppLocale::de << redColour
            << QStringLiteral("Ungültige Importdatei\nKategorie 2: „color“ fehlt oder hat den falschen Typ.");
        QTest::newRow("fr: the first prompt has no originId")
            << AppLocale::fr << stringPrompt
            << QStringLiteral("Fichier d’import non valide\nPrompt 1\u00A0: aucun «\u00A0originId\u00A0» utilisable.");
        // The categories list is there but the prompts list is not; one missing list is enough for
        // a refusal.
        QTest::newRow("ja: no lists") << AppLocale::ja << QByteArray(R"({"categories": []})")
                                      << QStringLiteral(
                                             "読み込みファイルが無効です\nこのファイルには「categories」または"
                                             "「prompts」のリストがありません。");
        // Empty bytes tell the test below to create a folder instead of a file.
        QTest::newRow("ar: a folder") << AppLocale::ar << QByteArray()
                                      << QStringLiteral("ملف الاستيراد غير صالح\nهذا مجلد وليس ملفًا.");
    }
    void aRefusedDropSaysWhyInTheInterfaceLanguage()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        runTask(TranslationRegistry::instance().switchLocale(locale, false));
        const int before = promptCount();
        QString path;
        if (bytes.isEmpty()) {
            // The folder's name ends in .json, so it gets past the check of the extension and is
            // refused when it comes to reading it.
            path = m_dir.filePath("folder.json");
            QVERIFY(QDir().mkpath(path));
        } else {
            path = file("refused.json", bytes);
        }
        QSignalSpy handled(m_home, &HomeScreenState::dropHandled);
        dropFile(path);
        QTRY_COMPARE(handled.size(), 1);
        // Back to English before the checks, so that a failing check, which returns at once, does
        // not leave the other tests in a foreign language. The message compared below must keep
        // the language it was shown in.
        runTask(TranslationRegistry::instance().switchLocale(AppLocale::en, false));
        QVERIFY(!item("confirmDialog"));
        QCOMPARE(MessageBars::instance()->text(), message);
        QVERIFY(MessageBars::instance()->isError());
        QCOMPARE(promptCount(), before);
    }

    void jsonDrops_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("json");
        // Letter case and trailing blanks do not matter. The next row has an empty name, so the
        // path alone has to decide.
        QTest::newRow("upper case and a blank") << "Library.JSON " << "/x/Library.JSON " << true;
        QTest::newRow("no name, a Windows path") << "" << "C:\\Users\\me\\export.json" << true;
        QTest::newRow("the extension alone") << ".json" << "" << true;
        // Four characters cannot hold the five of ".json", so this row covers a name shorter than
        // the extension.
        QTest::newRow("too short") << "json" << "" << false;
        QTest::newRow("another extension") << "export.json.txt" << "/x/export.json.txt" << false;
    }
    void jsonDrops()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, json);
        QCOMPARE(isJsonDrop(name, path), json);
    }

    void droppedFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("a text file only") << QStringList{"notes.txt"} << "Only JSON files can be imported";
        // The second name ends in upper case and must still count as a JSON file; otherwise a
        // single file would be found and imported.
        QTest::newRow("two JSON files") << QStringList{"a.json", "b.JSON"}
                                        << "Only one JSON file can be imported at a time";
        // The text file beside the single JSON file is ignored, not refused. This row comes last
        // because it replaces the library, while the rows before it check that the count has not
        // changed.
        QTest::newRow("one JSON file among others")
            << QStringList{"drop.JSON", "notes.txt"} << "Imported 1 prompt and 1 category";
    }
    void droppedFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        m_home->selectHomeTab(HomeScreenState::PromptsTab);
        // Has neither type, version nor whenDeleted, so it also shows that an import does without
        // them.
        const QByteArray one =
            R"({"categories": [{"id": "d", "originId": "d", "name": "Dropped", "color": 0, "icon": 983627}],
            "prompts": [{"id": "q", "originId": "q", "title": "Q", "prompt": "Dropped body", "categoryId": "d", "timestamp": "2026-01-01T00:00:00Z"}]})";
        QList<QUrl> urls;
        for (const QString &name : names)
            urls << QUrl::fromLocalFile(file(name, name.endsWith(".txt") ? QByteArray("plain") : one));
        const int before = promptCount();
        QSignalSpy handled(m_home, &HomeScreenState::dropHandled);
        auto *data = new QMimeData;
        data->setUrls(urls);
        drop(data);
        // The refused rows never reach a question, so waiting for one there would time out.
        if (message.startsWith("Imported")) {
            QTRY_VERIFY(item("confirmDialogOk"));
            QVERIFY(confirmMessage().startsWith("The file holds 1 prompt and 1 category.\n\n"));
            click("confirmDialogOk");
        }
        QTRY_COMPARE(handled.size(), 1);
        delete data;
        QCOMPARE(MessageBars::instance()->text(), message);
        // The drop must also end the home screen's drag-over state, whether the files were
        // imported or refused.
        QVERIFY(!m_home->isFileDragOver());
        if (message.startsWith("Imported"))
            QTRY_COMPARE(m_container->read(promptsProvider)->state().prompts.first().prompt, QString("Dropped body"));
        else
            QCOMPARE(promptCount(), before);
    }

    void droppedTextOpensANewPrompt()
    {
        m_home->selectHomeTab(HomeScreenState::PromptsTab);
        // Only a trashed category is left: a default one is made first.
        const QByteArray trashedOnly =
            R"({"categories": [{"id": "t", "originId": "t", "name": "Gone", "color": 0, "icon": 983627, "whenDeleted": "2026-01-01T00:00:00Z"}], "prompts": []})";
        QList<QUrl> urls{QUrl::fromLocalFile(file("trashed.json", trashedOnly))};
        auto *files = new QMimeData;
        files->setUrls(urls);
        drop(files);
        QTRY_VERIFY(item("confirmDialogOk"));
        click("confirmDialogOk");
        // The id is checked as well as the size, because the import of the test before also left a
        // single category; the size alone could be true before this import has arrived.
        QTRY_VERIFY(m_container->read(categoriesProvider)->state().categories.size() == 1
                    && m_container->read(categoriesProvider)->state().categories.first().id == "t");
        delete files;

        auto *blank = new QMimeData;
        // Text made of blanks alone is reported as handled but opens no page, so the navigator's
        // depth stays at 0.
        blank->setText("   \n");
        QSignalSpy handled(m_home, &HomeScreenState::dropHandled);
        drop(blank);
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(Navigator::instance()->depth(), 0);
        delete blank;

        auto *text = new QMimeData;
        text->setText("  Summarise [Text]\n");
        drop(text);
        QTRY_VERIFY(item("promptEditorPage"));
        // Blanks are looked at only to decide whether there is any text; the editor receives the
        // text unchanged, with its leading spaces and its line break.
        QCOMPARE(item("promptEditorPage")->property("initialText").toString(), QString("  Summarise [Text]\n"));
        // The trashed category stays and the default one joins it, which makes two.
        QTRY_COMPARE_WITH_TIMEOUT(m_container->read(categoriesProvider)->state().categories.size(), 2, 3000);
        // Takes a copy of the list, so both iterators below belong to the same list even if the
        // provider's state changes meanwhile.
        const QList<model::PromptCategory> now = m_container->read(categoriesProvider)->state().categories;
        const auto fresh = std::find_if(now.cbegin(), now.cend(),
                                        [](const model::PromptCategory &c) { return !c.whenDeleted; });
        QVERIFY(fresh != now.cend());
        QCOMPARE(fresh->name, QString("General"));
        QCOMPARE(fresh->color, 0xF44336);
        QCOMPARE(fresh->icon, 983627);
        delete text;
    }

    // Rows may hold any value in their colour and icon (a synced row comes
    // from anywhere): the tiles, the cards and the category editor draw
    // what a category can be, the default look for the rest.
    void outOfRangeLooksDrawTheDefault_data()
    {
        // Colour and icon are SQL literals, so a row can hold an integer, a real, a text or NULL.
        // The last two columns are the colour without alpha and the icon code that must be drawn.
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("rgb");
        QTest::addColumn<int>("code");
        const int red = int(kDefaultCategoryColor);
        const int folder = int(kDefaultCategoryIcon);
        QTest::newRow("negative") << "-1"
                                  << "-99999" << red << folder;
        // The lower 32 bits of 2^40 are all zero, so plain narrowing to 32 bits would give black.
        // Expecting the default red shows that the range is tested before the value is cut down.
        QTest::newRow("2^40") << "1099511627776"
                              << "1099511627776" << red << folder;
        QTest::newRow("2^53") << "9007199254740992"
                              << "9007199254740992" << red << folder;
        QTest::newRow("the largest integer") << "9223372036854775807"
                                             << "-9223372036854775808" << red << folder;
        QTest::newRow("a huge real") << "1e300"
                                     << "-1e300" << red << folder;
        // The synced views read a text as an integer of their own (0, black).
        QTest::newRow("texts") << "'red'"
                               << "'folder'" << 0 << folder;
        QTest::newRow("NULL") << "NULL"
                              << "NULL" << red << folder;
        // 4280391411 is 0xFF2196F3. Without its alpha byte it is 0x2196F3, a colour that can be
        // drawn, and the icon is kept as it is.
        QTest::newRow("in range, alpha dropped") << "4280391411"
                                                 << "983401" << 0x2196F3 << 983401;
    }
    void outOfRangeLooksDrawTheDefault()
    {
        QFETCH(QString, color);
        QFETCH(QString, icon);
        QFETCH(int, rgb);
        QFETCH(int, code);
        static int row = 0;
        // The counter is static and rises with each data row, because the rows inserted earlier
        // stay in the database. The ids are odd-c1 and odd-p1, then odd-c2 and odd-p2, and so on.
        const QString categoryId = QStringLiteral("odd-c%1").arg(++row);
        const QString promptId = QStringLiteral("odd-p%1").arg(row);
        const QString user = getOrCreateDeviceId(*m_prefs);
        const std::shared_ptr<db::AppDatabase> database = m_container->read(databaseProvider);
        // Written as another program would, past every check of the app.
        runTask(database->transaction([&](SqliteConnection &c) {
            // Colour and icon are placed in the statement as text, so SQLite reads each literal
            // with its own type; bound as strings they would all arrive as texts. The ids are
            // bound in the usual way.
            c.execute(QStringLiteral("INSERT INTO prompt_categories_local (id, user_id, origin_id, name, color, icon, "
                                     "created_at, updated_at, sort_order) VALUES (?, ?, ?, 'Odd', %1, %2, "
                                     "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z', -1)")
                          .arg(color, icon),
                      {categoryId, user, categoryId});
            c.execute(QStringLiteral("INSERT INTO prompt_entries_local (id, user_id, origin_id, category_id, title, "
                                     "prompt, created_at, updated_at, sort_order) VALUES (?, ?, ?, ?, 'Odd', 'Odd', "
                                     "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z', -1)"),
                      {promptId, user, promptId, categoryId});
        }));
        QTRY_VERIFY(std::any_of(m_container->read(categoriesProvider)->state().categories.cbegin(),
                                m_container->read(categoriesProvider)->state().categories.cend(),
                                [&](const model::PromptCategory &c) { return c.id == categoryId; }));
        // Adds full opacity, since comparing two QColor values includes their alpha: 0 becomes
        // opaque black, 0xFF000000.
        const QColor drawn = QColor::fromRgb(QRgb(0xFF000000u | quint32(rgb)));

        m_home->selectHomeTab(HomeScreenState::CategoriesTab);
        QTRY_VERIFY(iconIn("categoryTile_" + categoryId));
        QCOMPARE(iconIn("categoryTile_" + categoryId)->property("code").toInt(), code);
        QCOMPARE(iconIn("categoryTile_" + categoryId)->property("color").value<QColor>(), drawn);

        m_home->selectHomeTab(HomeScreenState::PromptsTab);
        QTRY_VERIFY(iconIn("promptCard_" + promptId));
        QCOMPARE(iconIn("promptCard_" + promptId)->property("code").toInt(), code);
        QCOMPARE(iconIn("promptCard_" + promptId)->property("color").value<QColor>(), drawn);

        // The editor opens with what it can show, and saves nothing else.
        m_home->actions()->openCategoryEditor(categoryId);
        // Looked up afresh each time: the page is built anew as it opens.
        const auto editorValue = [this](const char *name) {
            QQuickItem *page = item("categoryEditorPage");
            QObject *editor = page ? page->findChild<QObject *>("categoryEditorModel") : nullptr;
            return editor && editor->property("name").toString() == "Odd" ? editor->property(name).toLongLong() : -1;
        };
        QTRY_COMPARE(editorValue("color"), qint64(rgb));
        QCOMPARE(editorValue("icon"), qint64(code));
    }

    // A file of 20,000 prompts over a library of 5,000, dropped as a user
    // would: the window keeps answering while the file is read and written,
    // a notice tells how far it has come, and the new library is there whole.
    void aLargeImportShowsItsProgress()
    {
        // With no delay the progress notice is due at once, so the test does not depend on how
        // slow the machine is. The setting is shared by all imports and exports, so the usual
        // delay is restored after the run.
        setImportProgressDelay(std::chrono::milliseconds(0));
        dropFile(file("old.json", largeLibraryFile(5000, 12, LibraryFileForm::asExported, "old")));
        QTRY_VERIFY(item("confirmDialogOk"));
        click("confirmDialogOk");
        QTRY_COMPARE_WITH_TIMEOUT(promptCount(), 5000, 30000);
        // The provider can show the new prompts before the import itself has ended, and the next
        // import must not start until it has.
        QTRY_VERIFY(!importInProgress());

        QStringList progress;
        int busyShown = 0;
        const QMetaObject::Connection watching =
            connect(MessageBars::instance(), &MessageBars::currentChanged, this, [&] {
                // currentChanged also fires for ordinary messages and when a bar goes away, so
                // those are skipped. A text equal to the last one is not recorded twice.
                if (!MessageBars::instance()->shown() || !MessageBars::instance()->inProgress())
                    return;
                if (progress.isEmpty() || progress.last() != MessageBars::instance()->text())
                    progress << MessageBars::instance()->text();
                QQuickItem *busy =
                    testsupport::findVisibleItem(m_view->contentItem(), QStringLiteral("messageBarBusy"));
                busyShown += busy && busy->isVisible() ? 1 : 0;
            });
        int turns = 0;
        QTimer tick;
        // A timer with interval 0 fires on every turn of the event loop. Counting its ticks while
        // an import runs shows whether the window could still respond.
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] { turns += importInProgress() ? 1 : 0; });
        tick.start();
        dropFile(file("new.json", largeLibraryFile(20000)));
        QTRY_VERIFY_WITH_TIMEOUT(item("confirmDialogOk"), 30000);
        QCOMPARE(confirmMessage().section(u'\n', 0, 0), QString("The file holds 20000 prompts and 12 categories."));
        // Splits the count in two: the ticks so far belong to reading and checking, later ones to
        // writing. Each phase has to show turns of its own, so a freeze in one is not hidden by
        // the other.
        const int turnsWhileChecking = turns;
        click("confirmDialogOk");
        QTRY_VERIFY_WITH_TIMEOUT(!importInProgress(), 60000);
        disconnect(watching);
        setImportProgressDelay(kImportProgressDelay);

        QVERIFY2(turnsWhileChecking > 0, "the window stood still while the file was checked");
        QVERIFY2(turns > turnsWhileChecking, "the window stood still while the library was written");
        // Either notice is enough for the first phase, because how long reading and checking take
        // depends on the machine.
        QVERIFY2(!progress.filter(QRegularExpression("^(Reading the import file|Checking \\d+ of 20000 prompts)…$"))
                      .isEmpty(),
                 qPrintable(progress.join(" | ")));
        QVERIFY2(!progress.filter(QRegularExpression("^Importing \\d+ of 20000 prompts…$")).isEmpty(),
                 qPrintable(progress.join(" | ")));
        QVERIFY(busyShown > 0);
        QCOMPARE(MessageBars::instance()->text(), QString("Imported 20000 prompts and 12 categories"));
        QVERIFY(!MessageBars::instance()->inProgress());
        QTRY_COMPARE_WITH_TIMEOUT(promptCount(), 20000, 30000);
        const QList<model::PromptEntry> &now = m_container->read(promptsProvider)->state().prompts;
        // The first library's prompts were made with the prefix "old", so finding no such originId
        // shows that the library was replaced and not merged.
        QVERIFY(std::none_of(now.cbegin(), now.cend(),
                             [](const model::PromptEntry &p) { return p.originId.startsWith("old-"); }));
    }

    // The 20,000 prompts of the import above, exported as a user would: the
    // file is built and written while the window keeps answering, a notice
    // tells how far it has come, and the file holds every prompt.
    void aLargeExportShowsItsProgress()
    {
        // Relies on the import test just before this one, and fails here at once if that did not
        // leave its 20,000 prompts.
        QCOMPARE(promptCount(), 20000);
        setImportProgressDelay(std::chrono::milliseconds(0));
        m_home->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("exportData"));
        QStringList progress;
        const QMetaObject::Connection watching =
            connect(MessageBars::instance(), &MessageBars::currentChanged, this, [&] {
                if (!MessageBars::instance()->shown() || !MessageBars::instance()->inProgress())
                    return;
                if (progress.isEmpty() || progress.last() != MessageBars::instance()->text())
                    progress << MessageBars::instance()->text();
            });
        QSignalSpy asked(m_settings->libraryData(), &SettingsLibraryData::fileDialogRequested);
        QSignalSpy finished(m_settings->libraryData(), &SettingsLibraryData::exportFinished);
        click("exportData");
        QTRY_COMPARE(asked.size(), 1);
        int turns = 0;
        QTimer tick;
        tick.setInterval(0);
        // Counts turns of the event loop until the export reports its end.
        connect(&tick, &QTimer::timeout, this, [&] { turns += finished.isEmpty() ? 1 : 0; });
        tick.start();
        const QString path = m_dir.filePath("large-export.json");
        answerDialog(QUrl::fromLocalFile(path));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        tick.stop();
        disconnect(watching);
        setImportProgressDelay(kImportProgressDelay);

        QVERIFY2(turns > 0, "the window stood still while the file was built and written");
        QVERIFY2(!progress.filter(QRegularExpression("^Exporting \\d+ of 20000 prompts…$")).isEmpty(),
                 qPrintable(progress.join(" | ")));
        QCOMPARE(MessageBars::instance()->text(), QString("Exported 20000 prompts and 12 categories"));
        QVERIFY(!MessageBars::instance()->inProgress());
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Parsing the whole file also shows that it is complete: cut-off JSON would give an empty
        // document and a size of 0.
        QCOMPARE(QJsonDocument::fromJson(out.readAll()).object().value("prompts").toArray().size(), 20000);
    }
};

QTEST_MAIN(TestLibraryTransferScreens)
#include "tst_librarytransferscreens.moc"
