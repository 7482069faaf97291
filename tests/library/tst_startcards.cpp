// The home list as the app starts over a library of thousands of prompts in
// a real store: the cards of the list as it first comes stand at once, at
// their full height, and the screen's first cards are those of the whole
// list; a prompt added afterwards still grows in.

#include "../data/storefixture.h"
#include "appfixture.h"
#include "data/promptsprovider.h"

namespace {

int libraryRows() { return testsupport::largeCount(4000); }

void collectCards(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (item->objectName().startsWith(QLatin1String("promptCard_")))
        out << item;
    for (QQuickItem *child : item->childItems())
        collectCards(child, out);
}

} // namespace

class TestStartCards final : public QObject, AppFixture {
    Q_OBJECT
    QStringList m_ids;

    QList<QQuickItem *> cards()
    {
        QList<QQuickItem *> out;
        collectCards(m_view->rootObject(), out);
        return out;
    }
    QQuickItem *card(const QString &id)
    {
        for (QQuickItem *c : cards())
            if (c->objectName() == QLatin1String("promptCard_") + id && c->isVisible())
                return c;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        testsupport::skipPlatformStartupTasks();
        openStore(kTestAccent);
        m_ids = seedLargeLibrary(*m_syncDb, true, getOrCreateDeviceId(*m_prefs), libraryRows());
    }

    void cardsOfTheFirstListStandAtOnce()
    {
        QVERIFY(showRoot({460, 800}));
        HomeScreenState *state = homeState();
        QVERIFY(state);
        // Every frame until the whole list has shown for a while: the least opacity and height of a card.
        qreal leastOpacity = 1;
        qreal leastHeight = 1e9;
        QStringList firstShown;
        const QMetaObject::Connection frames = connect(m_view.get(), &QQuickWindow::afterAnimating, this, [&] {
            const QList<QQuickItem *> now = cards();
            for (QQuickItem *c : now) {
                if (!c->isVisible())
                    continue;
                leastOpacity = std::min(leastOpacity, c->opacity());
                leastHeight = std::min(leastHeight, c->height());
            }
            if (firstShown.isEmpty() && !now.isEmpty())
                firstShown = state->visiblePromptIds().mid(0, 8);
        });
        QVERIFY(QTest::qWaitFor([state] { return state->promptsLoaded(); }, 20000));
        QTest::qWait(500);
        disconnect(frames);
        QVERIFY(!cards().isEmpty());
        QCOMPARE(leastOpacity, 1.0);
        QVERIFY2(leastHeight > 40, qPrintable(QString::number(leastHeight)));
        // The first category's prompts are every twelfth in list order: the first screen shows them first.
        QCOMPARE(firstShown, state->visiblePromptIds().mid(0, 8));
        QCOMPARE(firstShown.at(1), m_ids.at(12));
    }

    void aPromptAddedLaterGrowsIn()
    {
        HomeScreenState *state = homeState();
        QVERIFY(state && state->promptsLoaded());
        const QString id = QStringLiteral("added-later");
        qreal leastOpacity = 1;
        const QMetaObject::Connection frames = connect(m_view.get(), &QQuickWindow::afterAnimating, this, [&] {
            if (QQuickItem *c = card(id))
                leastOpacity = std::min(leastOpacity, c->opacity());
        });
        model::PromptEntry entry{id, id, QStringLiteral("Added later"), QStringLiteral("A body"),
                                 StoreFixture::largeCategoryId(0), DateTime::nowUtc(), std::nullopt};
        runTask(prompts().upsertPrompt(entry, true, true));
        QTRY_VERIFY(card(id) && card(id)->opacity() == 1.0);
        disconnect(frames);
        QVERIFY2(leastOpacity < 1.0, qPrintable(QString::number(leastOpacity)));
    }

private:
    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
};

QTEST_MAIN(TestStartCards)
#include "tst_startcards.moc"
