// Export and import as a user meets them, in the running app root,
// offscreen: the settings card's rows through the file dialog, a file
// dropped on the home screen, and plain text dropped as a new prompt.
#include "account/powersyncservice.h"
#include "appfixture.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "library/homestartuptasks.h"
#include "root/appmain.h"
#include "settings/librarytransfer.h"
#include "settings/settingscontroller.h"
#include "settings/settingsscreenstate.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/providers.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

namespace {

const QByteArray kLibrary = R"({"type": "brindle_wick_data", "version": 1, "categories": [
    {"id": "c1", "originId": "c1", "name": "Work", "color": 4294198070, "icon": 983627, "whenDeleted": null},
    {"id": "c2", "originId": "c2", "name": "Old", "color": 1, "icon": 983627, "whenDeleted": "2026-01-02T00:00:00Z"}],
  "prompts": [
    {"id": "p1", "originId": "p1", "title": "One", "prompt": "Body one", "categoryId": "c1", "timestamp": "2026-01-01T00:00:00Z", "whenDeleted": null},
    {"id": "p2", "originId": "p2", "title": "Two", "prompt": "Body two", "categoryId": "c1", "timestamp": "2026-01-01T00:00:01Z", "whenDeleted": null}]})";

} // namespace

class TestLibraryTransferScreens final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_syncDb;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;
    HomeScreenState *m_home = nullptr;
    SettingsScreenState *m_settings = nullptr;

    QQuickItem *item(const QString &name) { return testsupport::findVisibleItem(m_view->contentItem(), name); }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return path;
    }
    int promptCount() { return int(m_container->read(promptsProvider)->state().prompts.size()); }
    // The settings screen's file dialog, answered as a user would answer it.
    void answerDialog(const QUrl &choice)
    {
        QObject *dialog = item("settingsScreen")->findChild<QObject *>("jsonFileDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        if (choice.isEmpty()) {
            QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
            return;
        }
        // Qt 6.4's own dialog keeps its selection to itself: the choice is
        // given through the screen's seam, then the dialog closes.
        m_settings->answerFileDialog(choice);
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    }
    // Drags the data over the window and drops it in the middle.
    void drop(QMimeData *data)
    {
        const QPoint at(m_view->width() / 2, m_view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &move);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &dropped);
    }

