// The new-prompt flow as users run it: the home screen of the app's real QML
// module over a real store, started from the main button, through the editor
// pages, to the new card brought into view.

#include "appfixture.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"

#include <QSignalSpy>

namespace {

using testsupport::findItem;

// The id doubles as the origin id, and the empty last field leaves the prompt out of the trash.
model::PromptEntry promptRecord(const QString &id, const QString &categoryId)
{
    return {id, id, QStringLiteral("Bulk ") + id, QStringLiteral("text"), categoryId, DateTime::nowUtc(), {}};
}

} // namespace

// One store serves the whole run, so the slots depend on their order: the cancelled case needs an
// empty library, the first data row then leaves one category and one prompt behind, and the second
// row builds on those.
class TestNewItems final : public QObject, AppFixture {
    Q_OBJECT
    HomeScreenState *m_state = nullptr;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    QQuickItem *item(const QString &name) { return findItem(m_view->rootObject(), name); }
    // Null when the stack's current item is not a QQuickItem; pageName() turns that into an empty
    // string, so a polling comparison can go on.
    QQuickItem *page() { return item("pageStack")->property("currentItem").value<QQuickItem *>(); }
    QString pageName() { return page() ? page()->objectName() : QString(); }
    // Searches inside the current page, because the category editor and the prompt editor both
    // have a "bottomActionButton" and a search from the root could meet the wrong one.
    QQuickItem *onPage(const QString &name) { return findItem(page(), name); }
    // Emits the button's signal directly, so no pointer position is needed. The signal goes out
    // even from a disabled button, which is why the save step waits for "enabled" first.
    void click(const QString &name)
    {
        QQuickItem *button = onPage(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }
    // A real click on the main button, once its bar has come up.
    void clickMainButton()
    {
        QQuickItem *button = item("mainButton");
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible() && button->opacity() == 1.0);
        // The click is aimed at a scene position, so the pages must have stopped moving before
        // that position is taken.
        QTRY_COMPARE(item("pageStack")->property("busy").toBool(), false);
        const QPointF center = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, center.toPoint());
    }
    void waitForHome()
    {
        // Depth 0 says that no page is left open; "busy" says that the closing transition has
        // ended too.
        QTRY_COMPARE(Navigator::instance()->depth(), 0);
        QTRY_COMPARE(item("pageStack")->property("busy").toBool(), false);
    }

private slots:
    void initTestCase()
    {
        testsupport::forwardLogWarnings();
        openStore(kTestAccent);
        QVERIFY(showRoot({460, 800}));
        m_state = homeState();
        QVERIFY(m_state);
        QVERIFY(waitForHomeLists());
    }
    void cleanupTestCase()
    {
        // The view goes first because its QML objects use the container's providers; the database
        // goes last.
        m_view.reset();
        m_container.reset();
        m_syncDb.reset();
    }

    // Without a category the category editor comes first, with its hint; closing
    // it opens no prompt editor.
    void noCategoryCancelledOpensNoPromptEditor()
    {
        QVERIFY(categories().state().categories.isEmpty());
        clickMainButton();
        QTRY_COMPARE(pageName(), QString("categoryEditorPage"));
        QTRY_COMPARE(MessageBars::instance()->text(), QString("Add a category first"));
        click("categoryEditorClose");
        waitForHome();
        // Lets queued calls run, so that an editor opened late would show in the depth checked
        // next.
        QCoreApplication::processEvents();
        QCOMPARE(Navigator::instance()->depth(), 0);
        QVERIFY(categories().state().categories.isEmpty());
        QVERIFY(prompts().state().prompts.isEmpty());
    }

    void newPromptIsListedAndRevealed_data()
    {
        QTest::addColumn<bool>("categoryFirst");
        QTest::newRow("no category yet: the category editor comes first") << true;
        QTest::newRow("a category exists: straight to the prompt editor, deep in a long list") << false;
    }
    void newPromptIsListedAndRevealed()
    {
        QFETCH(bool, categoryFirst);
        if (!categoryFirst) {
            // The new prompt lands at the end of the first category's group, with a
            // screenful of cards after it.
            runTask(categories().upsertCategory({"later", "later", "Later", 0xFF9800, 983627, std::nullopt}, false));
            const QString first = categories().state().categories.first().id;
            QList<model::PromptEntry> many;
            // Even numbers go to the first category and odd ones to "later", 30 each, so cards
            // follow the place where the new prompt lands.
            for (int i = 0; i < 60; ++i)
                many << promptRecord(QString("bulk%1").arg(i), i % 2 ? "later" : first);
            runTask(prompts().upsertPrompts(many, false, false));
            // The 60 bulk prompts and the one left by the first data row.
            QTRY_COMPARE(m_state->promptModel()->rowCount(), 61);
        }
        // Set up before the click, so that both the setting and the clearing of the pending id are
        // counted.
        QSignalSpy pending(m_state->bars(), &HomeBars::pendingChanged);
        const int before = m_state->promptModel()->rowCount();
        clickMainButton();
        if (categoryFirst) {
            QTRY_COMPARE(pageName(), QString("categoryEditorPage"));
            onPage("categoryNameField")->setProperty("text", "Ideas");
            click("bottomActionButton");
        }
        QTRY_COMPARE(pageName(), QString("promptEditorPage"));
        onPage("promptBodyField")->setProperty("text", "Brand new prompt");
        QTRY_VERIFY(onPage("bottomActionButton")->property("enabled").toBool());
        click("bottomActionButton");
        waitForHome();
        // From 0 to 1 in the first data row, from 61 to 62 in the second.
        QTRY_COMPARE(m_state->promptModel()->rowCount(), before + 1);
        const auto &all = prompts().state().prompts;
        // The id is made during the save, so the new prompt is found by its body.
        const auto made = std::find_if(all.begin(), all.end(), [](auto &p) { return p.prompt == "Brand new prompt"; });
        QVERIFY(made != all.end());
        QVERIFY(m_state->visiblePromptIds().contains(made->id));
        // Revealed: the id was pending while the list scrolled, then cleared, and
        // the card sits under the top bar.
        QTRY_COMPARE(pending.count(), 2);
        QVERIFY(m_state->bars()->pendingPromptId().isEmpty());
        QQuickItem *list = item("promptList");
        QQuickItem *card = item("promptCard_" + made->id);
        QVERIFY(card);
        // A single card leaves nothing to scroll, so the exact place is checked in the long list
        // alone.
        if (!categoryFirst) {
            // The card's y is measured in the list's content, so subtracting contentY gives its
            // distance from the top of the viewport: y 2000 with contentY 1900 is 100. One pixel
            // of rounding is allowed.
            QTRY_VERIFY2(qAbs(card->y() - list->property("contentY").toReal() - m_state->bars()->revealTopOffset())
                             <= 1,
                         qPrintable(QString::number(card->y() - list->property("contentY").toReal())));
        }
        // These two checks ask for an overlap with the viewport; a partly shown card passes.
        QVERIFY(card->y() + card->height() > list->property("contentY").toReal());
        QVERIFY(card->y() < list->property("contentY").toReal() + list->height());
    }
};

QTEST_MAIN(TestNewItems)
#include "tst_newitems.moc"
