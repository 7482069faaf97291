/*
 * Tests sending a prompt at two levels: on PromptSendModel objects made by hand, and on the QML
 * page pushed into one shared window. Both levels read the same fake library and use the same
 * opening hooks, installed as static overrides before the window is shown, and both work on the
 * container's settings and preferences. init puts the library, the log and the remembered inputs
 * back before each row. A test that pushes a page also has to close it, and a later one waits
 * until it has left the item tree, since a search by object name could otherwise find the old
 * page. Two further tests lay out a TemplateParagraph without any page.
 */
#include "appfixture.h"
#include "core/busycounter.h"
#include "core/preferencesservice.h"
#include "i18n/translationregistry.h"
#include "prompt/send/aiengine.h"
#include "prompt/send/preferencesinputstore.h"
#include "prompt/send/promptsendmodel.h"
#include "prompt/send/templateparagraph.h"
#include "root/appmain.h"
#include "settings/settingsnotifier.h"
#include "shell/navigator.h"
#include "shell/pagetransition.h"
#include "shell/providers.h"
#include "templates/rememberedinputs.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using send::TemplateFieldItem;

namespace {

// Stands in for the prompt library with plain lists that the tests edit directly. Such an edit
// alone tells no one: a test that wants the model to react has to emit changed() itself or go
// through setBody.
class FakeLibrary final : public send::SendPageLibrary {
public:
    QList<model::PromptEntry> list;
    QList<model::PromptCategory> cats;
    QStringList trashed;
    QList<model::PromptEntry> prompts() const override { return list; }
    QList<model::PromptCategory> categories() const override { return cats; }
    // Records the id and leaves the prompt in the list.
    void moveToTrash(const QString &id) override { trashed << id; }
    // Emits changed() once, after the loop, so that a listener reads the finished list.
    void setBody(const QString &id, const QString &body)
    {
        for (auto &p : list)
            if (p.id == id)
                p.prompt = body;
        emit changed();
    }
};

// Builds a prompt whose title follows from its id, as in "Title p1", in category c1, which init
// defines. The fixed time keeps the entries the same from run to run.
model::PromptEntry entry(const QString &id, const QString &body)
{
    return { id, id, "Title " + id, body, "c1", DateTime::fromMillis(1700000000000, true), std::nullopt };
}

using testsupport::findIn;

// Reads the resident size of this process on Linux. The second number in statm counts pages, taken
// as 4096 bytes each, so 25600 pages give 100 MiB. The result is 0 where the file cannot be
// opened.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * 4096 / (1024 * 1024);
}

} // namespace

// One window, one container and one library serve all the tests, so whatever init does not put
// back carries over to the next test.
class TestPromptSendModel final : public QObject, AppFixture {
    Q_OBJECT
    FakeLibrary m_library;
    // What the opening hooks were asked for, in order, as "shell address" or "web address".
    QStringList m_opened;

