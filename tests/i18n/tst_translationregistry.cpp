/*
 * Drives the registry through locale switches and checks the current locale, the tree it serves,
 * the follow-the-device state and the signals. Most tests make a registry of their own, so they do
 * not affect each other; the last one uses the shared instance. To look at the registry in the
 * middle of a load, a held loader suspends it until the test emits a signal, so a request must be
 * started before release() is called.
 */
#include "i18n/translationregistry.h"

#include <QSignalSpy>
#include <QtTest>

#include <qcoro/qcorosignal.h>

Q_DECLARE_METATYPE(AppLocale)

namespace {

// A unit loader that holds every load until the test releases it, optionally failing it.
class HeldLoader : public QObject {
    Q_OBJECT
public:
    int started = 0;
    // Read only after the release, so a test may change it while a load is still waiting.
    bool fail = false;

    TranslationRegistry::UnitLoader loader()
    {
        // A coroutine lambda reads its captures through the closure object, so the closure and
        // this object must both outlive a waiting load.
        return [this](AppLocale) -> QCoro::Task<void> {
            ++started;
            // Only loads already waiting here are woken; a signal emitted earlier is not
            // remembered.
            co_await qCoro(this, &HeldLoader::released);
            if (fail)
                throw std::runtime_error("unit missing");
        };
    }
    void release() { emit released(); }

signals:
    void released();
};

// Catches only TranslationLoadError, although the held loader throws a runtime_error, so the
// registry must convert the failure. The arguments are references and have to outlive the task.
QCoro::Task<void> expectLoadError(TranslationRegistry &registry, AppLocale locale, bool &failed)
{
    try {
        co_await registry.switchLocale(locale, false);
    } catch (const TranslationLoadError &) {
        failed = true;
    }
}

} // namespace

class TestTranslationRegistry final : public QObject {
    Q_OBJECT

private slots:
    void startsInEnglish()
    {
        TranslationRegistry registry;
        QCOMPARE(registry.currentLocale(), AppLocale::en);
        // Compares addresses: the current tree is the English tree itself, not an equal copy.
        QCOMPARE(&registry.current(), &registry.english());
        QVERIFY(!registry.followsDevice());
        for (AppLocale locale : allAppLocales())
            QCOMPARE(registry.translations(locale) != nullptr, locale == AppLocale::en);
    }

    void switchingBuildsOnceAndAnnounces()
    {
        TranslationRegistry registry;
        QSignalSpy localeChanged(&registry, &TranslationRegistry::localeChanged);
        QSignalSpy translationsChanged(&registry, &TranslationRegistry::translationsChanged);
        QCoro::waitFor(registry.setAppLocale(AppLocale::de));
        QCOMPARE(registry.currentLocale(), AppLocale::de);
        QCOMPARE(registry.current().settings().theme(), u"Design"_qs);
        const Translations *german = registry.translations(AppLocale::de);
        // Choosing the current locale again must keep the same tree and stay silent, hence one
        // signal of each kind after two calls.
        QCoro::waitFor(registry.setAppLocale(AppLocale::de));
        QCOMPARE(registry.translations(AppLocale::de), german);
        QCOMPARE(localeChanged.count(), 1);
        QCOMPARE(translationsChanged.count(), 1);
        QCoro::waitFor(registry.switchLocaleByTag(u"zh_TW"_qs, false));
        QCOMPARE(registry.currentLocale(), AppLocale::zhHant);
        // A tag that cannot be resolved still causes a switch, to English, rather than leaving
        // Traditional Chinese in place.
        QCoro::waitFor(registry.switchLocaleByTag(u"not a tag"_qs, false));
        QCOMPARE(registry.currentLocale(), AppLocale::en);
    }

    void followingTheDevice()
    {
        TranslationRegistry registry;
        // A fixed source replaces the real device locale, so the outcome does not depend on the
        // machine.
        registry.setDeviceLocaleSource([] { return QLocale(u"fr_CA"_qs); });
        QCoro::waitFor(registry.useDeviceLocale());
        QCOMPARE(registry.currentLocale(), AppLocale::fr);
        QVERIFY(registry.followsDevice());

        // The first entry of the system list decides. An empty list gives English but does not end
        // following.
        registry.onSystemLocalesChanged({u"pt_BR"_qs, u"en_US"_qs});
        QCOMPARE(registry.currentLocale(), AppLocale::pt);
        registry.onSystemLocalesChanged({});
        QCOMPARE(registry.currentLocale(), AppLocale::en);
        QVERIFY(registry.followsDevice());

        // An explicit choice ends following, so the later system change to German is ignored.
        QCoro::waitFor(registry.setAppLocale(AppLocale::ja));
        QVERIFY(!registry.followsDevice());
        registry.onSystemLocalesChanged({u"de-DE"_qs});
        QCOMPARE(registry.currentLocale(), AppLocale::ja);
    }

