// The settings screen's "Delete all data" against the local server, from
// the tap to the last message: what is left in PostgreSQL, on the device and
// of the session.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "appfixture.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "pgconnection.h"
#include "shell/messagebars.h"
#include "testbackendsupport.h"

#include <QJsonArray>

namespace {

// One prompt row in the form the upsert call takes. The id serves as origin_id too, and a null
// deleted_at marks the row as not deleted.
QJsonObject entry(const QString &id, const QString &userId)
{
    return QJsonObject{{"id", id},
                       {"user_id", userId},
                       {"origin_id", id},
                       {"category_id", "c1"},
                       {"title", "T"},
                       {"prompt", "body"},
                       {"created_at", "2025-01-01T00:00:00.000Z"},
                       {"updated_at", "2025-01-01T00:00:00.000Z"},
                       {"deleted_at", QJsonValue::Null},
                       {"sort_order", 1.0},
                       {"last_modified_by", "d1"}};
}

} // namespace

// QObject has to stay the first base class, because moc requires it. The server, the window and
// the container are shared by all tests here; only the accounts and sessions are new.
class TestSettingsDelete final : public QObject, AppFixture {
    Q_OBJECT
    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    std::shared_ptr<PowerSyncService> m_service;
    // Raised before each sign-up, so no two tests register the same account on the shared server.
    int m_accounts = 0;

    QQuickItem *item(const QString &name) { return testsupport::findVisibleItem(m_view->contentItem(), name); }
    // Waits for the item to become visible, then emits its clicked signal directly, so the result
    // does not depend on layout or pointer position. A failed check only returns from this helper;
    // the test continues to its next line.
    void click(const QString &name)
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(item(name), "clicked"));
    }
    // Asks the database over a connection of its own, so the answer does not pass through the
    // app's session or its cached state. The user id is bound as a parameter and cast to uuid in
    // the query.
    long long count(const std::string &sql, const QString &userId)
    {
        PgConnection pg(m_backend->conninfo());
        return pg.run(sql, {userId.toStdString()}).integer(0, 0);
    }
    long long serverRows(const QString &userId)
    {
        return count("SELECT count(*) FROM public.prompt_entries WHERE user_id = $1::uuid", userId);
    }
    long long accounts(const QString &userId)
    {
        return count("SELECT count(*) FROM auth.users WHERE id = $1::uuid", userId);
    }
    // Signs up a new user and stores one row for them on the server, giving back the user id or an
    // empty string if the row was refused. QVERIFY cannot be used here, since it returns without a
    // value, so callers must check the result.
    QString signInWithRows()
    {
        runTask(backendAuth()->signUp(QStringLiteral("screen.%1@example.com").arg(++m_accounts), "secret-pass-1"));
        m_service->setSignedIn(true);
        const QString id = backendAuth()->currentUser()->id;
        const auto reply = m_backend->call("POST", "/rest/v1/rpc/upsert_prompt_entries_guarded",
                                           QJsonObject{{"rows", QJsonArray{entry("s-" + id, id)}}},
                                           backendAuth()->currentSession()->accessToken.toStdString());
        return reply.status == 200 ? id : QString();
    }
    void chooseAndConfirm(const QString &choice)
    {
        // Clears a message left by an earlier test; otherwise the wait for the final text could be
        // satisfied before this deletion had begun.
        MessageBars::instance()->hideCurrent();
        click("deleteAllData");
        click(choice);
        click("confirmDialogOk");
    }

