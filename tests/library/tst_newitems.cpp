// The new-prompt flow as users run it: the home screen of the app's real QML
// module over a real store, started from the main button, through the editor
// pages, to the new card brought into view.

#include "account/powersyncservice.h"
#include "core/log.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "library/homescreenstate.h"
#include "core/preferencesservice.h"
#include "root/appmain.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/providers.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

model::PromptEntry promptRecord(const QString &id, const QString &categoryId)
{
    return {id, id, QStringLiteral("Bulk ") + id, QStringLiteral("text"), categoryId, DateTime::nowUtc(), {}};
}

} // namespace

class TestNewItems final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<SyncDatabase> m_syncDb;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;
    HomeScreenState *m_state = nullptr;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    QQuickItem *item(const QString &name) { return findItem(m_view->rootObject(), name); }
    QQuickItem *page() { return item("pageStack")->property("currentItem").value<QQuickItem *>(); }
    QString pageName() { return page() ? page()->objectName() : QString(); }
    QQuickItem *onPage(const QString &name) { return findItem(page(), name); }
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
        QTRY_COMPARE(item("pageStack")->property("busy").toBool(), false);
        const QPointF center = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, center.toPoint());
    }
    void waitForHome()
    {
        QTRY_COMPARE(Navigator::instance()->depth(), 0);
        QTRY_COMPARE(item("pageStack")->property("busy").toBool(), false);
    }

private slots:
    void initTestCase()
    {
        logging::onRecord([](const logging::LogRecord &r) {
            if (r.level.value >= logging::kWarning.value)
                qWarning("%s: %s %s", qPrintable(r.loggerName), qPrintable(r.message),
                         qPrintable(r.error.value_or("")));
        });
        auto prefs = std::make_shared<PreferencesService>(m_dir.filePath("prefs.json"));
        m_syncDb = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        m_container = std::make_unique<ServiceContainer>();
        m_container->override(persistenceProvider, prefs);
        m_container->override(powerSyncServiceProvider, std::make_shared<PowerSyncService>(*m_syncDb, *prefs));
        m_container->override(accentColorProvider, std::make_shared<QColor>(QColor(0, 0x97, 0xA7)));
        m_view = std::make_unique<QQuickView>();
        showAppRoot(*m_view, *m_container);
        m_view->resize(460, 800);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QQuickItem *screen = item("homeScreen");
        QVERIFY(screen);
        m_state = screen->property("homeState").value<HomeScreenState *>();
        QVERIFY(m_state);
        QTRY_VERIFY(m_state->promptsLoaded() && m_state->categoriesLoaded());
    }
    void cleanupTestCase()
    {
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
            runTask(
                categories().upsertCategory({"later", "later", "Later", 0xFF9800, 983627, std::nullopt}, false, false));
            const QString first = categories().state().categories.first().id;
            QList<model::PromptEntry> many;
            for (int i = 0; i < 60; ++i)
                many << promptRecord(QString("bulk%1").arg(i), i % 2 ? "later" : first);
            runTask(prompts().upsertPrompts(many, false, false, true));
            QTRY_COMPARE(m_state->promptModel()->rowCount(), 61);
        }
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
        QTRY_COMPARE(m_state->promptModel()->rowCount(), before + 1);
        const auto &all = prompts().state().prompts;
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
        if (!categoryFirst) {
            QTRY_VERIFY2(qAbs(card->y() - list->property("contentY").toReal() - m_state->bars()->revealTopOffset())
                             <= 1,
                         qPrintable(QString::number(card->y() - list->property("contentY").toReal())));
        }
        QVERIFY(card->y() + card->height() > list->property("contentY").toReal());
        QVERIFY(card->y() < list->property("contentY").toReal() + list->height());
    }
};

QTEST_MAIN(TestNewItems)
#include "tst_newitems.moc"
