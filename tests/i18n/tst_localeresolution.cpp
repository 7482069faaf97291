/*
 * Maps language tags, device language/script/region triples and QLocale values to an AppLocale and
 * checks the result, with English expected wherever nothing offered matches. The table tests come
 * in pairs: a function ending in _data fills the rows, and Qt Test then runs its namesake once per
 * row. Columns are filled by position, so each row must stream its values in the order the columns
 * were added. The last test closes the circle by resolving each locale's own tag back to that
 * locale.
 */
#include "i18n/localeresolution.h"

#include <QtTest>

Q_DECLARE_METATYPE(AppLocale)

class TestLocaleResolution final : public QObject {
    Q_OBJECT

private slots:
    void resolvesTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("zh-Hant") << u"zh-Hant"_qs << AppLocale::zhHant;
        QTest::newRow("zh-Hans") << u"zh-Hans"_qs << AppLocale::zhHans;
        // Chinese without script or region falls to Simplified.
        QTest::newRow("zh") << u"zh"_qs << AppLocale::zhHans;
        QTest::newRow("zh-CN") << u"zh-CN"_qs << AppLocale::zhHans;
        // Traditional script or a region that writes it: Traditional Chinese.
        QTest::newRow("zh-Hant-TW") << u"zh-Hant-TW"_qs << AppLocale::zhHant;
        // An underscore separates subtags just as a hyphen does.
        QTest::newRow("zh_TW") << u"zh_TW"_qs << AppLocale::zhHant;
        QTest::newRow("zh-HK") << u"zh-HK"_qs << AppLocale::zhHant;
        // An explicit script outranks the region: HK alone gives Traditional, but Hans-HK stays
        // Simplified.
        QTest::newRow("zh-Hans-HK") << u"zh-Hans-HK"_qs << AppLocale::zhHans;
        QTest::newRow("pt-BR") << u"pt-BR"_qs << AppLocale::pt;
        QTest::newRow("pt_PT") << u"pt_PT"_qs << AppLocale::pt;
        QTest::newRow("pt") << u"pt"_qs << AppLocale::pt;
        QTest::newRow("en-US") << u"en-US"_qs << AppLocale::en;
        QTest::newRow("en-GB") << u"en-GB"_qs << AppLocale::en;
        QTest::newRow("es-419") << u"es-419"_qs << AppLocale::es;
        QTest::newRow("de") << u"de"_qs << AppLocale::de;
        QTest::newRow("de-Latn-AT") << u"de-Latn-AT"_qs << AppLocale::de;
        QTest::newRow("uk") << u"uk"_qs << AppLocale::uk;
        QTest::newRow("sr-Latn") << u"sr-Latn"_qs << AppLocale::en;
        QTest::newRow("und") << u"und"_qs << AppLocale::en;
        QTest::newRow("EN upper case") << u"EN"_qs << AppLocale::en;
        QTest::newRow("en-us lower region") << u"en-us"_qs << AppLocale::en;
        // Letter case matters here: ru is an offered language, yet ru-ru with a lower case region
        // is not accepted and ends at English.
        QTest::newRow("ru-ru lower region") << u"ru-ru"_qs << AppLocale::en;
        QTest::newRow("english") << u"english"_qs << AppLocale::en;
        QTest::newRow("empty") << QString() << AppLocale::en;
        // A malformed tag is rejected whole, so "fr-" gives English and is not cut down to French.
        QTest::newRow("trailing separator") << u"fr-"_qs << AppLocale::en;
    }
    void resolvesTags()
    {
        QFETCH(QString, tag);
        QFETCH(AppLocale, expected);
        QCOMPARE(resolveAppLocaleTag(tag), expected);
    }

    void resolvesDeviceLocales_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("region");
        QTest::addColumn<AppLocale>("expected");
        // The old code in is replaced by id before matching; without that step the device would
        // get English.
        QTest::newRow("in-ID is Indonesian") << u"in"_qs << QString() << u"ID"_qs << AppLocale::id;
        QTest::newRow("mo-MD is Romanian") << u"mo"_qs << QString() << u"MD"_qs << AppLocale::ro;
        // Hebrew has no AppLocale of its own, so even a recognised old code ends at the fallback.
        QTest::newRow("iw is Hebrew, not offered") << u"iw"_qs << QString() << u"IL"_qs << AppLocale::en;
        QTest::newRow("de-DD") << u"de"_qs << QString() << u"DD"_qs << AppLocale::de;
        QTest::newRow("unknown language") << u"xx"_qs << QString() << QString() << AppLocale::en;
        QTest::newRow("zh Hant TW") << u"zh"_qs << u"Hant"_qs << u"TW"_qs << AppLocale::zhHant;
        QTest::newRow("ja Jpan JP") << u"ja"_qs << u"Jpan"_qs << u"JP"_qs << AppLocale::ja;
    }
    void resolvesDeviceLocales()
    {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, region);
        QFETCH(AppLocale, expected);
        QCOMPARE(deviceAppLocale(language, script, region), expected);
    }

    void replacesDeprecatedCodes()
    {
        // Codes with no replacement, such as de and US below, must come back unchanged.
        QCOMPARE(replaceDeprecatedLanguage(u"in"), u"id"_qs);
        QCOMPARE(replaceDeprecatedLanguage(u"yuu"), u"yug"_qs);
        QCOMPARE(replaceDeprecatedLanguage(u"de"), u"de"_qs);
        QCOMPARE(replaceDeprecatedRegion(u"DD"), u"DE"_qs);
        QCOMPARE(replaceDeprecatedRegion(u"ZR"), u"CD"_qs);
        QCOMPARE(replaceDeprecatedRegion(u"US"), u"US"_qs);
    }

    void resolvesQtLocales_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("de_DE") << u"de_DE"_qs << AppLocale::de;
        QTest::newRow("zh_TW") << u"zh_TW"_qs << AppLocale::zhHant;
        QTest::newRow("zh_CN") << u"zh_CN"_qs << AppLocale::zhHans;
        QTest::newRow("pt_BR") << u"pt_BR"_qs << AppLocale::pt;
        // The C locale names no real language, so it takes the English fallback.
        QTest::newRow("C") << u"C"_qs << AppLocale::en;
    }
    void resolvesQtLocales()
    {
        QFETCH(QString, name);
        QFETCH(AppLocale, expected);
        // The QLocale is built from the row's name, which keeps the result independent of the
        // machine running the test.
        QCOMPARE(deviceAppLocale(QLocale(name)), expected);
    }

    void tagsOfLocales()
    {
        // Both Chinese locales share the language code zh, so the script code is what tells them
        // apart; Portuguese needs none and returns an empty one.
        QCOMPARE(appLocaleLanguageCode(AppLocale::zhHant), u"zh"_qs);
        QCOMPARE(appLocaleScriptCode(AppLocale::zhHans), u"Hans"_qs);
        QVERIFY(appLocaleScriptCode(AppLocale::pt).isEmpty());
        // Looping over allAppLocales() means a newly added locale is covered at once, and fails
        // here if its tag does not resolve.
        for (AppLocale locale : allAppLocales())
            QCOMPARE(resolveAppLocaleTag(appLocaleTag(locale)), locale);
    }
};

QTEST_GUILESS_MAIN(TestLocaleResolution)
#include "tst_localeresolution.moc"