    void concurrentRequestsShareOneLoad()
    {
        TranslationRegistry registry;
        HeldLoader held;
        registry.setUnitLoader(held.loader());
        QCoro::Task<void> first = registry.switchLocale(AppLocale::ko, false);
        QCoro::Task<void> second = registry.switchLocale(AppLocale::ko, false);
        // A QCoro task runs at once up to its first suspension, so both requests have been made by
        // now and share a single load.
        QCOMPARE(held.started, 1);
        QVERIFY(registry.isLoading(AppLocale::ko));
        // Nothing is made current before the tree exists.
        QCOMPARE(registry.currentLocale(), AppLocale::en);
        bool secondDone = false;
        // The continuation is attached before the release so that the test can see the second
        // request finish as well.
        second.then([&] { secondDone = true; });
        held.release();
        QCoro::waitFor(first);
        QTRY_VERIFY(secondDone);
        QCOMPARE(registry.currentLocale(), AppLocale::ko);
        QCOMPARE(registry.current().locale(), AppLocale::ko);
        QVERIFY(!registry.isLoading(AppLocale::ko));
    }

    void failedLoadChangesNothing()
    {
        TranslationRegistry registry;
        QCoro::waitFor(registry.useDeviceLocale());
        // The starting locale comes from the real device here, so it is remembered instead of
        // assumed.
        const AppLocale before = registry.currentLocale();
        HeldLoader held;
        held.fail = true;
        registry.setUnitLoader(held.loader());
        bool firstFailed = false;
        bool secondFailed = false;
        // Both requests wait on the same failing load, and each must receive the error.
        QCoro::Task<void> first = expectLoadError(registry, AppLocale::pl, firstFailed);
        QCoro::Task<void> second = expectLoadError(registry, AppLocale::pl, secondFailed);
        held.release();
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QVERIFY(firstFailed);
        QVERIFY(secondFailed);
        QCOMPARE(registry.currentLocale(), before);
        QVERIFY(registry.followsDevice());
        QVERIFY(!registry.isLoading(AppLocale::pl));
        // A later switch tries again.
        held.fail = false;
        // The failure must not be cached: this starts a fresh load, which then waits for its own
        // release.
        QCoro::Task<void> retry = registry.setAppLocale(AppLocale::pl);
        held.release();
        QCoro::waitFor(retry);
        QCOMPARE(registry.currentLocale(), AppLocale::pl);
    }

    void cardinalRuleRebuildsTheTree()
    {
        TranslationRegistry registry;
        QCoro::waitFor(registry.setAppLocale(AppLocale::ar));
        // Keeps a reference across the rebuild on purpose; the registry must not destroy a
        // replaced tree that callers may still hold.
        const Translations &old = registry.current();
        QCOMPARE(old.counts().promptCount(2), u"2 موجّهان"_qs);
        QSignalSpy translationsChanged(&registry, &TranslationRegistry::translationsChanged);
        // Under the generic rule 2 is other and no longer two, so the rebuilt tree shows a
        // different form.
        QCoro::waitFor(registry.setCardinalRule({AppLocale::ar}, genericCardinalRule));
        QCOMPARE(translationsChanged.count(), 1);
        QVERIFY(&registry.current() != &old);
        QCOMPARE(registry.current().counts().promptCount(2), u"2 موجّه"_qs);
        QCOMPARE(registry.current().metadata().locale, AppLocale::ar);
        // The replaced tree still answers for code that holds it.
        QCOMPARE(old.counts().promptCount(2), u"2 موجّهان"_qs);
    }

    void processWideAccess()
    {
        // Relies on no earlier test having switched the shared instance.
        QCOMPARE(currentAppLocale(), AppLocale::en);
        QCOMPARE(currentTranslations().languageName(), u"English"_qs);
        QCoro::waitFor(TranslationRegistry::instance().setAppLocale(AppLocale::id));
        QCOMPARE(currentTranslations().languageName(), u"Bahasa Indonesia"_qs);
    }
};

QTEST_GUILESS_MAIN(TestTranslationRegistry)
#include "tst_translationregistry.moc"