    // Settings and preferences come from the container on each call, so the tests see the objects
    // that the models write to. Neither may be called once cleanupTestCase has dropped the
    // container.
    SettingsNotifier &settings() { return *m_container->read(settingsProvider); }
    PreferencesService &prefs() { return *m_container->read(persistenceProvider); }
    void setRemember(bool on)
    {
        // changeSetting takes the whole next state besides the key and value, so the current state
        // is copied first to keep the other settings.
        SettingsState next = settings().current();
        next.rememberInputs = on;
        settings().changeSetting("remember_inputs", on, next);
    }
    // Opens a model without a page. The id and the order are set before open(), as a page would
    // have them ready. Without an order the model has no list to step through.
    std::unique_ptr<PromptSendModel> openModel(const QString &id, const QStringList &order = {})
    {
        auto m = std::make_unique<PromptSendModel>();
        m->setPromptId(id);
        m->setPromptIds(order);
        m->open();
        return m;
    }
    // Counts the fields of the prompt shown now: in p1, 0 is T and 1 is Who. An index out of range
    // gives a null pointer, and after a step the item has to be fetched again.
    TemplateFieldItem *item(PromptSendModel &m, int i) { return m.fieldItems().value(i); }
    // Steps run at once: no picture, no slide.
    void autoStep(PromptSendModel &m)
    {
        // Answers a step request in place of the page: loadNeighbour changes the prompt, then
        // finishStep ends the step so that the next one can begin. The model is also the context
        // object, so the connection ends with it.
        connect(&m, &PromptSendModel::stepRequested, &m, [&m](int d) {
            m.loadNeighbour(d);
            m.finishStep();
        });
    }

private slots:
    void initTestCase()
    {
        openWithoutStore(kTestAccent);
        PromptSendModel::setLibraryOverride(&m_library);
        send::AiEngineOpenHooks hooks;
        // Reports failure, so each send goes on to the web address and leaves both attempts in the
        // log.
        hooks.openWithShell = [this](const QString &a) { m_opened << "shell " + a; return false; };
        hooks.openExternal = [this](QString a) -> QCoro::Task<bool> {
            m_opened << "web " + a;
            co_return true;
        };
        // Only shell and browser are replaced here. Copies still reach the application's
        // clipboard, where the tests read them back.
        PromptSendModel::setOpenHooksOverride(hooks);
        QVERIFY(showRoot({480, 800}));
        QVERIFY(activateView());
        // With a fade, a popped page can stay in the item tree for a while, which is why tests
        // wait for it to disappear.
        setDefaultPageTransition(PageTransition::fade());
    }
    void cleanupTestCase()
    {
        // Pages and window go first, while the library and container that their models use still
        // exist. The overrides are lifted next and the container goes last.
        while (Navigator::instance()->popPage()) {
        }
        m_view.reset();
        PromptSendModel::setLibraryOverride(nullptr);
        PromptSendModel::setOpenHooksOverride(std::nullopt);
        m_container.reset();
    }
    // Runs before each test function and each data row.
    void init()
    {
        // The three prompts differ in their fields: p1 has a dropdown whose first option, calm, is
        // its default and an empty text field, p2 has one text field and p3 has none.
        m_library.list = { entry("p1", "Tone [T|dropdown:calm|urgent] for [Who]."), entry("p2", "Say [X] twice."),
            entry("p3", "Plain text only.") };
        m_library.cats = { { "c1", "c1", "Work", 0xFF2196F3, 983627, std::nullopt } };
        m_library.trashed.clear();
        m_opened.clear();
        // Inputs remembered by an earlier test would otherwise fill the fields of the same prompt
        // ids.
        for (const QString &key : prefs().keys())
            if (key.startsWith("prompt_inputs_"))
                prefs().remove(key);
        // A row may have switched remembering off.
        setRemember(true);
    }