private slots:
    void initTestCase()
    {
        // The dialogs start in the documents folder: keep it inside the test.
        qputenv("HOME", m_dir.path().toUtf8());
        testsupport::skipPlatformStartupTasks();
        m_prefs = std::make_shared<PreferencesService>(m_dir.filePath("prefs.json"));
        m_syncDb = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        m_container = std::make_unique<ServiceContainer>();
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
        m_home->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("settingsScreen"));
        m_settings = item("settingsScreen")->property("screenState").value<SettingsScreenState *>();
        QVERIFY(m_settings);
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
    }
    void cleanup()
    {
        MessageBars::instance()->hideCurrent();
        while (Navigator::instance()->depth() > 0)
            Navigator::instance()->popPage();
    }

    void exportWritesTheChosenFile()
    {
        QSignalSpy asked(m_settings, &SettingsScreenState::fileDialogRequested);
        QSignalSpy finished(m_settings, &SettingsScreenState::exportFinished);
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
        const bool portal = qEnvironmentVariableIsSet("BW_PORTAL_CHOOSER");
        auto *controller = m_container->read(settingsControllerProvider).get();
        runTask(controller->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
        QSignalSpy finished(m_settings, &SettingsScreenState::exportFinished);
        click("exportData");
        QObject *dialog = item("settingsScreen")->findChild<QObject *>("jsonFileDialog");
        QTRY_VERIFY(dialog->property("visible").toBool());
        if (portal) {
            // The desktop's chooser, a window of the portal's own process.
            QProcess search;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    search.start("xdotool", {"search", "--onlyvisible", "--classname", "xdg-desktop-portal-gtk"});
                    search.waitForFinished(5000);
                    return !search.readAllStandardOutput().trimmed().isEmpty();
                }(),
                15000);
            QVERIFY(!item("fileDialogListView"));
            QProcess::execute("xdotool", {"key", "Escape"});
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
            QVERIFY(!MessageBars::instance()->shown());
            return;
        }
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = item("fileNameTextField")));
        QTRY_VERIFY(name->property("text").toString().startsWith("Brindlewick Data Export_"));
        QTest::qWait(50);
        // The first letter is inside the field, not scrolled out to the left.
        QRectF first;
        QVERIFY(QMetaObject::invokeMethod(name, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0)));
        const qreal leftEdge = name->property("leftPadding").toReal();
        QVERIFY2(first.x() >= leftEdge - 1 && first.x() < name->width() / 2,
                 qPrintable(QStringLiteral("first letter at %1").arg(first.x())));
        // Selected text in a pair of colours that reads (4.5:1 at least).
        const auto luminance = [](const QColor &c) {
            const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
        };
        const double a = luminance(name->property("selectionColor").value<QColor>());
        const double b = luminance(name->property("selectedTextColor").value<QColor>());
        const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("selected text contrast %1").arg(ratio)));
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
        runTask(controller->setThemeMode(ThemeMode::light));
    }

    void cancelledDialogsDoNothing()
    {
        QSignalSpy finished(m_settings, &SettingsScreenState::exportFinished);
        click("exportData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        answerDialog({});
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!MessageBars::instance()->shown());
        QSignalSpy imported(m_settings, &SettingsScreenState::importFinished);
        click("importData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        answerDialog({});
        QTRY_COMPARE(imported.size(), 1);
        QVERIFY(!MessageBars::instance()->shown());
        QVERIFY(!item("confirmDialog"));
    }

    void importReplacesTheLibraryAfterAsking()
    {
        QSignalSpy finished(m_settings, &SettingsScreenState::importFinished);
        click("importData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        answerDialog(QUrl::fromLocalFile(file("library.json", kLibrary)));
        QTRY_VERIFY(item("confirmDialogOk"));
        click("confirmDialogOk");
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(MessageBars::instance()->text(), QString("Imported 2 prompts and 2 categories"));
        QTRY_COMPARE(promptCount(), 2);
    }

    void aBadFileSaysSoAndChangesNothing()
    {
        QTRY_COMPARE(promptCount(), 2);
        QSignalSpy finished(m_settings, &SettingsScreenState::importFinished);
        click("importData");
        QTRY_VERIFY(item("settingsScreen")->findChild<QObject *>("jsonFileDialog")->property("visible").toBool());
        answerDialog(QUrl::fromLocalFile(file("broken.json", kLibrary.left(100))));
        QTRY_VERIFY(item("confirmDialogOk"));
        click("confirmDialogOk");
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(MessageBars::instance()->text(), currentTranslations().data().invalidImportFile());
        QCOMPARE(promptCount(), 2);
    }

    void jsonDrops_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("json");
        QTest::newRow("upper case and a blank") << "Library.JSON " << "/x/Library.JSON " << true;
        QTest::newRow("no name, a Windows path") << "" << "C:\\Users\\me\\export.json" << true;
        QTest::newRow("the extension alone") << ".json" << "" << true;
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
        QTest::newRow("two JSON files") << QStringList{"a.json", "b.JSON"}
                                        << "Only one JSON file can be imported at a time";
        QTest::newRow("one JSON file among others")
            << QStringList{"drop.JSON", "notes.txt"} << "Imported 1 prompt and 1 category";
    }
    void droppedFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        m_home->selectHomeTab(HomeScreenState::PromptsTab);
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
        if (message.startsWith("Imported")) {
            QTRY_VERIFY(item("confirmDialogOk"));
            click("confirmDialogOk");
        }
        QTRY_COMPARE(handled.size(), 1);
        delete data;
        QCOMPARE(MessageBars::instance()->text(), message);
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
        QTRY_VERIFY(m_container->read(categoriesProvider)->state().categories.size() == 1
                    && m_container->read(categoriesProvider)->state().categories.first().id == "t");
        delete files;

        auto *blank = new QMimeData;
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
        QCOMPARE(item("promptEditorPage")->property("initialText").toString(), QString("  Summarise [Text]\n"));
        QTRY_COMPARE_WITH_TIMEOUT(m_container->read(categoriesProvider)->state().categories.size(), 2, 3000);
        const QList<model::PromptCategory> now = m_container->read(categoriesProvider)->state().categories;
        const auto fresh = std::find_if(now.cbegin(), now.cend(),
                                        [](const model::PromptCategory &c) { return !c.whenDeleted; });
        QVERIFY(fresh != now.cend());
        QCOMPARE(fresh->name, QString("General"));
        QCOMPARE(fresh->color, 0xF44336);
        QCOMPARE(fresh->icon, 983627);
        delete text;
    }
};

QTEST_MAIN(TestLibraryTransferScreens)
#include "tst_librarytransferscreens.moc"
