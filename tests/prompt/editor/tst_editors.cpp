// The prompt and category editors in the app's real QML module over a real
// store: pages pushed as the home screen pushes them, driven by objectName,
// checked in the lists the store publishes.

#include "appfixture.h"
#include "data/appdatabase.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/newitemflow.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/qmlruntime.h"
#include "shell/apptheme.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "sync/sqliteconnection.h"

#include <QtTest>

namespace {

using testsupport::findIn;

// Offsets matter to the tests that select in this text: "Write " fills 0 to 5, "about " fills 6 to
// 11, and "cats" fills 12 to 15. Selecting from 12 to 16 therefore covers exactly "cats", since
// the end position is exclusive.
const QString kBody = QStringLiteral("Write about cats today");
// ListView.Contain
constexpr int kListContain = 3;

} // namespace

// Qt Test runs the private slots in the order they are declared, against one store and one window
// set up in initTestCase(), so the rows written by one test are still there for the next. The
// first test needs a store without categories, newCategoryDefaults() counts on the single one made
// before it, and the edit tests need a prompt left by an earlier save. Moving or removing a slot
// can break those after it. Most tests open a page with push(), act on it by objectName, then read
// m_finished, m_result and the providers' published state.
class TestEditors final : public QObject, AppFixture {
    Q_OBJECT
    std::shared_ptr<PromptsProvider> m_prompts;
    // Both providers are the instances the app's container hands out, so a change saved through a
    // page shows up in the state read here.
    std::shared_ptr<CategoriesProvider> m_categories;
    // A QPointer turns null when the request object is deleted, so closePage() can test it after
    // the page has gone.
    QPointer<PageRequest> m_request;
    // Set by the handler connected in push(). Together with m_result it tells a page that is still
    // open from one that closed without a value: the first has m_finished false, the second has it
    // true and an invalid QVariant in m_result.
    bool m_finished = false;
    QVariant m_result;

