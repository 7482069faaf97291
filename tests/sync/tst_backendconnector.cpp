// The connector's credential cache: callers share one pending fetch, a
// success is cached, and a refresh with invalidation drops what was refused.
#include "core/errors.h"
#include "sync/syncbackendconnector.h"
#include "testsupport.h"

#include <QCoro/QCoroTimer>

namespace {
// A stand-alone connector whose fetch can be made to fail or to find nobody signed in. Each token
// carries the number of the fetch that produced it, so a test can tell a cached answer from a new
// one.
class CountingConnector final : public SyncBackendConnector {
public:
    int fetches = 0;
    int invalidations = 0;
    bool fail = false;
    bool signedIn = true;

    QCoro::Task<std::optional<PowerSyncCredentials>> fetchSyncCredentials() override
    {
        // The number is taken before the wait and before any failure, so a failed fetch uses one
        // up too.
        const int n = ++fetches;
        // The pause keeps the fetch pending long enough for other callers to join it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (fail)
            throw AppException(QStringLiteral("offline"));
        if (!signedIn)
            co_return std::nullopt;
        co_return PowerSyncCredentials{QStringLiteral("https://sync.example.org"), QStringLiteral("token-%1").arg(n),
                                       QStringLiteral("user-0123456789abcdef"), std::nullopt};
    }
    QCoro::Task<void> uploadData(SyncDatabase &) override { co_return; }
    void invalidateSyncCredentials() override { ++invalidations; }
};

QCoro::Task<QStringList> tokensOfThreeCallers(CountingConnector *c)
{
    // All three calls are made before the first is awaited, so the second and third find the first
    // one's fetch still pending. Awaiting each in turn before making the next would test the cache
    // instead of the sharing.
    auto a = c->getCredentialsCached();
    auto b = c->getCredentialsCached();
    auto d = c->sharedCachedFetch();
    QStringList tokens;
    for (auto *t : {&a, &b, &d}) {
        const std::optional<PowerSyncCredentials> got = co_await std::move(*t);
        tokens << (got ? got->token : QStringLiteral("none"));
    }
    co_return tokens;
}
} // namespace

class TestBackendConnector final : public QObject {
    Q_OBJECT

private slots:
    void callersShareOneFetchAndTheResultIsCached()
    {
        CountingConnector c;
        QCOMPARE(runTask(tokensOfThreeCallers(&c)), (QStringList{"token-1", "token-1", "token-1"}));
        QCOMPARE(c.fetches, 1);
        QCOMPARE(runTask(c.getCredentialsCached())->token, QStringLiteral("token-1"));
        // Still one fetch, so the fourth caller was served from the cache.
        QCOMPARE(c.fetches, 1);
    }

    void refreshWithInvalidationFetchesAgain()
    {
        CountingConnector c;
        runTask(c.getCredentialsCached());
        // A refresh goes past the cached token-1 even without invalidation, and the counter of
        // invalidations stays at 0.
        QCOMPARE(runTask(c.refreshCredentials(false))->token, QStringLiteral("token-2"));
        QCOMPARE(c.invalidations, 0);
        // The third fetch fails after the invalidation, which is why the next successful one
        // yields token-4.
        c.fail = true;
        QVERIFY(thrownMessage([&] { runTask(c.refreshCredentials(true)); }).contains("offline"));
        QCOMPARE(c.invalidations, 1);
        // The refused credentials are not handed out again.
        QVERIFY(!c.cachedCredentials());
        c.fail = false;
        QCOMPARE(runTask(c.getCredentialsCached())->token, QStringLiteral("token-4"));
    }

    void signedOutGivesNothing()
    {
        CountingConnector c;
        c.signedIn = false;
        // Being signed out is an empty result, not an exception.
        QVERIFY(!runTask(c.getCredentialsCached()));
    }

    void printedFormHidesTheTokenAndMasksTheUser()
    {
        const PowerSyncCredentials p{QStringLiteral("https://s.example.org"), QStringLiteral("secret-token"),
                                     QStringLiteral("0123456789abcdef"), std::nullopt};
        // The user id keeps its first and last four characters around an ellipsis, whose UTF-8
        // bytes are e2 80 a6. The literal is split after them because the letters of "cdef" are
        // hex digits and would otherwise be read as part of the last escape.
        QCOMPARE(p.toString(), QString::fromUtf8("PowerSyncCredentials<endpoint: https://s.example.org userId: "
                                                 "0123\xe2\x80\xa6"
                                                 "cdef expiresAt: null>"));
    }
};

QTEST_GUILESS_MAIN(TestBackendConnector)
#include "tst_backendconnector.moc"
