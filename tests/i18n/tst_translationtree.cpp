/*
 * Checks the tree of translated texts: sections are built on first access, kept by their root and
 * answer in English where the locale has no text. Small tests read known paths and compare section
 * addresses, build counts or finished strings. One test walks the whole schema for every locale,
 * comparing each child with the schema entry at the same index. The built-section count leaves out
 * the root, which explains the offsets in the expected numbers.
 */
#include "i18n/texts.h"

#include <QtTest>

#include <functional>

class TestTranslationTree final : public QObject {
    Q_OBJECT

private slots:
    void freshRootBuildsNothing()
    {
        const Translations root(AppLocale::de);
        QCOMPARE(root.builtSectionCount(), 0);
        for (int i = 0; i < textSectionSchema(0).childCount; ++i)
            QVERIFY(!root.isChildBuilt(i));
    }

    void readingOneSampleItemBuildsItsPath()
    {
        const Translations root(AppLocale::de);
        QVERIFY(!root.samples().productivity().goalSettingFramework().title().isEmpty());
        // Three sections lie on this path: samples, productivity and the item. Siblings stay
        // unbuilt, and reading a second text of the same item adds nothing.
        QCOMPARE(root.builtSectionCount(), 3);
        root.samples().productivity().goalSettingFramework().body();
        QCOMPARE(root.builtSectionCount(), 3);
    }

    void sectionsAreKeptAndNeverShared()
    {
        const Translations first(AppLocale::fr);
        const Translations second(AppLocale::fr);
        // Addresses are compared because references to a section must stay valid and equal between
        // calls, while two roots of the same locale keep separate sections.
        QCOMPARE(&first.settings(), &first.settings());
        QCOMPARE(&first.settings().themeMode(), &first.settings().themeMode());
        QVERIFY(&first.settings() != &second.settings());
    }

    void untranslatedTextShowsEnglish()
    {
        const Translations root(AppLocale::de);
        QCOMPARE(root.settings().theme(), u"Design"_qs);
        QCOMPARE(root.appName(), u"Brindlewick"_qs);
        QCOMPARE(root.languageName(), u"Deutsch"_qs);
        // A section the locale has no text for answers in English, text by text.
        static const LocaleTextTable::SectionFn none[512] = {};
        const LocaleTextTable empty{none};
        // The German root is combined with an empty table, so the English result comes from the
        // missing section text and not from the root's locale.
        const SettingsTexts settings(root, empty, SettingsTexts::kSectionId);
        QCOMPARE(settings.hideTopBarOnScroll(), u"Hide top bar on scroll"_qs);
    }

    void parametersAreInsertedUnchanged()
    {
        const Translations en(AppLocale::en);
        // Quotes are not escaped, and braces inside an argument are not taken for a placeholder.
        QCOMPARE(en.search().searchIn(u"My \"best\" {name}"_qs), u"Search in \"My \"best\" {name}\""_qs);
        QCOMPARE(en.templateForm().optionalSuffix(QString()), u" (optional)"_qs);
        QCOMPARE(en.trash().movedToTrash(3), u"(3) Moved to Trash"_qs);
        // Counted phrases are made first and inserted as finished text, so each number gets its
        // own plural form: 0 prompts, but 1 category.
        QCOMPARE(en.data().imported(en.counts().promptCount(0), en.counts().categoryCount(1)),
                 u"Imported 0 prompts and 1 category"_qs);
        const Translations de(AppLocale::de);
        // An empty argument leaves the text around it as it is, including both spaces.
        QCOMPARE(de.sending().promptCopiedFor(QString()), u"Prompt für  kopiert"_qs);
        QCOMPARE(Translations(AppLocale::fi).deleteData().deleteAccountFor(QString()), u"Poistetaanko -tili?"_qs);
        QCOMPARE(de.sampleLibrary().added(de.counts().promptCount(5), de.counts().categoryCount(2)),
                 u"5 Prompts und 2 Kategorien hinzugefügt"_qs);
        const Translations ar(AppLocale::ar);
        QCOMPARE(ar.sampleLibrary().added(ar.counts().promptCount(6), ar.counts().categoryCount(1)),
                 u"تمت إضافة 6 موجّهات و1 فئة"_qs);
        QCOMPARE(Translations(AppLocale::tr).account().signedInAs(u"a@b.c"_qs), u"a@b.c olarak oturum açıldı"_qs);
    }

    void everyPathExistsInEveryLocale()
    {
        for (AppLocale locale : allAppLocales()) {
            const Translations root(locale);
            // Starts at 1 for the root, which the walk does not count itself.
            int sections = 1;
            // A std::function is used because the lambda has to call itself.
            std::function<void(const TranslationSection &)> walk = [&](const TranslationSection &section) {
                const TextSectionSchema &schema = textSectionSchema(section.sectionId());
                for (int i = 0; i < schema.childCount; ++i) {
                    // Asking for the child builds it, so the walk ends with the whole tree built.
                    const TranslationSection &child = section.childAt(i);
                    QCOMPARE(child.sectionId(), schema.childSectionIds[i]);
                    QCOMPARE(&child.root(), &root);
                    ++sections;
                    walk(child);
                }
                for (int i = 0; i < schema.keyCount; ++i) {
                    // Plural texts are skipped here, as they need a count to choose a form.
                    if (!schema.keys[i].plural)
                        QVERIFY2(!section.textNamed(QString::fromLatin1(schema.keys[i].name)).isEmpty(), schema.path);
                }
            };
            walk(root);
            QCOMPARE(sections, textSectionCount());
            // One less than the schema's total, because the root is not counted as built.
            QCOMPARE(root.builtSectionCount(), textSectionCount() - 1);
        }
    }

    void metadataNamesItsOwnLocale()
    {
        const Translations ar(AppLocale::ar);
        QCOMPARE(ar.metadata().locale, AppLocale::ar);
        // No rule is recorded unless one was given for the tree; the built-in Arabic rule does not
        // appear here.
        QVERIFY(!ar.metadata().cardinalRule.has_value());
        QVERIFY(ar.metadata().overrides.isEmpty());
        QCOMPARE(Translations(AppLocale::en).metadata().locale, AppLocale::en);
    }
};

QTEST_GUILESS_MAIN(TestTranslationTree)
#include "tst_translationtree.moc"