    QObject *page() { return findIn(m_view->rootObject(), "pageStack")->property("currentItem").value<QObject *>(); }
    // The current page is searched before the whole window, so a name that also occurs on a page
    // lower in the stack resolves to the one on top. The second search reaches objects outside the
    // page, such as open dialogs. Returns null when neither search finds the name.
    QObject *find(const QString &name)
    {
        QObject *found = findIn(page(), name);
        return found ? found : findIn(m_view->contentItem(), name);
    }
    QObject *model(const char *name) { return find(name); }
    // Emits the button's clicked signal directly instead of sending a mouse event, so the button's
    // position, size and enabled state play no part. Tests that care about the enabled state read
    // that property themselves. A failed check here ends this helper, not the slot that called it.
    void click(const QString &name)
    {
        QObject *button = find(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }
    // Opens a page and returns once it is the current one. The flags are cleared before the push
    // so that nothing from the page before can satisfy a later wait on m_finished.
    void push(const QString &file, const QVariantMap &props)
    {
        m_finished = false;
        m_result = QVariant();
        m_request = Navigator::instance()->pushPage(file, props);
        connect(m_request, &PageRequest::finished, this, [this](const QVariant &r) {
            m_finished = true;
            m_result = r;
        });
        // Comparing the page's request with the one just returned, rather than checking a page
        // name, tells this page from an earlier one of the same type.
        QTRY_VERIFY(page() && page()->property("request").value<QObject *>() == m_request);
        QCoreApplication::processEvents();
    }
    // Runs from cleanup() after each test function and data row, so a test may end with its page
    // still open. A page that has already finished is left alone, and then just the wait for the
    // stack remains.
    void closePage()
    {
        if (m_request && !m_finished)
            m_request->finish();
        // The stack is busy while a transition runs. Waiting for it to settle keeps the next test
        // from pushing onto a stack that is still moving.
        QTRY_COMPARE(findIn(m_view->rootObject(), "pageStack")->property("busy").toBool(), false);
    }
    // Runs a script on the same database the app uses, which is how the failure tests add and drop
    // their triggers. The text is captured by value, so the lambda holds its own copy when the
    // transaction calls it.
    void runSql(const QString &sql)
    {
        auto db = m_container->read(databaseProvider);
        runTask(db->transaction([sql](SqliteConnection &c) { c.executeScript(sql); }));
    }
    // Copies the entries without a deletion time, in the order the store publishes them. Tests
    // take first() as "some existing prompt" and may call this again later, so they count on that
    // order staying the same in between.
    QList<model::PromptEntry> livePrompts()
    {
        QList<model::PromptEntry> live;
        for (const auto &p : m_prompts->state().prompts)
            if (!p.whenDeleted)
                live << p;
        return live;
    }
    // Writes a category through the provider and waits until its id appears in the published list.
    // Passing deletedAt seeds one that is already in the trash; left out, the category is live.
    // The wait looks at the id alone, not at the other fields.
    void seedCategory(const QString &id, const QString &originId, std::optional<DateTime> deletedAt = {})
    {
        model::PromptCategory c{id, originId, "Name " + id, 0x2196F3, 983627, deletedAt};
        runTask(m_categories->upsertCategory(c, false));
        QTRY_VERIFY(std::any_of(m_categories->state().categories.begin(), m_categories->state().categories.end(),
                                [&](const auto &x) { return x.id == id; }));
    }
    void setBody(const QString &text)
    {
        QObject *body = find("promptBodyField");
        QVERIFY(body);
        body->setProperty("text", text);
    }

private slots:
    // The order is store, then runtime and theme, then QML. The harness is loaded last because its
    // pages work with the container, the theme and the prepared engine as soon as they are
    // created.
    void initTestCase()
    {
        testsupport::forwardLogWarnings();
        openStore(kTestAccent);
        m_prompts = m_container->read(promptsProvider);
        m_categories = m_container->read(categoriesProvider);
        // Without this wait an empty category list could just mean that loading has not ended, and
        // the first test relies on empty meaning that there are none.
        QTRY_VERIFY(m_prompts->state().loaded && m_categories->state().loaded);
        m_view = std::make_unique<QQuickView>();
        prepareQmlRuntime();
        AppContext::setContainer(m_container.get());
        AppTheme::instance()->attach(m_container->read(settingsProvider).get(),
                                     *m_container->read(accentColorProvider));
        prepareQmlEngine(*m_view->engine());
        // The root item follows the window, so the resize below also fixes the layout size for
        // every page at 480 by 800.
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->setSource(QUrl("qrc:/editortest/EditorHarness.qml"));
        QCOMPARE(m_view->status(), QQuickView::Ready);
        m_view->resize(480, 800);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // An item has activeFocus only while its window is active, so the focus checks and the
        // typed keys depend on this activation.
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }
    void cleanup() { closePage(); }
    // The window goes first, so its QML objects are destroyed while the providers and the
    // container they work with still exist. The local provider references are dropped before the
    // container for the same reason.
    void cleanupTestCase()
    {
        m_view.reset();
        m_prompts.reset();
        m_categories.reset();
        m_container.reset();
        m_syncDb.reset();
    }

    // Before any category exists: the new-prompt command asks for a category
    // first, and closing that page opens no prompt editor.
    void newPromptWithoutCategoriesStopsWhenNoneIsMade()
    {
        NewItemFlow flow;
        bool done = false;
        // Starts with a value so that the empty optional checked at the end can only have come
        // from the flow's own result.
        std::optional<QString> id = QStringLiteral("unset");
        // The locals are passed as reference parameters and not captured: captures live in the
        // lambda object, a temporary that is gone after this statement, while the coroutine still
        // runs. References to the locals stay valid because the slot waits for done before it
        // returns.
        [](NewItemFlow &f, bool &d, std::optional<QString> &out) -> QCoro::Task<void> {
            auto task = f.runCreatePrompt(QString());
            out = co_await std::move(task);
            d = true;
        }(flow, done, id);
        QTRY_VERIFY(page() && page()->objectName() == "categoryEditorPage");
        QTRY_COMPARE(MessageBars::instance()->text(), QString("Add a category first"));
        click("categoryEditorClose");
        QTRY_VERIFY(done);
        QVERIFY(!id);
        // Depth 0 shows both that the category page has left the stack and that no prompt editor
        // was pushed in its place.
        QCOMPARE(Navigator::instance()->depth(), 0);
        QVERIFY(m_categories->state().categories.isEmpty());
    }

    // Covers the name rule from both sides: three spaces count as no name and keep the button off,
    // while " Ideas " enables it and is stored trimmed as "Ideas". The category made here stays in
    // the store and is the one later tests find.
    void categoryEditorCreates()
    {
        push("CategoryEditorPage.qml", {{"categoryId", ""}});
        QCOMPARE(find("categoryEditorTitle")->property("text").toString(), QString("New Category"));
        QObject *save = find("bottomActionButton");
        QCOMPARE(save->property("enabled").toBool(), false);
        find("categoryNameField")->setProperty("text", "   ");
        QCOMPARE(save->property("enabled").toBool(), false);
        find("categoryNameField")->setProperty("text", " Ideas ");
        QCOMPARE(save->property("enabled").toBool(), true);
        // The cell and swatch numbers are zero-based places in the pickers. Cell 2 must store icon
        // 984270 and swatch 1 colour 0xE91E63; the next test ties place 0 to the defaults.
        click("iconCell2");
        click("colorSwatch1");
        click("bottomActionButton");
        QTRY_VERIFY(m_finished);
        const QString id = m_result.toString();
        QVERIFY(!id.isEmpty());
        QTRY_COMPARE(m_categories->state().categories.size(), 1);
        const model::PromptCategory c = m_categories->state().categories.first();
        QCOMPARE(c.id, id);
        // A category created by hand is its own origin, unlike the sample copy seeded further
        // down, whose originId differs from its id.
        QCOMPARE(c.originId, id);
        QCOMPARE(c.name, QString("Ideas"));
        QCOMPARE(c.icon, qint64(984270));
        QCOMPARE(c.color, qint64(0xE91E63));
    }

    // Opens the page with no categoryId at all, which has to behave like the empty id used above.
    // The first colour and the first icon are preselected, and closing gives an invalid result and
    // leaves the count at 1.
    void newCategoryDefaults()
    {
        push("CategoryEditorPage.qml", {});
        QObject *m = model("categoryEditorModel");
        QCOMPARE(m->property("color").toLongLong(), qint64(0xF44336));
        QCOMPARE(m->property("icon").toLongLong(), qint64(983627));
        QCOMPARE(find("colorSwatch0")->property("selected").toBool(), true);
        QCOMPARE(find("iconCell0")->property("selected").toBool(), true);
        click("categoryEditorClose");
        QTRY_VERIFY(m_finished);
        QVERIFY(!m_result.isValid());
        QCOMPARE(m_categories->state().categories.size(), 1);
    }

    void sampleCategoryNotice_data()
    {
        QTest::addColumn<bool>("recolour");
        QTest::addColumn<bool>("notice");
        QTest::newRow("saved unchanged") << false << false;
        QTest::newRow("colour changed") << true << true;
    }
    // A category whose originId points at a sample keeps that link when it is saved unchanged and
    // loses it when its colour changes, which is when the notice appears. Seeding again in each
    // row restores the sample origin and colour before the page opens.
    void sampleCategoryNotice()
    {
        QFETCH(bool, recolour);
        QFETCH(bool, notice);
        seedCategory("sample-copy", "sample:coding");
        // Earlier tests can leave a message on the bar. Hiding it first makes shown() below speak
        // for this save alone.
        MessageBars::instance()->hideCurrent();
        push("CategoryEditorPage.qml", {{"categoryId", "sample-copy"}});
        QCOMPARE(find("categoryEditorTitle")->property("text").toString(), QString("Edit Category"));
        // An existing category can be saved without a change, which the first row depends on.
        QCOMPARE(find("bottomActionButton")->property("enabled").toBool(), true);
        if (recolour)
            click("colorSwatch5");
        click("bottomActionButton");
        QTRY_VERIFY(m_finished);
        QCOMPARE(m_result.toString(), QString("sample-copy"));
        QCOMPARE(MessageBars::instance()->shown(), notice);
        if (notice)
            QCOMPARE(MessageBars::instance()->text(),
                     QString("The edited category is no longer linked to the sample library"));
    }

    void newPromptTakesTheFirstLiveCategory()
    {
        // A deletion time of now puts the category in the trash while its id stays in the
        // published list, so the editor is handed an id that exists but must not be used.
        seedCategory("trashed", "trashed", DateTime::nowUtc());
        push("PromptEditorPage.qml", {{"promptId", ""}, {"categoryId", "trashed"}});
        QObject *m = model("promptEditorModel");
        // The chosen category is in the trash: the first live one takes its place.
        QTRY_COMPARE(m->property("categoryId").toString(), m_categories->state().categories.first().id);
        QCOMPARE(find("promptSaveBar")->property("label").toString(), QString("Create"));
        // A title alone: Create stays off and Escape leaves without asking.
        find("promptTitleField")->setProperty("text", "Only a title");
        QCOMPARE(find("bottomActionButton")->property("enabled").toBool(), false);
        // The key goes to the window, not to a chosen item. No dialog is answered here, so
        // m_finished can only turn true if the page leaves without a question.
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(m_finished);
        QVERIFY(!m_result.isValid());
    }

    void saveTwiceQuicklyCreatesOnePrompt()
    {
        // Counting from here keeps the check independent of how many prompts the store already
        // holds.
        const qsizetype before = livePrompts().size();
        push("PromptEditorPage.qml", {{"promptId", ""}, {"categoryId", ""}});
        QObject *body = find("promptBodyField");
        // The category is filled in after the page opens, and the canSave check below does not
        // wait, so the page has to settle first.
        QTRY_VERIFY(!model("promptEditorModel")->property("categoryId").toString().isEmpty());
        // The text is typed with key events sent to the window, which reach the body only while it
        // has the focus.
        QVERIFY(QMetaObject::invokeMethod(body, "forceActiveFocus"));
        for (const char key : QByteArray("Hello"))
            QTest::keyClick(m_view.get(), key);
        QCOMPARE(body->property("text").toString(), QString("Hello"));
        QVERIFY(model("promptEditorModel")->property("canSave").toBool());
        // The second shortcut is sent without waiting for the first save to finish, so the editor
        // has to ignore it or a second prompt would appear.
        QTest::keyClick(m_view.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(m_view.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(m_finished);
        const QString id = m_result.toString();
        QTRY_COMPARE(livePrompts().size(), before + 1);
        QCoreApplication::processEvents();
        // The wait above ends as soon as one new prompt is there. Looking again after pending
        // events have run catches a duplicate that arrives slightly later.
        QCOMPARE(livePrompts().size(), before + 1);
        const auto live = livePrompts();
        const auto saved = std::find_if(live.begin(), live.end(), [&](const auto &p) { return p.id == id; });
        QVERIFY(saved != live.end());
        QCOMPARE(saved->prompt, QString("Hello"));
        // A prompt saved without a title keeps an empty one; the title is not made up from the
        // body.
        QCOMPARE(saved->title, QString());
    }

    void editSavesTheSamePrompt()
    {
        QVERIFY(!livePrompts().isEmpty());
        const model::PromptEntry original = livePrompts().first();
        push("PromptEditorPage.qml", {{"promptId", original.id}});
        QCOMPARE(find("promptTitleField")->property("text").toString(), original.title);
        QCOMPARE(find("promptBodyField")->property("text").toString(), original.prompt);
        QCOMPARE(find("promptSaveBar")->property("label").toString(), QString("Save"));
        // The insert button's name ends in the prompt's id, or in "new" for a prompt that does not
        // exist yet, as the tests below use it.
        QVERIFY(find("prompt_edit_insert_fab_" + original.id));
        // A title of spaces is stored as an empty title, as the check at the end requires.
        find("promptTitleField")->setProperty("text", "   ");
        setBody("Changed body");
        click("bottomActionButton");
        QTRY_VERIFY(m_finished);
        QCOMPARE(m_result.toString(), original.id);
        // The id, the new body and the empty title must all be found on one entry, which proves
        // that the existing prompt was updated and not saved as a new one.
        QTRY_VERIFY(std::any_of(m_prompts->state().prompts.begin(), m_prompts->state().prompts.end(), [&](auto &p) {
            return p.id == original.id && p.prompt == "Changed body" && p.title.isEmpty();
        }));
    }

    // Each editor opens with the keyboard on a field: an existing prompt on
    // its title, a new one on its body, a category on its name.
    void editorsOpenOnTheirField_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("field");
        QTest::newRow("existing prompt") << "PromptEditorPage.qml" << true << "promptTitleField";
        QTest::newRow("new prompt") << "PromptEditorPage.qml" << false << "promptBodyField";
        QTest::newRow("category") << "CategoryEditorPage.qml" << false << "categoryNameField";
    }
    void editorsOpenOnTheirField()
    {
        QFETCH(QString, file);
        QFETCH(bool, existing);
        QFETCH(QString, field);
        QVERIFY(!livePrompts().isEmpty());
        if (file == "CategoryEditorPage.qml")
            push(file, {{"categoryId", ""}});
        else
            push(file, {{"promptId", existing ? livePrompts().first().id : QString()}, {"categoryId", ""}});
        auto *expected = qobject_cast<QQuickItem *>(find(field));
        QVERIFY(expected);
        // Focus may arrive a little after the page becomes current, hence a waiting check.
        QTRY_VERIFY(expected->hasActiveFocus());
    }

    // Three of the four combinations are listed; confirm has no meaning without a change, since no
    // dialog opens then.
    void leaving_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no changes: no question") << false << false << true;
        QTest::newRow("changes, cancelled") << true << false << false;
        QTest::newRow("changes, discarded") << true << true << true;
    }
    void leaving()
    {
        QFETCH(bool, change);
        QFETCH(bool, confirm);
        QFETCH(bool, closes);
        const model::PromptEntry original = livePrompts().first();
        push("PromptEditorPage.qml", {{"promptId", original.id}});
        // Changed and changed back counts as no change.
        find("promptTitleField")->setProperty("text", original.title + "x");
        // With change false this puts the original title back, so an empty title goes "" to "x" to
        // "" and must not raise the question. With change true it repeats the same edit.
        find("promptTitleField")->setProperty("text", change ? original.title + "x" : original.title);
        click("promptEditorClose");
        if (change) {
            QTRY_VERIFY(findIn(m_view->contentItem(), "confirmDialog"));
            QVERIFY(!m_finished);
            QVERIFY(QMetaObject::invokeMethod(findIn(m_view->contentItem(), confirm ? "confirmDialogOk"
                                                                                    : "confirmDialogCancel"),
                                              "clicked"));
        }
        if (closes) {
            QTRY_VERIFY(m_finished);
            QVERIFY(!m_result.isValid());
        } else {
            // After Cancel the dialog has to be gone while the page stays open with the edit
            // intact. cleanup() then closes that page through its request.
            QTRY_VERIFY(!findIn(m_view->contentItem(), "confirmDialog"));
            QVERIFY(!m_finished);
            QCOMPARE(find("promptTitleField")->property("text").toString(), original.title + "x");
        }
        // Nothing was written.
        QCOMPARE(livePrompts().first(), original);
    }

    // The discard question tells the user to press the button the page actually shows.
    void discardQuestionNamesTheShownButton_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::newRow("new prompt: Create") << true;
        QTest::newRow("existing prompt: Save") << false;
    }
    void discardQuestionNamesTheShownButton()
    {
        QFETCH(bool, isNew);
        push("PromptEditorPage.qml", {{"promptId", isNew ? QString() : livePrompts().first().id}});
        const QString button = find("promptSaveBar")->property("label").toString();
        QCOMPARE(button, isNew ? QString("Create") : QString("Save"));
        setBody("Something to lose");
        click("promptEditorClose");
        QTRY_VERIFY(findIn(m_view->contentItem(), "confirmDialog"));
        const QString message = findIn(m_view->contentItem(), "confirmDialog")->property("message").toString();
        // The message must end in "click Create." for a new prompt and "click Save." for an
        // existing one, taken from the label read off the page and not from a fixed text.
        QVERIFY2(message.endsWith("click " + button + "."), qPrintable(message));
        QVERIFY(QMetaObject::invokeMethod(findIn(m_view->contentItem(), "confirmDialogOk"), "clicked"));
        QTRY_VERIFY(m_finished);
    }