private slots:
    // The order counts: the test server has to be running and connected before the store and the
    // window are opened, and the settings tab must be showing before any test looks for its
    // button.
    void initTestCase()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        connectToTestBackend(*m_backend, m_store);

        testsupport::skipPlatformStartupTasks();
        openStore(QColor());
        m_service = m_container->read(powerSyncServiceProvider);
        QVERIFY(showRoot({480, 900}));
        HomeScreenState *home = homeState();
        QVERIFY(home);
        home->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("deleteAllData"));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
        resetBackend();
    }
    // Runs after every test, whether it passed or failed, and ends the session, so the test that
    // needs no signed-in user can rely on that.
    void cleanup()
    {
        endTestSession(*m_backend, *m_service);
    }

    void deletingTheDataKeepsTheAccountAndEmptiesTheDevice()
    {
        const QString id = signInWithRows();
        QVERIFY(!id.isEmpty());
        // Sync is off: the device's local library goes as well.
        PromptsProvider &prompts = *m_container->read(promptsProvider);
        runTask(prompts.upsertPrompts({{"local", "local", "L", "B", "c1", DateTime::nowUtc(), std::nullopt}}, false,
                                      false));
        QTRY_COMPARE(prompts.state().prompts.size(), 1);
        chooseAndConfirm("deleteDataOnly");
        // The message is the last step, so once it appears the server counts can be compared
        // without waiting. The limit is 15 seconds instead of the usual five.
        QTRY_COMPARE_WITH_TIMEOUT(MessageBars::instance()->text(), currentTranslations().deleteData().allDataDeleted(),
                                  15000);
        QCOMPARE(serverRows(id), 0);
        QCOMPARE(accounts(id), 1);
        QVERIFY(backendAuth()->currentSession());
        QTRY_COMPARE(prompts.state().prompts.size(), 0);
    }

    void deletingTheAccountLeavesNothingOfTheUser()
    {
        const QString id = signInWithRows();
        QVERIFY(!id.isEmpty());
        // Proves that the row was there beforehand, which gives the zero after the deletion its
        // meaning.
        QCOMPARE(serverRows(id), 1);
        chooseAndConfirm("deleteDataAccount");
        QTRY_COMPARE_WITH_TIMEOUT(MessageBars::instance()->text(), currentTranslations().deleteData().accountDeleted(),
                                  15000);
        QCOMPARE(serverRows(id), 0);
        QCOMPARE(accounts(id), 0);
        QVERIFY(!backendAuth()->currentSession());
    }

    void theServersMessageIsShownAndNothingIsLost()
    {
        const QString id = signInWithRows();
        QVERIFY(!id.isEmpty());
        const QJsonObject fault{{"path", "/functions/v1/delete_account"},
                                {"status", 500},
                                {"count", 2},
                                {"body", R"({"error":"Deletion is paused"})"},
                                {"content_type", "application/json"}};
        // Makes the deletion endpoint answer with status 500 and a JSON error. The 201 confirms
        // that the fault is in place before the button is pressed; without it the account would
        // really be deleted.
        QCOMPARE(m_backend->raw("POST", "/_test/faults", QJsonDocument(fault).toJson().toStdString(), {}).status, 201);
        chooseAndConfirm("deleteDataAccount");
        QTRY_COMPARE_WITH_TIMEOUT(MessageBars::instance()->text(), QString("Deletion is paused"), 15000);
        QVERIFY(MessageBars::instance()->isError());
        QCOMPARE(accounts(id), 1);
        QCOMPARE(serverRows(id), 1);
    }

    void theAccountChoiceWithoutASessionOpensTheSignInSheet()
    {
        QVERIFY(!backendAuth()->currentSession());
        MessageBars::instance()->hideCurrent();
        click("deleteAllData");
        // No confirmation follows here: without a session the sign-in sheet opens instead, so
        // chooseAndConfirm does not fit.
        click("deleteDataAccount");
        // Closing the sheet without signing in ends the action silently.
        QTRY_VERIFY(item("signInGoogle"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!item("signInGoogle"));
        // Waits until the screen's action is no longer busy. Checking for a message before that
        // would pass merely because the action had not finished.
        QTRY_VERIFY(!item("settingsScreen")
                         ->property("screenState")
                         .value<QObject *>()
                         ->property("libraryData")
                         .value<QObject *>()
                         ->property("busy")
                         .toBool());
        QVERIFY(!MessageBars::instance()->shown());
    }
};

// Unlike the controller test, this one shows a real window and sends key events, so it needs the
// full graphical application object.
QTEST_MAIN(TestSettingsDelete)
#include "tst_settingsdelete.moc"
