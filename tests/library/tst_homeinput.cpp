// The home screen pressed, held and dragged through a real X server, as a
// user's mouse does it: a long press selects and opens nothing, a drag or a
// pull to sync is never a click, the trash's header stands below the top bar
// and takes its own presses, a list comes back to its start without a gap,
// and a modal sheet keeps every press from the list behind it.
#include "appfixture.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "x11input.h"

#include <QTimer>

#include <functional>

namespace {

using testsupport::findItem;
using testsupport::findVisibleItem;

// Long enough that each card reaches well below the middle of the window.
QString bodyOf(const QString &id)
{
    QString body = QStringLiteral("Body of %1.").arg(id);
    for (int line = 0; line < 6; ++line)
        body += QStringLiteral("\nLine %1 of the prompt %2, with enough words to fill it.").arg(line).arg(id);
    return body;
}

model::PromptEntry promptRecord(const QString &id, const QString &categoryId, std::optional<DateTime> deleted = {})
{
    return {id, id, "Title " + id, bodyOf(id), categoryId, DateTime::nowUtc(), deleted};
}

} // namespace

class TestHomeInput final : public QObject, AppFixture {
    Q_OBJECT
    HomeScreenState *m_state = nullptr;
    int m_dialogsAsked = 0;
    // The navigator's depth with the home screen on top.
    int m_homeDepth = 0;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    QQuickItem *item(const QString &name) { return findVisibleItem(m_view->rootObject(), name); }
    QQuickItem *cardPart(const QString &id, const QString &part)
    {
        QQuickItem *card = item("promptCard_" + id);
        return card ? findVisibleItem(card, part) : nullptr;
    }
    bool collapsed(const QString &id)
    {
        PromptListModel *model = m_state->promptModel();
        return model->data(model->index(model->indexOfId(id)), PromptListModel::CollapsedRole).toBool();
    }
    // Pages open above the home screen.
    int depth() const { return Navigator::instance()->depth() - m_homeDepth; }
    // An item's top edge in the window.
    qreal topInWindow(QQuickItem *at) const { return at->mapToItem(m_view->contentItem(), QPointF(0, 0)).y(); }
    qreal topBarBottom()
    {
        QQuickItem *bar = item("homeTopBar");
        return bar->mapToItem(m_view->contentItem(), QPointF(0, bar->height())).y();
    }
    void closeSheets()
    {
        for (QObject *sheet : m_view->rootObject()->window()->findChildren<QObject *>("signInSheet"))
            QMetaObject::invokeMethod(sheet, "close");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs under an X server");
        testsupport::skipPlatformStartupTasks();
        openStore(kTestAccent);
        QVERIFY(showRoot({460, 800}));
        m_view->setPosition(40, 40);
        QVERIFY(activateView());
        m_state = homeState();
        QVERIFY(m_state);
        QVERIFY(waitForHomeLists());
        m_homeDepth = Navigator::instance()->depth();
        // Every question is answered "no" through the dialog's own path.
        connect(Dialogs::instance(), &Dialogs::openRequested, this, [this](PageRequest *request) {
            ++m_dialogsAsked;
            QTimer::singleShot(200, request, [this, request] {
                for (QObject *dialog : m_view->rootObject()->findChildren<QObject *>("confirmDialog")) {
                    if (dialog->property("request").value<PageRequest *>() == request)
                        QMetaObject::invokeMethod(dialog, "closeWith", Q_ARG(QVariant, false));
                }
            });
        });
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
    }

    // Each test starts on the plain prompts list: three long prompts in one
    // category, one more in the trash, all expanded, scrolled to the start.
    void init()
    {
        closeSheets();
        while (depth() > 0) {
            Navigator::instance()->maybePop();
            QTest::qWait(400);
        }
        m_state->selectHomeTab(HomeScreenState::PromptsTab);
        m_state->filter()->exitTrashAndFilter();
        m_state->selection()->endSelection();
        runTask(prompts().purgePrompts([](const model::PromptEntry &) { return true; }));
        runTask(categories().purgeCategories([](const model::PromptCategory &) { return true; }));
        QTRY_COMPARE(m_state->lists().prompts().size(), 0);
        runTask(categories().upsertCategories({{"w", "w", "Writing", 0x2196F3, 983627, std::nullopt}}, false));
        runTask(prompts().upsertPrompts({promptRecord("p1", "w"), promptRecord("p2", "w"), promptRecord("p3", "w"),
                                         promptRecord("t1", "w", DateTime::nowUtc().addDays(-2))},
                                        false, false));
        QTRY_COMPARE(m_state->visiblePromptIds(), (QStringList{"p1", "p2", "p3"}));
        runTask(prompts().setPromptsCollapsed({"p1", "p2", "p3", "t1"}, false));
        QTRY_VERIFY(!collapsed("p1") && !collapsed("p2") && !collapsed("p3"));
        QTRY_VERIFY(cardPart("p1", "promptCardBodyText"));
        MessageBars::instance()->hideCurrent();
        m_dialogsAsked = 0;
        QTest::qWait(600);
    }