    // One row for each of 17 entries. The third column is the part of the snippet in front of the
    // first "|", or everything between the brackets when there is none, as in "[Topic]".
    void insertEachSnippetAtTheSelection_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QString>("name");
        const QStringList rows[] = {{"[Topic]", "Topic"},
                                    {"[Topic|textarea(10, 20)]", "Topic"},
                                    {"[Choice|dropdown:Option 1|Option 2]", "Choice"},
                                    {"[Choice|radio:Option 1|Option 2]", "Choice"},
                                    {"[Choice|select:Option 1|Option 2]", "Choice"},
                                    {"[Choice|multiselect:Option 1|Option 2]", "Choice"},
                                    {"[Choice|cycler:Option 1|Option 2]", "Choice"},
                                    {"[Condition|checkbox::true]", "Condition"},
                                    {"[Condition|switch::true]", "Condition"},
                                    {"[Condition|toggle::false]", "Condition"},
                                    {"[Amount|number(0, 100)]", "Amount"},
                                    {"[Amount|stepper(0, 10)::5]", "Amount"},
                                    {"[Amount|slider(0, 100, 5)::50]", "Amount"},
                                    {"[Primary color|color::#ff0000]", "Primary color"},
                                    {"[Event date|date]", "Event date"},
                                    {"[Start time|time]", "Start time"},
                                    {"[Event start|datetime]", "Event start"}};
        // The counter is the entry's place in the insert list, 0 to 16, so the rows above have to
        // stay in the same order as that list.
        int i = 0;
        for (const QStringList &r : rows) {
            QTest::newRow(qPrintable(r[0])) << i++ << r[0] << r[1];
        }
    }
    // The selection runs from 16 back to 12, so the insertion has to replace the range whichever
    // end the cursor is on.
    void insertEachSnippetAtTheSelection()
    {
        QFETCH(int, index);
        QFETCH(QString, snippet);
        QFETCH(QString, name);
        push("PromptEditorPage.qml", {{"promptId", ""}, {"initialText", kBody}});
        QObject *body = find("promptBodyField");
        QVERIFY(QMetaObject::invokeMethod(body, "forceActiveFocus"));
        // "cats" selected backwards.
        QVERIFY(QMetaObject::invokeMethod(body, "select", Q_ARG(int, 16), Q_ARG(int, 12)));
        click("prompt_edit_insert_fab_new");
        QTRY_VERIFY(findIn(m_view->contentItem(), "insertFieldDialog"));
        QObject *list = findIn(m_view->contentItem(), "insertFieldList");
        // A ListView creates delegates only around its visible part, so an entry further down does
        // not exist until the list has been scrolled to it.
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kListContain)));
        QTRY_VERIFY(findIn(list, "insertFieldItem" + QString::number(index)));
        QVERIFY(QMetaObject::invokeMethod(findIn(list, "insertFieldItem" + QString::number(index)), "clicked"));
        // For "[Event date|date]" the body becomes "Write about [Event date|date] today": "cats"
        // is replaced and the spaces around it stay. "Event date" is then selected, so typing at
        // once would replace the name.
        QTRY_COMPARE(body->property("text").toString(), "Write about " + snippet + " today");
        QCOMPARE(body->property("selectedText").toString(), name);
        QCOMPARE(body->property("activeFocus").toBool(), true);
        // The insertion must reach the model as well as the visible field.
        QCOMPARE(model("promptEditorModel")->property("body").toString(), body->property("text").toString());
        QTRY_VERIFY(!findIn(m_view->contentItem(), "insertFieldDialog"));
    }

    // Escape closes the insert sheet whatever holds the keyboard.
    void escapeClosesTheInsertSheet()
    {
        push("PromptEditorPage.qml", {{"promptId", ""}, {"initialText", kBody}});
        click("prompt_edit_insert_fab_new");
        QTRY_VERIFY(findIn(m_view->contentItem(), "insertFieldDialog"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findIn(m_view->contentItem(), "insertFieldDialog"));
        // Escape on the bare page leaves the editor, so this shows that the sheet took the key and
        // the page did not see it too.
        QCOMPARE(page()->objectName(), QString("promptEditorPage"));
        QCOMPARE(find("promptBodyField")->property("text").toString(), QString(kBody));
    }

    // The sheet ends on the window's bottom edge once it has slid in, at
    // its content's full height.
    void insertSheetStaysInTheWindow()
    {
        push("PromptEditorPage.qml", {{"promptId", ""}, {"initialText", kBody}});
        click("prompt_edit_insert_fab_new");
        QObject *sheet = nullptr;
        // The assignment sits inside the waiting macro, which evaluates it again until the sheet
        // is found, and leaves the pointer set for the checks below.
        QTRY_VERIFY((sheet = findIn(m_view->contentItem(), "insertFieldDialog")));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTest::qWait(100);
        // With y measured from the top, a sheet 600 high in a window 800 high has to sit at y =
        // 200. Half a pixel of tolerance allows for fractional positions.
        const qreal bottom = sheet->property("y").toReal() + sheet->property("height").toReal();
        QVERIFY2(qAbs(bottom - m_view->height()) < 0.5,
                 qPrintable(QStringLiteral("sheet ends at %1 in a window %2 high").arg(bottom).arg(m_view->height())));
        QVERIFY(sheet->property("y").toReal() >= 0);
        // Equal heights mean that the sheet was not squeezed to fit; together with y >= 0 the
        // whole content is inside the window.
        QCOMPARE(sheet->property("height").toReal(), sheet->property("implicitHeight").toReal());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findIn(m_view->contentItem(), "insertFieldDialog"));
    }

    // Enter presses the focused entry of a sheet as Space does.
    void enterPressesTheFocusedEntry_data()
    {
        // Keys and modifiers travel as plain ints in the data table and are cast back to their Qt
        // types when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void enterPressesTheFocusedEntry()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        push("PromptEditorPage.qml", {{"promptId", ""}, {"initialText", kBody}});
        click("prompt_edit_insert_fab_new");
        QObject *entry = nullptr;
        QTRY_VERIFY((entry = findIn(m_view->contentItem(), "insertFieldItem0")));
        // The sheet must be fully open before an entry takes the focus, so that its opening cannot
        // move the focus afterwards.
        QTRY_VERIFY(findIn(m_view->contentItem(), "insertFieldDialog")->property("opened").toBool());
        // The Tab reason makes the entry count as reached by keyboard, as it would be for a user
        // who tabs to it.
        QVERIFY(QMetaObject::invokeMethod(entry, "forceActiveFocus", Q_ARG(Qt::FocusReason, Qt::TabFocusReason)));
        QTRY_VERIFY(entry->property("activeFocus").toBool());
        QTest::keyClick(m_view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!findIn(m_view->contentItem(), "insertFieldDialog"));
        // Which snippet lands where is covered by the insertion test; here any change to the body
        // shows that the key pressed the entry.
        QVERIFY(find("promptBodyField")->property("text").toString() != kBody);
    }

    // Closing the sheet without a choice must leave both the text and the selection as they were,
    // so the user can open it again and still replace "cats".
    void dismissingTheMenuChangesNothing()
    {
        push("PromptEditorPage.qml", {{"promptId", ""}, {"initialText", kBody}});
        QObject *body = find("promptBodyField");
        QVERIFY(QMetaObject::invokeMethod(body, "forceActiveFocus"));
        QVERIFY(QMetaObject::invokeMethod(body, "select", Q_ARG(int, 12), Q_ARG(int, 16)));
        click("prompt_edit_insert_fab_new");
        QTRY_VERIFY(findIn(m_view->contentItem(), "insertFieldDialog"));
        QMetaObject::invokeMethod(findIn(m_view->contentItem(), "insertFieldDialog"), "close");
        QTRY_VERIFY(!findIn(m_view->contentItem(), "insertFieldDialog"));
        QCOMPARE(body->property("text").toString(), kBody);
        QCOMPARE(body->property("selectedText").toString(), QString("cats"));
    }

    void failedSaveKeepsTheText()
    {
        // SQLite allows INSTEAD OF triggers on views only, so the insert being blocked goes
        // through a view. The trigger raises an error for each inserted row, which makes the save
        // fail inside the real store.
        const qsizetype before = livePrompts().size();
        runSql("CREATE TRIGGER fail_prompt_writes INSTEAD OF INSERT ON prompt_entries_local "
               "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
        push("PromptEditorPage.qml", {{"promptId", ""}, {"initialText", "Keep me"}});
        QTRY_VERIFY(find("bottomActionButton")->property("enabled").toBool());
        click("bottomActionButton");
        QTRY_COMPARE(MessageBars::instance()->text(), QString("Unable to save. Your edits are still in the editor."));
        QVERIFY(MessageBars::instance()->isError());
        // The model has to leave its saving state after a failure, because the retry below uses
        // the same page and the same button.
        QTRY_COMPARE(model("promptEditorModel")->property("saving").toBool(), false);
        QVERIFY(!m_finished);
        QCOMPARE(find("promptBodyField")->property("text").toString(), QString("Keep me"));
        // Once the store works again the same page saves.
        runSql("DROP TRIGGER fail_prompt_writes;");
        click("bottomActionButton");
        QTRY_VERIFY(m_finished);
        // The failed attempt adds nothing and the retry adds one, so the count rises by exactly
        // one over both clicks.
        QTRY_COMPARE(livePrompts().size(), before + 1);
    }

    void failedCategorySaveKeepsThePage()
    {
        runSql("CREATE TRIGGER fail_category_writes INSTEAD OF INSERT ON prompt_categories_local "
               "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
        push("CategoryEditorPage.qml", {});
        find("categoryNameField")->setProperty("text", "Travel");
        click("bottomActionButton");
        QTRY_COMPARE(MessageBars::instance()->text(), QString("Unable to save. Your edits are still in the editor."));
        QTRY_COMPARE(model("categoryEditorModel")->property("saving").toBool(), false);
        QVERIFY(!m_finished);
        QCOMPARE(find("categoryNameField")->property("text").toString(), QString("Travel"));
        // The store is shared, so the trigger must not outlast this test. The page is still open
        // here and is closed by cleanup().
        runSql("DROP TRIGGER fail_category_writes;");
    }

    // The flow pushes the editor itself, so push(), m_request and m_finished are not involved. The
    // page is recognised by its objectName and the outcome arrives through promptReady.
    void newPromptFlowReportsTheArrivedPrompt()
    {
        NewItemFlow flow;
        QSignalSpy ready(&flow, &NewItemFlow::promptReady);
        flow.createPrompt(QString());
        QTRY_VERIFY(page() && page()->objectName() == "promptEditorPage");
        QTRY_VERIFY(!find("promptEditorModel")->property("categoryId").toString().isEmpty());
        setBody("From the flow");
        click("bottomActionButton");
        QTRY_COMPARE(ready.size(), 1);
        const QString id = ready.first().first().toString();
        // This check does not wait: by the time promptReady is emitted, the prompt has to be in
        // the published list already, so a receiver can look up the id at once.
        QVERIFY(std::any_of(m_prompts->state().prompts.begin(), m_prompts->state().prompts.end(),
                            [&](auto &p) { return p.id == id && p.prompt == "From the flow"; }));
    }

    // Under Xvfb (QT_QPA_PLATFORM=xcb) with BW_SCREENSHOT_DIR set: the prompt
    // editor with its insert menu open, and the category editor.
    void screenshots()
    {
        // Without the variable the test is skipped, so an ordinary run writes no images.
        const QString dir = qEnvironmentVariable("BW_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("BW_SCREENSHOT_DIR not set");
        push("PromptEditorPage.qml", {{"promptId", livePrompts().first().id}});
        setBody("Summarize the article below in [Length|dropdown:3|5|7] bullet points.\n\n");
        QVERIFY(QMetaObject::invokeMethod(find("promptBodyField"), "forceActiveFocus"));
        click(QStringLiteral("prompt_edit_insert_fab_") + livePrompts().first().id);
        QTRY_VERIFY(findIn(m_view->contentItem(), "insertFieldDialog"));
        // A fixed pause lets the sheet's opening animation end before the window is grabbed; the
        // pauses below do the same for the closing sheet and the next page.
        QTest::qWait(600);
        QVERIFY(m_view->grabWindow().save(dir + "/prompt-editor-insert-menu.png"));
        QMetaObject::invokeMethod(findIn(m_view->contentItem(), "insertFieldDialog"), "close");
        QTRY_VERIFY(!findIn(m_view->contentItem(), "insertFieldDialog"));
        QTest::qWait(300);
        QVERIFY(m_view->grabWindow().save(dir + "/prompt-editor.png"));
        // The prompt page is closed by hand because a second page follows in the same test, and
        // cleanup() runs only once at the end. The body set above is dropped unsaved.
        closePage();
        push("CategoryEditorPage.qml", {{"categoryId", m_categories->state().categories.first().id}});
        QTest::qWait(600);
        QVERIFY(m_view->grabWindow().save(dir + "/category-editor.png"));
    }
};

// Supplies main() with the application object the window needs. Because the Q_OBJECT class is
// defined in this source file, moc's output is included after it.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
