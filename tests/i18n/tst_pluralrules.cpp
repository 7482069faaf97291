/*
 * Checks which plural category a count falls into, and which text a translation tree then picks
 * and fills with that count. The category table calls the built-in rule of a language directly,
 * while the later tables build a Translations root for a locale and read finished sentences from
 * it. The remaining tests cover the exceptions: a separate text for zero, English text inside
 * another locale, a rule passed in by the caller, and forms that are absent. Each Translations
 * root is local to its test, so no current locale is involved.
 */
#include "i18n/cardinalrule.h"
#include "i18n/texts.h"

#include <QtTest>

Q_DECLARE_METATYPE(AppLocale)

// The rules are checked through real catalogue texts, so a row shows what a user reads.
class TestPluralRules final : public QObject {
    Q_OBJECT

private slots:
    void categories_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("category");
        // Builds the row name from language and count, so a failure reads like "pl 22". The cast
        // to qlonglong matches %lld, since addRow formats its arguments in printf style.
        const auto row = [](const char *language, qint64 n, const char *category) {
            QTest::addRow("%s %lld", language, qlonglong(n)) << QString::fromLatin1(language) << n
                                                              << QString::fromLatin1(category);
        };
        row("en", 0, "other"), row("en", 1, "one"), row("en", 2, "other"), row("en", 1000, "other");
        row("cs", 1, "one"), row("cs", 3, "few"), row("cs", 5, "other");
        // Polish looks at the last digits: 22 ends in 2 and is few, but 12 is a teen and is many.
        // Only exactly 1 is one, so 21 is many, unlike Russian below.
        row("pl", 1, "one"), row("pl", 2, "few"), row("pl", 22, "few"), row("pl", 5, "many"), row("pl", 12, "many");
        row("pl", 21, "many");
        // Russian goes by the last digit except in the teens: 21 is one and 22 is few, while 11
        // and 111 are many because their last two digits are 11.
        row("ru", 1, "one"), row("ru", 21, "one"), row("ru", 2, "few"), row("ru", 22, "few"), row("ru", 5, "many");
        row("ru", 11, "many"), row("ru", 111, "many");
        row("uk", 21, "one"), row("uk", 22, "few"), row("uk", 11, "many");
        // French counts 0 as one, and a whole million has the category many.
        row("fr", 0, "one"), row("fr", 1, "one"), row("fr", 2, "other"), row("fr", 1000000, "many");
        // Arabic goes by the last two digits from 3 upwards: 3 to 10 are few, 11 to 99 many, and
        // 100 other. 103 leaves 3 and is few again.
        row("ar", 0, "zero"), row("ar", 1, "one"), row("ar", 2, "two"), row("ar", 3, "few"), row("ar", 10, "few");
        row("ar", 11, "many"), row("ar", 99, "many"), row("ar", 100, "other"), row("ar", 103, "few");
        // Romanian puts 0 and 2 to 19 in few. 101 leaves 1 after the hundreds and is few too,
        // since only the count 1 itself is one.
        row("ro", 0, "few"), row("ro", 1, "one"), row("ro", 2, "few"), row("ro", 19, "few"), row("ro", 20, "other");
        row("ro", 101, "few");
        row("pt", 0, "one"), row("pt", 1, "one"), row("pt", 2, "other");
        row("ja", 1, "other"), row("zh", 1, "other"), row("tr", 1, "one"), row("sv", 2, "other");
        // An unknown language gets the generic rule: 1 is one and the other count is other.
        row("xx", 1, "one"), row("xx", 2, "other");
    }
    void categories()
    {
        QFETCH(QString, language);
        QFETCH(qint64, n);
        QFETCH(QString, category);
        // The expectation must be set before the rule is looked up. Qt Test fails the row if the
        // announced warning does not appear, so this also proves that the fallback is reported.
        if (language == u"xx"_qs)
            QTest::ignoreMessage(QtWarningMsg, "No plural rule for the language xx - using the generic rule");
        QCOMPARE(pluralCategoryName(builtInCardinalRule(language)(n)), category);
    }

    void promptCounts_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        const auto row = [](AppLocale locale, int n, const QString &expected) {
            QTest::addRow("%s %d", qPrintable(appLocaleTag(locale)), n) << locale << n << expected;
        };
        row(AppLocale::en, 0, u"0 prompts"_qs);
        row(AppLocale::en, 1, u"1 prompt"_qs);
        // Counts are inserted without digit grouping: 1000, not 1,000.
        row(AppLocale::en, 1000, u"1000 prompts"_qs);
        row(AppLocale::ru, 21, u"21 промпт"_qs);
        row(AppLocale::ru, 2, u"2 промпта"_qs);
        row(AppLocale::ru, 5, u"5 промптов"_qs);
        row(AppLocale::ru, 11, u"11 промптов"_qs);
        row(AppLocale::ru, 111, u"111 промптов"_qs);
        row(AppLocale::uk, 22, u"22 промпти"_qs);
        row(AppLocale::uk, 11, u"11 промптів"_qs);
        row(AppLocale::pl, 22, u"22 prompty"_qs);
        row(AppLocale::pl, 12, u"12 promptów"_qs);
        row(AppLocale::cs, 3, u"3 prompty"_qs);
        row(AppLocale::cs, 5, u"5 promptů"_qs);
        row(AppLocale::fr, 0, u"0 prompt"_qs);
        row(AppLocale::fr, 2, u"2 prompts"_qs);
        // Arabic and Romanian show their own forms rather than a generic one/other choice.
        row(AppLocale::ar, 0, u"0 موجّه"_qs);
        // The Arabic dual still shows its digit here, unlike the category question in
        // zeroFormComesFirst.
        row(AppLocale::ar, 2, u"2 موجّهان"_qs);
        row(AppLocale::ar, 3, u"3 موجّهات"_qs);
        row(AppLocale::ar, 11, u"11 موجّهًا"_qs);
        row(AppLocale::ar, 100, u"100 موجّه"_qs);
        row(AppLocale::ro, 1, u"1 prompt"_qs);
        row(AppLocale::ro, 2, u"2 prompturi"_qs);
        // From 20 on Romanian puts "de" between number and noun, which is why 20 must reach other
        // and not few.
        row(AppLocale::ro, 20, u"20 de prompturi"_qs);
        row(AppLocale::el, 0, u"0 προτροπές"_qs);
        // Japanese, Korean and Chinese have one form for every count, and the number stands
        // wherever the text places it.
        row(AppLocale::ja, 3, u"3件のプロンプト"_qs);
        row(AppLocale::ko, 1, u"프롬프트 1개"_qs);
        row(AppLocale::zhHans, 2, u"2 个提示词"_qs);
    }
    void promptCounts()
    {
        QFETCH(AppLocale, locale);
        QFETCH(int, n);
        QFETCH(QString, expected);
        const Translations root(locale);
        QCOMPARE(root.counts().promptCount(n), expected);
    }

    // The counted trash notices agree with their count where the participle inflects.
    void countedNotices_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("restored");
        const auto row = [](AppLocale locale, int n, const QString &moved, const QString &restored) {
            QTest::addRow("%s %d", qPrintable(appLocaleTag(locale)), n) << locale << n << moved << restored;
        };
        row(AppLocale::en, 3, u"(3) Moved to Trash"_qs, u"(3) Restored"_qs);
        // For 1 the French participle is singular, for 2 it takes an s. The English and Russian
        // notices have no such ending to change.
        row(AppLocale::fr, 1, u"(1) Déplacé dans la Corbeille"_qs, u"(1) Restauré"_qs);
        row(AppLocale::fr, 2, u"(2) Déplacés dans la Corbeille"_qs, u"(2) Restaurés"_qs);
        row(AppLocale::es, 1, u"(1) Movido a la Papelera"_qs, u"(1) Restaurado"_qs);
        row(AppLocale::it, 4, u"(4) Spostati nel Cestino"_qs, u"(4) Ripristinati"_qs);
        row(AppLocale::pt, 1, u"(1) Movido para a Lixeira"_qs, u"(1) Restaurado"_qs);
        row(AppLocale::ro, 1, u"(1) Mutat în Coș"_qs, u"(1) Restaurat"_qs);
        row(AppLocale::ro, 7, u"(7) Mutate în Coș"_qs, u"(7) Restaurate"_qs);
        row(AppLocale::ru, 5, u"(5) Перемещено в корзину"_qs, u"(5) Восстановлено"_qs);
    }
    void countedNotices()
    {
        QFETCH(AppLocale, locale);
        QFETCH(int, n);
        QFETCH(QString, moved);
        QFETCH(QString, restored);
        const Translations root(locale);
        QCOMPARE(root.trash().movedToTrash(n), moved);
        QCOMPARE(root.trash().restored(n), restored);
    }

    void zeroFormComesFirst_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // Zero has its own sentence that leaves the prompts out, and it is chosen ahead of the
        // category. By category alone, 0 would be other in English and few in Romanian, giving a
        // sentence about 0 prompts.
        QTest::newRow("en 0") << AppLocale::en << 0 << u"Delete \"Work\"?"_qs;
        QTest::newRow("en 1") << AppLocale::en << 1 << u"Delete \"Work\" and 1 prompt inside?"_qs;
        QTest::newRow("en 2") << AppLocale::en << 2 << u"Delete \"Work\" and 2 prompts inside?"_qs;
        QTest::newRow("ja 0") << AppLocale::ja << 0 << u"「Work」を削除しますか？"_qs;
        QTest::newRow("ro 0") << AppLocale::ro << 0 << u"Ștergi „Work”?"_qs;
        QTest::newRow("ro 2") << AppLocale::ro << 2 << u"Ștergi „Work” și 2 prompturi din ea?"_qs;
        // A form may leave the number out: the Arabic dual already says two.
        QTest::newRow("ar 2 without count") << AppLocale::ar << 2 << u"حذف «Work» وموجّهين بداخلها؟"_qs;
        // The same count takes different forms: 21 is many in Polish and one in Ukrainian.
        QTest::newRow("pl 21") << AppLocale::pl << 21 << u"Usunąć „Work” i 21 promptów z tej kategorii?"_qs;
        QTest::newRow("uk 21") << AppLocale::uk << 21 << u"Видалити «Work» і 21 промпт у ній?"_qs;
    }
    void zeroFormComesFirst()
    {
        QFETCH(AppLocale, locale);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(Translations(locale).trash().deleteCategory(n, u"Work"_qs), expected);
    }

    void untranslatedPluralKeepsEnglishRule()
    {
        // A locale with no text of its own in a section: the English forms by the English rule.
        static const LocaleTextTable::SectionFn none[512] = {};
        const LocaleTextTable empty{none};
        const Translations ar(AppLocale::ar);
        // The section is built by hand on an Arabic root with a table that holds no texts. The
        // Arabic rule would call 2 two, a form English lacks; by the English rule it is other, "2
        // years".
        const CountsTexts counts(ar, empty, CountsTexts::kSectionId);
        QCOMPARE(counts.years(1), u"1 year"_qs);
        QCOMPARE(counts.years(2), u"2 years"_qs);
    }

    void givenRuleOverridesLanguageRule()
    {
        // The rule passed in replaces the Arabic one, so 2 and 0 are both other and show the form
        // that 100 normally gets.
        const Translations generic(AppLocale::ar, genericCardinalRule);
        QCOMPARE(generic.counts().promptCount(2), u"2 موجّه"_qs);
        QCOMPARE(generic.counts().promptCount(0), u"0 موجّه"_qs);
    }

    void missingFormsFallBack()
    {
        QString forms[kPluralFormCount];
        // With every form empty, the bare number is returned so that the count is not lost.
        QCOMPARE(selectPluralForm(englishRuleForTest(), 2, forms), u"2"_qs);
        forms[int(PluralCategory::other)] = u"many things"_qs;
        // 1 is one in English, but that form is empty, so other is used instead.
        QCOMPARE(selectPluralForm(englishRuleForTest(), 1, forms), u"many things"_qs);
    }

private:
    static CardinalRule englishRuleForTest() { return builtInCardinalRule(u"en"); }
};

QTEST_GUILESS_MAIN(TestPluralRules)
#include "tst_pluralrules.moc"