    void aLongPressSelectsAndOpensNothing_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("on the title") << "promptCardHeader";
        QTest::newRow("on the body") << "promptCardBodyText";
    }
    void aLongPressSelectsAndOpensNothing()
    {
        QFETCH(QString, part);
        QQuickItem *target = cardPart("p1", part);
        QVERIFY(target);
        QVERIFY(x11input::press(x11input::centreOf(target)));
        QTest::qWait(1500);
        // Still held: selection has begun and no page was opened.
        QCOMPARE(depth(), 0);
        QCOMPARE(m_state->mode(), int(HomeScreenState::SelectMode));
        QVERIFY(x11input::release());
        QTest::qWait(400);
        QCOMPARE(depth(), 0);
        QCOMPARE(m_state->mode(), int(HomeScreenState::SelectMode));
        QCOMPARE(m_state->selection()->ids(), QStringList{"p1"});
    }

    void aDoubleClickOnTheBodyOpensTheSendPage()
    {
        QVERIFY(x11input::doubleClick(x11input::centreOf(cardPart("p2", "promptCardBodyText"))));
        QTRY_COMPARE(depth(), 1);
        QTest::qWait(600);
        // Once: the second click did not open a second page.
        QCOMPARE(depth(), 1);
    }

    // A drag down from the start of the list pulls to sync; held at the end
    // and let go over a card, it neither opens nor selects nor folds the card.
    void aPullToSyncIsNoPressOnTheCard_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("from a body") << "promptCardBodyText";
        QTest::newRow("from a title") << "promptCardHeader";
    }
    void aPullToSyncIsNoPressOnTheCard()
    {
        QFETCH(QString, part);
        const QPoint from = x11input::centreOf(cardPart("p1", part));
        QVERIFY(x11input::press(from));
        for (int step = 1; step <= 10; ++step) {
            x11input::xdotool({"mousemove", QString::number(from.x()), QString::number(from.y() + step * 15)});
            QTest::qWait(30);
        }
        QTest::qWait(1500);
        QVERIFY(x11input::release());
        QTest::qWait(1200);
        QCOMPARE(depth(), 0);
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        QVERIFY(!collapsed("p1"));
        QVERIFY(!collapsed("p2"));
    }

    // The category filter's menu shows every name whole, a long one too, and stays in the window.
    void theFilterMenuShowsWholeNames()
    {
        runTask(categories().upsertCategories(
            {{"long", "long", "Customer support replies", 0x4CAF50, 983627, std::nullopt}}, false));
        QTRY_COMPARE(m_state->filter()->property("entries").value<QAbstractItemModel *>()->rowCount(), 4);
        QVERIFY(x11input::clickItem(item("categoryFilterMenu")));
        QObject *popup = nullptr;
        QTRY_VERIFY((popup = testsupport::findNamed(m_view->rootObject(), "categoryFilterPopup")));
        QTRY_VERIFY(popup->property("opened").toBool());
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        // The texts of the entries' names (each entry's count is a number).
        QStringList cut, whole;
        const std::function<void(QQuickItem *, bool)> look = [&](QQuickItem *at, bool inEntry) {
            inEntry = inEntry || at->objectName().startsWith(QLatin1String("filterEntry_"));
            const QVariant truncated = at->property("truncated");
            const QString text = at->property("text").toString();
            bool number = false;
            text.toInt(&number);
            if (inEntry && truncated.isValid() && !number)
                (truncated.toBool() ? cut : whole) << text;
            for (QQuickItem *child : at->childItems())
                look(child, inEntry);
        };
        look(content, false);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u',')));
        QVERIFY2(whole.contains(QStringLiteral("Customer support replies")), qPrintable(whole.join(u',')));
        const qreal right = popup->property("x").toReal() + popup->property("width").toReal()
                            + item("categoryFilterMenu")->mapToItem(m_view->contentItem(), QPointF(0, 0)).x();
        QVERIFY2(right <= m_view->width(), qPrintable(QString::number(right)));
        QVERIFY(QMetaObject::invokeMethod(popup, "close"));
        QTRY_VERIFY(!popup->property("visible").toBool());
    }

    void theTrashOpensWithItsHeaderBelowTheTopBar()
    {
        m_state->filter()->openTrashView();
        QQuickItem *note = nullptr;
        QTRY_VERIFY((note = item("trashAutoDeleteNote")));
        QTRY_VERIFY(cardPart("t1", "promptCardHeader"));
        QTest::qWait(600);
        QVERIFY2(topInWindow(note) >= topBarBottom(),
                 qPrintable(QStringLiteral("note at %1, bar ends at %2").arg(topInWindow(note)).arg(topBarBottom())));
        QQuickItem *emptyNow = item("trashEmptyNowButton");
        QVERIFY(emptyNow && emptyNow->isEnabled());
        QVERIFY(topInWindow(emptyNow) >= topBarBottom());
        // The press reaches "Empty Now": it asks before deleting, and the category menu stays shut.
        QVERIFY(x11input::clickItem(emptyNow));
        QTRY_COMPARE(m_dialogsAsked, 1);
        QVERIFY(!item("categoryFilterPopup"));
        QTRY_COMPARE(Dialogs::instance()->openCount(), 0);

        // Left with the main button (the cross): the list starts right below the top bar, no band above it.
        QVERIFY(x11input::clickItem(item("mainButton")));
        QTRY_VERIFY(!m_state->filter()->isTrashView());
        QTRY_VERIFY(cardPart("p1", "promptCardHeader"));
        QTest::qWait(800);
        QQuickItem *first = item("promptCard_p1");
        const qreal gap = topInWindow(first) - topBarBottom();
        QVERIFY2(gap >= 0 && gap <= 16, qPrintable(QStringLiteral("gap above the first card: %1").arg(gap)));
    }

    // Opened again after scrolling down in it, the trash still starts at its header.
    void theTrashOpensAtItsStartAfterTheListWasScrolled()
    {
        QQuickItem *list = item("promptList");
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTest::qWait(300);
        m_state->filter()->openTrashView();
        QQuickItem *note = nullptr;
        QTRY_VERIFY((note = item("trashAutoDeleteNote")));
        QTest::qWait(800);
        QVERIFY(topInWindow(note) >= topBarBottom());
        QVERIFY(topInWindow(note) <= topBarBottom() + 40);
        m_state->filter()->exitTrashAndFilter();
        QTest::qWait(800);
        const qreal gap = topInWindow(item("promptCard_p1")) - topBarBottom();
        QVERIFY2(gap >= 0 && gap <= 16, qPrintable(QStringLiteral("gap above the first card: %1").arg(gap)));
    }

    // The sign-in sheet is modal: five quick taps on its title, and a press
    // outside it, never reach the cards behind; the press after it acts.
    void theSignInSheetTakesEveryPress()
    {
        QVERIFY(x11input::clickItem(item("homeAccountEntry")));
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = findVisibleItem(m_view->contentItem(), "sheetHeader")));
        QTest::qWait(500);
        // Something of a card lies behind the title.
        const QPoint title = x11input::centreOf(header);
        QVERIFY(m_state->visiblePromptIds().size() == 3);
        for (int tap = 0; tap < 5; ++tap) {
            QVERIFY(x11input::click(title));
            QTest::qWait(120);
        }
        QTest::qWait(900);
        QCOMPARE(depth(), 0);
        QCOMPARE(m_state->mode(), int(HomeScreenState::ViewMode));
        QVERIFY(!collapsed("p1") && !collapsed("p2") && !collapsed("p3"));

        // A press above the sheet, on a card's title: it closes the sheet and does nothing else.
        QQuickItem *p1Header = cardPart("p1", "promptCardHeader");
        QVERIFY(x11input::clickItem(p1Header));
        QTRY_VERIFY(!findVisibleItem(m_view->contentItem(), "sheetHeader"));
        QTest::qWait(500);
        QVERIFY(!collapsed("p1"));
        QCOMPARE(depth(), 0);

        // The next press acts.
        QVERIFY(x11input::clickItem(cardPart("p1", "promptCardHeader")));
        QTRY_VERIFY(collapsed("p1"));
    }
};

QTEST_MAIN(TestHomeInput)
#include "tst_homeinput.moc"