    void rememberedInputs_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("bodyChanged");
        QTest::addColumn<QStringList>("reopened");
        // The values expected on reopening are those of T and Who. Where nothing is restored they
        // fall back to calm and an empty text.
        QTest::newRow("restored") << true << false << QStringList{ "urgent", "team" };
        QTest::newRow("body changed") << true << true << QStringList{ "calm", "" };
        QTest::newRow("remembering off") << false << false << QStringList{ "calm", "" };
    }
    void rememberedInputs()
    {
        QFETCH(bool, remember);
        setRemember(remember);
        {
            // The first model is closed and destroyed at the end of this block, so the second one
            // can get the inputs only from the preferences.
            auto m = openModel("p1");
            item(*m, 0)->chooseDropdown("urgent");
            item(*m, 1)->typeText("team");
            // Typing only schedules a save, and with remembering off not even that. The check of
            // the preferences comes after close(), by which time the value must be written.
            QVERIFY(m->templateState()->isSaveScheduled() == remember);
            m->close();
        }
        QCOMPARE(prefs().containsKey("prompt_inputs_p1"), remember);
        QFETCH(bool, bodyChanged);
        // The new body differs by one blank at its end. That is enough for the stored inputs to
        // count as belonging to another text.
        if (bodyChanged)
            m_library.setBody("p1", "Tone [T|dropdown:calm|urgent] for [Who]. ");
        auto m = openModel("p1");
        QFETCH(QStringList, reopened);
        QCOMPARE(QStringList({ item(*m, 0)->text(), item(*m, 1)->text() }), reopened);
    }

    void resetStoresDefaults()
    {
        {
            auto m = openModel("p1");
            item(*m, 1)->typeText("team");
            m->resetInputs();
            QCOMPARE(item(*m, 1)->text(), QString());
            m->close();
        }
        // Read through the store instead of a reopened model, which would show calm and an empty
        // text even if nothing had been stored. It shows that a reset writes the defaults in place
        // of the typed values.
        QCOMPARE(*templates::remembered::readRememberedInputs(
                     *std::make_unique<send::PreferencesInputStore>(prefs()), "p1", m_library.list[0].prompt),
            QStringList({ "calm", "" }));
    }

    void steppingKeepsInputs_data()
    {
        // Both rows expect the same result: while one model stays open, its inputs survive
        // stepping whatever the setting says.
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembering on") << true;
        QTest::newRow("remembering off") << false;
    }
    void steppingKeepsInputs()
    {
        QFETCH(bool, remember);
        setRemember(remember);
        auto m = openModel("p1", { "p1", "p2", "p3" });
        autoStep(*m);
        QVERIFY(!m->hasPrevious());
        QVERIFY(m->hasNext());
        item(*m, 1)->typeText("team");
        m->stepToNeighbour(1);
        QCOMPARE(m->promptId(), QString("p2"));
        QVERIFY(m->neighbourEntry(-1));
        // This copy shares its data with the prepared entry. Finding the same data pointer after
        // the step back shows that the template was not parsed again.
        const templates::TemplateSegments back = m->neighbourEntry(-1)->segments;
        item(*m, 0)->typeText("hello");
        m->stepToNeighbour(-1);
        QCOMPARE(m->promptId(), QString("p1"));
        // The page just left came from the cache: no parsing, inputs kept.
        QCOMPARE(m->templateState()->segments().constData(), back.constData());
        QCOMPARE(item(*m, 1)->text(), QString("team"));
        m->stepToNeighbour(1);
        QCOMPARE(item(*m, 0)->text(), QString("hello"));
        m->stepToNeighbour(1);
        QCOMPARE(m->promptId(), QString("p3"));
        QVERIFY(!m->hasNext());
        // At the last prompt the shortcut has nowhere to go and changes nothing.
        m->stepShortcut(1, false);
        QCOMPARE(m->promptId(), QString("p3"));
    }

    void prefetchPreparesNeighbours()
    {
        auto m = openModel("p2", { "p1", "p2", "p3" });
        // Called directly so that both neighbours are ready on the next line, with no event loop
        // run in between.
        m->prefetchNow();
        QVERIFY(m->neighbourEntry(-1));
        QVERIFY(m->neighbourEntry(1));
        QCOMPARE(m->neighbourEntry(1)->prompt.id, QString("p3"));
        // A trashed neighbour is skipped.
        m_library.list[2].whenDeleted = DateTime::nowUtc();
        // No changed() was emitted, so hasNext has to look at the library itself; the entry
        // prepared for p3 must not count.
        QVERIFY(!m->hasNext());
    }

    void queuedSteps()
    {
        auto m = openModel("p1", { "p1", "p2", "p3" });
        QList<int> requested;
        // This handler only records the request, so the step stays under way until the test calls
        // loadNeighbour and finishStep itself.
        connect(m.get(), &PromptSendModel::stepRequested, this, [&](int d) { requested << d; });
        // From p1 the first call is requested at once, and the other two wait in the queue.
        m->stepToNeighbour(1);
        m->stepToNeighbour(1);
        m->stepToNeighbour(1);
        QVERIFY(m->stepping());
        QCOMPARE(requested, QList<int>{ 1 });
        m->loadNeighbour(1);
        m->finishStep();
        // Finishing the step to p2 releases the second request, which leads to p3.
        QCOMPARE(requested, QList<int>({ 1, 1 }));
        m->loadNeighbour(1);
        m->finishStep();
        // The third has no neighbour left at p3 and is dropped.
        QCOMPARE(requested, QList<int>({ 1, 1 }));
        QCOMPARE(m->promptId(), QString("p3"));
        QVERIFY(m->templateState()->stepQueue().isEmpty());
    }

    void sendingNeedsTheRequiredFields()
    {
        auto m = openModel("p1");
        // Who is still empty, so nothing may be opened and the field is marked instead. The
        // dropdown already has its default and does not hold up the send.
        m->sendToAiEngine("ChatGPT");
        QVERIFY(m_opened.isEmpty());
        QVERIFY(item(*m, 1)->missing());
        // Typing clears the mark at once, without a new attempt to send. The blanks, the signs and
        // the é show later whether the address is encoded.
        item(*m, 1)->typeText("a b&c #1 100% é");
        QVERIFY(!item(*m, 1)->missing());
        // Opening runs on while the outside window takes over.
        m->sendToAiEngine("ChatGPT");
        QTRY_COMPARE(m_opened, QStringList({"shell chatgpt://?q=Tone+calm+for+a+b%26c+%231+100%25+%C3%A9.",
                                            "web https://chatgpt.com/?q=Tone+calm+for+a+b%26c+%231+100%25+%C3%A9."}));
        m->sendToAiEngine("Gemini");
        // The shell attempt for Gemini is logged first, so the last entry is the web one. Its
        // address holds no prompt; the clipboard has it unencoded.
        QTRY_COMPARE(m_opened.last(), QString("web https://gemini.google.com/app"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Tone calm for a b&c #1 100% é."));
        // The counter is shared by the whole process. Waiting for 0 makes sure the opening has
        // ended before its model is destroyed.
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
    }

    void followsTheLibrary()
    {
        auto m = openModel("p1");
        item(*m, 1)->typeText("team");
        m_library.cats[0].name = "Home";
        // Needed because the category was edited directly. A change that leaves the body alone
        // must not cost the typed text.
        emit m_library.changed();
        QTRY_COMPARE(m->categoryName(), QString("Home"));
        QCOMPARE(item(*m, 1)->text(), QString("team"));
        // The new body has no dropdown, so Who moves from index 1 to 0. It starts empty, since the
        // typed text belonged to the old body.
        m_library.setBody("p1", "New [Who] body");
        QTRY_COMPARE(m->title(), QString("Title p1"));
        QTRY_COMPARE(m->fieldItems().size(), 1);
        QCOMPARE(item(*m, 0)->text(), QString());
    }

    void servicesFollowTheChoice()
    {
        auto m = openModel("p3");
        const auto names = [&] {
            QStringList n;
            for (const QVariant &e : m->engines())
                n << e.toMap().value("name").toString();
            return n;
        };
        // No choice has been stored yet, so the default pair is listed.
        QCOMPARE(names(), QStringList({ "ChatGPT", "Perplexity" }));
        m->setAiEngineEnabled("Gemini", true);
        // Gemini was added last but is listed between the two, because the bar follows the table's
        // order.
        QCOMPARE(names(), QStringList({ "ChatGPT", "Gemini", "Perplexity" }));
        // init does not reset the chosen services, so switching Gemini off again leaves the
        // default pair for later tests.
        m->setAiEngineEnabled("Gemini", false);
        QCOMPARE(*prefs().getStringList("ai_engines"), QStringList({ "ChatGPT", "Perplexity" }));
    }

    // The send bar's service tiles draw the services' own font, one glyph each, and a logo
    // reads the same in right-to-left text.
    void serviceTilesShowTheServicesGlyphs()
    {
        QTRY_VERIFY(!findIn(m_view->rootObject(), "promptSendPage"));
        QVERIFY(QFontDatabase::families().contains(send::kServiceFontFamily));
        const QFontMetrics metrics(QFont(send::kServiceFontFamily, 28));
        // The font has to hold each glyph itself; otherwise another font or an empty box would be
        // drawn in its place.
        for (const send::AiEngine &engine : send::aiEngineTable())
            QVERIFY2(metrics.inFontUcs4(engine.icon), qPrintable(engine.name));
        Navigator::instance()->pushPage("PromptSendPage.qml", {{"promptId", "p3"}});
        QObject *page = nullptr;
        // The assignment sits inside the condition, so the search is repeated until the page is
        // there.
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        QQuickItem *glyph = nullptr;
        QTRY_VERIFY((glyph = qobject_cast<QQuickItem *>(findIn(findIn(page, "serviceTile_ChatGPT"), "iconGlyph"))));
        QCOMPARE(glyph->property("font").value<QFont>().family(), send::kServiceFontFamily);
        QCOMPARE(glyph->property("text").toString(), QString(QChar(0xE900)));
        // Draws one item into an image. The grab finishes later, so the result is held while
        // waiting up to five seconds for its signal; a grab that cannot start gives a null image.
        const auto grab = [](QQuickItem *item) {
            auto result = item->grabToImage();
            if (!result)
                return QImage();
            QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
            ready.wait(5000);
            return result->image();
        };
        const QImage leftToRight = grab(glyph);
        QVERIFY(!leftToRight.isNull());
        // The initial of ChatGPT is no mirror image of itself: a mirrored drawing would show.
        QVERIFY(leftToRight.mirrored(true, false) != leftToRight);
        // Arabic turns the interface right to left while the page stays open.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::ar));
        QTRY_VERIFY(findIn(m_view->rootObject(), "promptSendPage"));
        const QImage rightToLeft = grab(glyph);
        // Put back before the comparison: a failing QCOMPARE returns at once and would leave
        // Arabic to the tests that follow.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
        QCOMPARE(rightToLeft, leftToRight);
        while (Navigator::instance()->popPage()) {}
        QTRY_VERIFY(!findIn(m_view->rootObject(), "promptSendPage"));
    }

    void pageCopiesAndSteps()
    {
        // A step duration of 1 keeps the slide from slowing the test.
        Navigator::instance()->pushPage("PromptSendPage.qml",
            { { "promptId", "p1" }, { "promptIds", QStringList{ "p1", "p2" } }, { "stepDuration", 1 } });
        QObject *page = nullptr;
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        auto *m = page->property("model").value<PromptSendModel *>();
        QVERIFY(m);
        QCOMPARE(findIn(page, "promptTitle")->property("text").toString(), QString("Title p1"));
        QTRY_VERIFY(findIn(page, "field_Who"));
        // Starting from an empty clipboard, an empty text after the click shows that the refused
        // copy wrote nothing.
        QGuiApplication::clipboard()->clear();
        // Calls the tile's clicked signal directly, so the check does not depend on where the tile
        // lies.
        QVERIFY(QMetaObject::invokeMethod(findIn(page, "copyTile"), "clicked"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QTRY_VERIFY(findIn(page, "input_Who")->property("field").value<QObject *>()->property("missing").toBool());
        item(*m, 1)->typeText("all");
        QVERIFY(QMetaObject::invokeMethod(findIn(page, "copyTile"), "clicked"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Tone calm for all."));
        // ChatGPT belongs to the default choice and Claude does not.
        QVERIFY(findIn(page, "serviceTile_ChatGPT"));
        QVERIFY(!findIn(page, "serviceTile_Claude"));
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        QTRY_COMPARE(m->promptId(), QString("p2"));
        // The next key has to wait for the end of this step, as a step asked for earlier would go
        // to the queue.
        QTRY_VERIFY(!m->stepping());
        QTRY_COMPARE(findIn(page, "promptTitle")->property("text").toString(), QString("Title p2"));
        QTest::keyClick(m_view.get(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(m->promptId(), QString("p1"));
        QTRY_VERIFY(!m->stepping());
        // A focused text input keeps Left for itself; Ctrl+Shift+Right still steps.
        auto *who = findIn(page, "input_Who");
        QObject *line = findIn(who, "inputText");
        QVERIFY(QMetaObject::invokeMethod(line, "forceActiveFocus"));
        QTRY_VERIFY(m->property("textInputFocused").toBool());
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        // keyClick delivers the key before it returns, so a step set off by it would already be
        // visible here.
        QVERIFY(!m->stepping());
        QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(m->promptId(), QString("p2"));
        QTRY_VERIFY(!m->stepping());
        QVERIFY(Navigator::instance()->popPage());
    }

    // While a step slides, the form and the bar keep their colours (they stay enabled) and the pointer reaches
    // neither; once it has ended, a click does what it says.
    void stepBlocksThePointerOnly()
    {
        // The page an earlier case closed may still be fading out.
        QTRY_VERIFY(!findIn(m_view->rootObject(), "promptSendPage"));
        // The slide lasts 1500 ms to leave time for a click in the middle of it.
        Navigator::instance()->pushPage("PromptSendPage.qml",
            { { "promptId", "p1" }, { "promptIds", QStringList{ "p1", "p2" } }, { "stepDuration", 1500 } });
        // Runs even when a check fails and returns early. It waits for the page to disappear so
        // that the next test does not find it, and can only warn, since a check here could no
        // longer stop the test.
        const auto close = qScopeGuard([this] {
            while (Navigator::instance()->popPage()) {
            }
            if (!QTest::qWaitFor([this] { return !findIn(m_view->rootObject(), "promptSendPage"); }))
                qWarning("the send page did not close");
        });
        QObject *page = nullptr;
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        auto *m = page->property("model").value<PromptSendModel *>();
        QTRY_VERIFY(findIn(page, "field_Who"));
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        // The prompt changes when the slide begins, so the model already shows p2 while it is
        // still stepping.
        QTRY_COMPARE(m->promptId(), QString("p2"));
        QVERIFY(m->stepping());
        auto *copy = qobject_cast<QQuickItem *>(findIn(page, "copyTile"));
        auto *x = qobject_cast<QQuickItem *>(findIn(page, "input_X"));
        QVERIFY(copy && x);
        auto *line = qobject_cast<QQuickItem *>(findIn(x, "inputText"));
        QVERIFY(line);
        QVERIFY(copy->isEnabled());
        QVERIFY(line->isEnabled());
        QVERIFY(qobject_cast<QQuickItem *>(findIn(page, "sendPageArea"))->isEnabled());
        // Worked out anew on each call, because the item moves with the sliding page.
        const auto centre = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        };
        // The incoming page slides in from outside the window: the click lands on it once it is halfway in.
        QTRY_VERIFY(centre(line).x() < m_view->width() / 2);
        // This click falls on the text field while the page moves and must be swallowed, so the
        // field gets no focus.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(line));
        QVERIFY(m->stepping());
        QVERIFY(!line->hasActiveFocus());
        QTRY_VERIFY_WITH_TIMEOUT(!m->stepping(), 5000);
        // The same click after the slide does focus the field, so it was the step that held back
        // the first one.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(line));
        QTRY_VERIFY(line->hasActiveFocus());
    }

    // A paragraph runs in its own text's direction; one without letters
    // follows the interface.
    void paragraphsRunInTheirTextsDirection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("interfaceRtl");
        QTest::addColumn<bool>("runsRtl");
        QTest::newRow("English in an Arabic interface") << "Write about " << true << false;
        QTest::newRow("Arabic in an English interface") << QString::fromUtf8("اكتب عن ") << false << true;
        QTest::newRow("English in an English interface") << "Write about " << false << false;
        QTest::newRow("no letters in an Arabic interface") << "1. " << true << true;
        QTest::newRow("no letters in an English interface") << "1. " << false << false;
    }
    void paragraphsRunInTheirTextsDirection()
    {
        QFETCH(QString, before);
        QFETCH(bool, interfaceRtl);
        QFETCH(bool, runsRtl);
        TemplateParagraph paragraph(m_view->contentItem());
        paragraph.setWidth(400);
        paragraph.setRightToLeft(interfaceRtl);
        // Declared after the paragraph so that it is destroyed first. In the other order the
        // paragraph would delete a child that lives on the stack.
        QQuickItem field(&paragraph);
        // The slot ties this item to the run whose field is 0; a run with field -1 is plain text.
        field.setProperty("paragraphSlot", 0);
        field.setProperty("implicitWidth", 60);
        field.setProperty("implicitHeight", 20);
        // Set up before the runs so that the signal cannot be missed.
        QSignalSpy laidOut(&paragraph, &TemplateParagraph::laidOut);
        paragraph.setRuns({QVariantMap{{"text", before}, {"field", -1}}, QVariantMap{{"field", 0}}});
        QTRY_VERIFY(laidOut.count() > 0);
        // The short text starts at the leading edge and the field follows
        // it: near the left left to right, near the right right to left.
        QCOMPARE(field.x() > 200, runsRtl);
    }

    // A control as wide as the paragraph stands on a line of its own, with
    // the text lines above and below it at their own height.
    void fullWidthControlsTakeALineOfTheirOwn_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("text on both sides") << "Notes " << " here.";
        QTest::newRow("text before") << "Notes " << "";
        QTest::newRow("text after") << "" << " here.";
    }
    void fullWidthControlsTakeALineOfTheirOwn()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        constexpr qreal kControlHeight = 80;
        TemplateParagraph paragraph(m_view->contentItem());
        paragraph.setWidth(400);
        QQuickItem field(&paragraph);
        field.setProperty("paragraphSlot", 0);
        field.setProperty("fullWidth", true);
        // Half the paragraph's width on purpose: the control has to be stretched to 400 because of
        // fullWidth, not because of its own size.
        field.setProperty("implicitWidth", 200);
        field.setProperty("implicitHeight", kControlHeight);
        QSignalSpy laidOut(&paragraph, &TemplateParagraph::laidOut);
        QVariantList runs;
        // An empty text adds no run, so the control can be the first or the last thing in the
        // paragraph.
        if (!before.isEmpty())
            runs << QVariantMap{{"text", before}, {"field", -1}};
        runs << QVariantMap{{"field", 0}};
        if (!after.isEmpty())
            runs << QVariantMap{{"text", after}, {"field", -1}};
        paragraph.setRuns(runs);
        QTRY_VERIFY(laidOut.count() > 0);
        // The expected height of a text line, from the paragraph's own font with a line spacing of
        // 1.15.
        const qreal line = QFontMetricsF(paragraph.font()).height() * 1.15;
        const int textLines = int(!before.isEmpty()) + int(!after.isEmpty());
        QCOMPARE(field.width(), 400.0);
        // The control starts right below the text before it.
        QVERIFY2(field.y() <= (before.isEmpty() ? 0 : line) + 0.15 * kControlHeight,
                 qPrintable(QStringLiteral("control at %1, a line is %2").arg(field.y()).arg(line)));
        // With text on both sides the limit is 94 plus two text lines. With a font of ordinary
        // size, a text line stretched to the control's 80 would exceed it.
        QVERIFY2(paragraph.implicitHeight() <= 1.15 * kControlHeight + textLines * line + 2,
                 qPrintable(QStringLiteral("paragraph %1 high").arg(paragraph.implicitHeight())));
    }

    // The frames of the controls on one line are drawn at one height.
    void controlsOnALineShareOneHeight()
    {
        QTRY_VERIFY(!findIn(m_view->rootObject(), "promptSendPage"));
        Navigator::instance()->pushPage("PromptSendPage.qml",
            { { "promptId", "p1" }, { "promptIds", QStringList{ "p1", "p2" } }, { "stepDuration", 1 } });
        QObject *page = nullptr;
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        QQuickItem *dropdown = nullptr;
        // In the body of p1 the dropdown T and the text field Who share a line.
        QTRY_VERIFY((dropdown = qobject_cast<QQuickItem *>(findIn(page, "dropdown_T"))));
        auto *input = qobject_cast<QQuickItem *>(findIn(page, "input_Who"));
        QVERIFY(input);
        // The dropdown is measured by its background, the part that draws the frame, because the
        // control around it may have another height.
        auto *frame = dropdown->property("background").value<QQuickItem *>();
        QVERIFY(frame);
        QTRY_COMPARE(input->height(), 40.0);
        QCOMPARE(frame->height(), input->height());
        QVERIFY(Navigator::instance()->popPage());
    }

    // Each field shows the parts of its kind, and only those: a text field its clear button once it holds
    // text and its paste button while empty, a number its two step buttons, an area its own frame, a check
    // box or a switch its mark.
    void fieldsShowThePartsOfTheirKind_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList everyPart{"inputText", "inputArea", "clearButton", "pasteButton", "decrementButton",
                                    "incrementButton", "checkMark", "switchMark"};
        // The hidden parts are worked out as whatever a row does not show. A part added to the
        // list above is thereby checked in each row.
        const auto rest = [&](const QStringList &shown) {
            QStringList hidden = everyPart;
            for (const QString &s : shown)
                hidden.removeAll(s);
            return hidden;
        };
        const auto row = [&](const char *name, const char *field, const QStringList &shown) {
            QTest::newRow(name) << QString::fromLatin1(field) << shown << rest(shown);
        };
        // In these templates the text after the double colon is the default value, so this field
        // starts empty and offers to paste, while the next one starts filled and offers to clear.
        row("empty text", "[F]", {"inputText", "pasteButton"});
        row("text with a value", "[F::cats]", {"inputText", "clearButton"});
        row("number", "[F|number(min=0)::100]", {"inputText", "decrementButton", "incrementButton"});
        row("stepper", "[F|stepper(0,10)::5]", {"inputText", "decrementButton", "incrementButton"});
        row("text area", "[*F|textarea]", {"inputArea", "pasteButton"});
        row("check box", "[F|checkbox::true]", {"checkMark"});
        row("switch", "[F|switch]", {"switchMark"});
        // A toggle shows none of the listed parts, so all of them are expected to be hidden.
        row("toggle", "[F|toggle]", {});
    }
    void fieldsShowThePartsOfTheirKind()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // Replaces the prompts from init before the page is pushed, since the page reads the
        // library when it opens.
        m_library.list = {entry("p1", "Ask " + field + " now.")};
        QTRY_VERIFY(!findIn(m_view->rootObject(), "promptSendPage"));
        Navigator::instance()->pushPage("PromptSendPage.qml", {{"promptId", "p1"}, {"promptIds", QStringList{"p1"}}});
        // Closed however the case ends, so that the next one opens its own.
        const auto closing = qScopeGuard([] {
            while (Navigator::instance()->popPage()) {
            }
        });
        QObject *page = nullptr;
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        QQuickItem *control = nullptr;
        QTRY_VERIFY((control = qobject_cast<QQuickItem *>(findIn(page, "field_F"))));
        // Before the layout has run, the parts may still have no width, and the search below would
        // take them for hidden.
        QTRY_VERIFY(control->height() > 0);
        // Searches the control and the items below it, level by level. A part counts as seen when
        // it is visible, which includes its parents, and has a width.
        const auto seen = [control](const QString &name) {
            QList<QQuickItem *> items{control};
            while (!items.isEmpty()) {
                QQuickItem *at = items.takeFirst();
                // A match that is hidden does not end the search, as another item may bear the
                // same name.
                if (at->objectName() == name && at->isVisible() && at->width() > 0)
                    return true;
                items << at->childItems();
            }
            return false;
        };
        for (const QString &name : std::as_const(shown))
            QVERIFY2(seen(name), qPrintable(name + " is not shown"));
        for (const QString &name : std::as_const(hidden))
            QVERIFY2(!seen(name), qPrintable(name + " is shown"));
    }

    // The first Tab from the page goes to the form's first field.
    void firstTabReachesTheFirstField()
    {
        // The page an earlier case popped must be gone first.
        QTRY_VERIFY(!findIn(m_view->rootObject(), "promptSendPage"));
        Navigator::instance()->pushPage("PromptSendPage.qml",
            { { "promptId", "p1" }, { "promptIds", QStringList{ "p1", "p2" } }, { "stepDuration", 1 } });
        QObject *page = nullptr;
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        auto *form = qobject_cast<QQuickItem *>(findIn(page, "templateForm"));
        QVERIFY(form);
        QTRY_VERIFY(findIn(page, "field_Who"));
        // Focus has to rest on the page's own shortcut item first; a Tab pressed sooner would
        // start from somewhere else.
        QTRY_COMPARE(m_view->activeFocusItem()->objectName(), QString("PromptSendPageShortcuts"));
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QQuickItem *focused = m_view->activeFocusItem();
        QVERIFY(focused);
        bool inForm = false;
        // Walks up from the focused item to the root. The focus is in the form if the form is met
        // on the way.
        for (QQuickItem *at = focused; at; at = at->parentItem())
            inForm = inForm || at == form;
        QVERIFY2(inForm, qPrintable(focused->objectName() + " " + focused->metaObject()->className()));
        QVERIFY(Navigator::instance()->popPage());
    }

    // Each step takes a picture of the old page to slide it out; none may
    // stay behind. Without care each step kept about a megabyte.
    void stepsKeepMemoryBounded()
    {
        // The page an earlier case popped must be gone first.
        QTRY_VERIFY(!findIn(m_view->rootObject(), "promptSendPage"));
        // The offscreen platform draws in software and never showed the
        // fault; ctest runs this case once more on a real X server.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("run on X (tst_sendpage_memory)");
        Navigator::instance()->pushPage("PromptSendPage.qml",
            { { "promptId", "p1" }, { "promptIds", QStringList{ "p1", "p2" } }, { "stepDuration", 1 } });
        QObject *page = nullptr;
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        auto *m = page->property("model").value<PromptSendModel *>();
        QVERIFY(m);
        QTRY_VERIFY(findIn(page, "field_Who"));
        // An even number steps from p1 to p2, an odd one back to p1. Each run of steps therefore
        // has to start at p1 with an even number, which the even count of 20 ensures for the
        // second loop.
        auto step = [&](int i) {
            const QString target = i % 2 ? QStringLiteral("p1") : QStringLiteral("p2");
            m->stepToNeighbour(i % 2 ? -1 : 1);
            QTRY_COMPARE(m->promptId(), target);
            QTRY_VERIFY(!m->stepping());
        };
        // The first steps fill caches and buffers that stay for good, so they are taken before the
        // measurement and do not count as growth.
        for (int i = 0; i < 20; ++i)
            step(i);
        const double before = residentMiB();
        for (int i = 0; i < 200; ++i)
            step(i);
        const double grown = residentMiB() - before;
        // 40 MiB over 200 steps allows 0.2 MiB a step, while a picture of a megabyte kept at each
        // step would come to about 200 MiB.
        QVERIFY2(grown < 40, qPrintable(QStringLiteral("grew by %1 MiB over 200 steps").arg(grown)));
        QVERIFY(Navigator::instance()->popPage());
    }
};

// Unlike a test without a GUI, this one needs a full application object for its window, fonts and
// clipboard.
QTEST_MAIN(TestPromptSendModel)
#include "tst_promptsendmodel.moc"
