// The credential store against a real Secret Service, and its memory-only
// fallback when none answers.
#include "account/credentialstore.h"
#include "testsupport.h"

#include <QSignalSpy>

// Checks that a secret survives beyond the store object that wrote it, or at least stays readable
// in memory. BW_KEYRING picks the case: each run executes one test and skips the other.
class TestKeychain final : public QObject {
    Q_OBJECT
private slots:
    void keepsSecretsInTheSecretService()
    {
        if (qEnvironmentVariableIsEmpty("BW_KEYRING"))
            QSKIP("runs inside with-keyring.sh");
        KeychainCredentialStore store(QStringLiteral("brindlewick-test"));
        QSignalSpy unavailable(&store, &KeychainCredentialStore::persistenceUnavailable);
        QVERIFY(runTask(store.write("session", "secret-bytes")));
        QVERIFY(store.isPersistent());
        // A second store object with the same service name: what it reads can't come from the
        // first one's memory.
        KeychainCredentialStore other(QStringLiteral("brindlewick-test"));
        QCOMPARE(runTask(other.read("session")), std::optional<QByteArray>("secret-bytes"));
        runTask(other.remove("session"));
        // Removed through the other object, so a leftover copy inside this one would show here.
        QCOMPARE(runTask(store.read("session")), std::optional<QByteArray>());
        QCOMPARE(unavailable.count(), 0);
    }

    void fallsBackToMemoryOnce()
    {
        if (!qEnvironmentVariableIsEmpty("BW_KEYRING"))
            QSKIP("runs without a Secret Service");
        KeychainCredentialStore store(QStringLiteral("brindlewick-test"));
        QSignalSpy unavailable(&store, &KeychainCredentialStore::persistenceUnavailable);
        // False means not persisted, yet the value can be read back below.
        QVERIFY(!runTask(store.write("session", "kept-in-memory")));
        QCOMPARE(runTask(store.read("session")), std::optional<QByteArray>("kept-in-memory"));
        QVERIFY(!runTask(store.write("session", "again")));
        // Two failed writes, one signal.
        QCOMPARE(unavailable.count(), 1);
        QVERIFY(!store.isPersistent());
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
