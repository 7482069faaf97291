// Asking the local server whether the signed-in user's library holds
// prompts outside the trash, and the session check in front of it.

#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/serverlibrary.h"
#include "core/log.h"
#include "testbackendsupport.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Builds one server row. The id doubles as origin_id, so distinct ids are enough to keep rows
// apart. Pass JSON null as deletedAt for a live prompt, or a time string for one in the trash.
QJsonObject entry(const QString &id, const QString &userId, QJsonValue deletedAt)
{
    return QJsonObject{{"id", id}, {"user_id", userId}, {"origin_id", id}, {"category_id", "c1"}, {"title", "t"},
                       {"prompt", "body"}, {"created_at", "2025-01-01T00:00:00.000Z"},
                       {"updated_at", "2025-01-01T00:00:00.000Z"}, {"deleted_at", deletedAt}, {"sort_order", 1.0},
                       {"last_modified_by", "d1"}};
}

} // namespace

class TestServerLibrary final : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> m_backend;
    MemoryCredentialStore m_store;
    // Filled by the log handler that initTestCase registers, so it also holds lines from setup and
    // earlier tests until someone clears it.
    QStringList m_lines;

    // Sends an array of one row under whichever session is current, so a test signs in as the
    // row's owner first.
    void upsert(const QJsonObject &row)
    {
        runTask(backendRest()->rpc("upsert_prompt_entries_guarded", QJsonObject{{"rows", QJsonArray{row}}}));
    }

private slots:
    void initTestCase()
    {
        logging::onRecord([this](const logging::LogRecord &r) { m_lines << logging::formatLogRecord(r); });
        m_backend = std::make_unique<TestBackend>();
        QVERIFY2(m_backend->isRunning(), m_backend->error().c_str());
        m_backend->signUp("lib@example.com", "secret-pass-1");
        m_backend->signUp("other@example.com", "secret-pass-1");
        connectToTestBackend(*m_backend, m_store);
    }
    void cleanupTestCase() { resetBackend(); }

    void withoutASessionTheCallIsRefused()
    {
        // Dropping the earlier lines means that a match below can only come from this call.
        m_lines.clear();
        QCOMPARE(thrownMessage([] { runTask(serverHasActivePrompts("someone")); }),
                 QString("Session not found. Please sign in again."));
        QVERIFY(!m_lines.filter("[SupabaseService] No active session for authenticated server call").isEmpty());
        // No id: nothing to ask.
        QVERIFY(!runTask(serverHasActivePrompts(QString())));
    }

    // The answers run false, false, true. The first is false although the other user already has a
    // live row, the second although this user now has a trashed one. Only lib-live turns it.
    void onlyPromptsOutsideTheTrashCount()
    {
        runTask(backendAuth()->signInWithPassword("other@example.com", "secret-pass-1"));
        const QString other = backendAuth()->currentUser()->id;
        upsert(entry("other-live", other, QJsonValue::Null));
        runTask(backendAuth()->signInWithPassword("lib@example.com", "secret-pass-1"));
        const QString user = backendAuth()->currentUser()->id;
        QVERIFY(!runTask(serverHasActivePrompts(user)));
        upsert(entry("lib-trashed", user, "2025-01-02T00:00:00.000Z"));
        QVERIFY(!runTask(serverHasActivePrompts(user)));
        upsert(entry("lib-live", user, QJsonValue::Null));
        QVERIFY(runTask(serverHasActivePrompts(user)));
        // Another user's id finds nothing of theirs through this session.
        QVERIFY(!runTask(serverHasActivePrompts(other)));
    }
};

// No window is involved, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestServerLibrary)
#include "tst_serverlibrary.moc"
