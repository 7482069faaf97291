// The home screen while the prompt list is read in pages, over a library of
// thousands of prompts in a real store: the first screen's rows show at
// once, nothing that needs the whole list takes the part read for it (the
// counts say they are not final, select all and a search wait for the rest
// or are done again over it).

#include "../data/storefixture.h"
#include "appfixture.h"
#include "data/listwatch.h"
#include "library/homesearchfilter.h"

namespace {

int libraryRows() { return testsupport::largeCount(8000); }

} // namespace

class TestFirstScreen final : public QObject, AppFixture {
    Q_OBJECT
    HomeScreenState *m_state = nullptr;
    QStringList m_ids;

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    PowerSyncService &sync() { return *m_container->read(powerSyncServiceProvider); }

    // Signs in as the library's owner: the list moves to the synced table
    // and reads it anew, first screen first. step runs on the turn after
    // the first screen's rows were published, before the first page.
    void signInAndAtFirstScreen(std::function<void()> step)
    {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(&prompts(), &PromptsProvider::stateChanged, this, [this, once, step](const PromptListState &s) {
            if (s.loaded || s.prompts.isEmpty())
                return;
            disconnect(*once);
            QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
        });
        m_prefs->setString("active_user_id", StoreFixture::kUserA);
        sync().setSyncAllowed(true);
        sync().setSignedIn(true);
    }
    // Back to the device's own empty list.
    bool signOut()
    {
        sync().setSignedIn(false);
        sync().setSyncAllowed(false);
        m_prefs->remove("active_user_id");
        return QTest::qWaitFor([this] { return m_state->promptsLoaded() && m_state->lists().prompts().isEmpty(); });
    }

private slots:
    void initTestCase()
    {
        testsupport::skipPlatformStartupTasks();
        openStore(kTestAccent);
        m_ids = seedLargeLibrary(*m_syncDb, false, StoreFixture::kUserA, libraryRows());
        QVERIFY(showRoot({460, 800}));
        m_state = homeState();
        QVERIFY(m_state);
        QVERIFY(waitForHomeLists());
        QVERIFY(m_state->lists().prompts().isEmpty());
    }
    void cleanup() { QVERIFY(signOut()); }

    // While the pages come the first rows show: those the whole list shows
    // first (the first category's, whose prompts stand among the others' in
    // list order). The end of the list says it is loading, and select all
    // waits for the rest: then it selects all.
    void countsAndSelectAllDuringPaging()
    {
        bool paging = false;
        QStringList shown;
        int loadingState = -1;
        qsizetype selectedWhilePaging = -1;
        signInAndAtFirstScreen([&] {
            paging = !m_state->promptsLoaded();
            shown = m_state->visiblePromptIds();
            loadingState = m_state->emptyState();
            m_state->selection()->startSelection(m_ids.front());
            m_state->selection()->selectAll();
            selectedWhilePaging = m_state->selection()->count();
        });
        QVERIFY(QTest::qWaitFor([this] { return m_state->promptsLoaded(); }, kWaitMs));
        QVERIFY(paging);
        QVERIFY(shown.size() >= db::kFirstScreenRows);
        QCOMPARE(shown.mid(0, db::kFirstScreenRows), m_state->visiblePromptIds().mid(0, db::kFirstScreenRows));
        QCOMPARE(shown.front(), m_ids.front());
        QCOMPARE(shown.at(1), m_ids.at(12));
        QCOMPARE(loadingState, int(HomeScreenState::Loading));
        QCOMPARE(selectedWhilePaging, 1);
        QCOMPARE(m_state->activeTotal(), libraryRows());
        QTRY_COMPARE(m_state->selection()->count(), libraryRows());
        m_state->selection()->endSelection();
    }

    // A search typed while the pages come finds, once the list is whole, the
    // prompt it names at its end; until then it does not say "no match".
    void searchDuringPaging()
    {
        const QString last = m_ids.back();
        const QString query = QStringLiteral("Prompt %1").arg(m_ids.size() - 1);
        int stateWhilePaging = -1;
        signInAndAtFirstScreen([&] {
            m_state->filter()->openSearch(query);
            stateWhilePaging = m_state->emptyState();
        });
        QVERIFY(QTest::qWaitFor([this] { return m_state->promptsLoaded(); }, kWaitMs));
        QVERIFY(stateWhilePaging != int(HomeScreenState::NoMatch));
        QTRY_COMPARE(m_state->visiblePromptIds(), QStringList{last});
        m_state->filter()->exitSearchMode();
    }
};

QTEST_MAIN(TestFirstScreen)
#include "tst_firstscreen.moc"
