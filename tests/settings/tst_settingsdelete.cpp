// The settings screen's "Delete all data" against the local server, from
// the tap to the last message: what is left in PostgreSQL, on the device and
// of the session.
#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/homescreenstate.h"
#include "library/homestartuptasks.h"
#include "pgconnection.h"
#include "root/appmain.h"
#include "shell/messagebars.h"
#include "shell/providers.h"
#include "sync/syncdatabase.h"
#include "testbackend.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QCoro::Task<void> noStartupTasks()
{
    co_return;
}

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

class TestSettingsDelete final : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    QTemporaryDir m_dir;
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_syncDb;
    std::shared_ptr<PowerSyncService> m_service;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;
    int m_accounts = 0;

    QQuickItem *item(const QString &name) { return findItem(m_view->contentItem(), name); }
    void click(const QString &name)
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(item(name), "clicked"));
    }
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
        MessageBars::instance()->hideCurrent();
        click("deleteAllData");
        click(choice);
        click("confirmDialogOk");
    }

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        BackendConfig c;
        c.projectUrl = QUrl(QString::fromStdString(m_backend->baseUrl()));
        c.publishableKey = QString::fromStdString(m_backend->publishableKey());
        c.syncEndpoint = c.projectUrl;
        initializeBackend(std::make_unique<AuthClient>(c, m_store));

        HomeStartupHooks hooks;
        hooks.runStartupTasks = noStartupTasks;
        HomeStartupTasks::setStartupHooks(hooks);
        m_prefs = std::make_shared<PreferencesService>(m_dir.filePath("prefs.json"));
        m_syncDb = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        m_service = std::make_shared<PowerSyncService>(*m_syncDb, *m_prefs);
        m_container = std::make_unique<ServiceContainer>();
        m_container->override(persistenceProvider, m_prefs);
        m_container->override(powerSyncServiceProvider, m_service);
        m_container->override(accentColorProvider, std::make_shared<QColor>());
        m_view = std::make_unique<QQuickView>();
        showAppRoot(*m_view, *m_container);
        m_view->resize(480, 900);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        item("homeScreen")
            ->property("homeState")
            .value<HomeScreenState *>()
            ->selectHomeTab(HomeScreenState::SettingsTab);
        QTRY_VERIFY(item("deleteAllData"));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
        resetBackend();
    }
    void cleanup()
    {
        m_backend->raw("DELETE", "/_test/faults", "", {});
        if (backendAuth()->currentSession())
            runTask(backendAuth()->signOut());
        m_service->setSignedIn(false);
    }

    void deletingTheDataKeepsTheAccountAndEmptiesTheDevice()
    {
        const QString id = signInWithRows();
        QVERIFY(!id.isEmpty());
        // Sync is off: the device's local library goes as well.
        PromptsProvider &prompts = *m_container->read(promptsProvider);
        runTask(prompts.upsertPrompts({{"local", "local", "L", "B", "c1", DateTime::nowUtc(), std::nullopt}}, false,
                                      false, true));
        QTRY_COMPARE(prompts.state().prompts.size(), 1);
        chooseAndConfirm("deleteDataOnly");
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
        click("deleteDataAccount");
        // Closing the sheet without signing in ends the action silently.
        QTRY_VERIFY(item("signInGoogle"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!item("signInGoogle"));
        QTRY_VERIFY(!item("settingsScreen")->property("screenState").value<QObject *>()->property("busy").toBool());
        QVERIFY(!MessageBars::instance()->shown());
    }
};

QTEST_MAIN(TestSettingsDelete)
#include "tst_settingsdelete.moc"
