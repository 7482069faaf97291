// Checks the catalogue files as shipped in the resources: every locale file parses, uses only English keys of
// the same kind, keeps each text's parameters and the template structure of sample bodies, and gives only the
// plural forms its language can choose; and the texts that every locale must translate are there.

#include "i18n/cardinalrule.h"
#include "i18n/localeresolution.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

// Loads locale catalogues from the JSON resources and runs data-driven Qt tests over them, with no
// state kept between tests. Structural checks walk a locale's tree beside the English one. Wording
// checks flatten both trees into pairs of texts, strip the markup and match patterns against what
// is left. Other checks look up single texts by dotted path. Tests that walk many texts gather
// their findings in a list and assert once at the end, so one run shows them together. The
// metatype declaration lets a locale be a column of test data.
Q_DECLARE_METATYPE(AppLocale)

namespace {

// The order must follow the enumerators of PluralCategory, because compareSection casts an index
// in this list straight to that enum. isPlural also uses the list to tell a plural object from a
// section.
const QStringList kForms = {u"zero"_qs, u"one"_qs, u"two"_qs, u"few"_qs, u"many"_qs, u"other"_qs};

// Reads the file anew on each call. A file that can't be opened and one that isn't a valid JSON
// object both come back as an empty object, so callers that need real content must check for
// emptiness.
QJsonObject catalogue(AppLocale locale)
{
    QFile file(u":/i18n/"_qs + appLocaleTag(locale) + u".json"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// An object counts as plural only if it has "other" and no key besides the six form names. {"one",
// "other"} is plural, while {"other", "title"} is a section, so a section must not be built from
// form names alone. The types of the form values are not looked at.
bool isPlural(const QJsonValue &value)
{
    if (!value.isObject() || !value.toObject().contains(u"other"_qs))
        return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!kForms.contains(it.key()))
            return false;
    }
    return true;
}

// Gives a set, so translations may reorder or repeat a parameter: "{n} of {total}" and "{total}:
// {n}" compare equal. A brace pair that is empty or starts with a digit is not a parameter.
QSet<QString> params(const QString &text)
{
    static const QRegularExpression pattern(u"\\{([A-Za-z][A-Za-z0-9]*)\\}"_qs);
    QSet<QString> names;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// What the template parser reads in a body: per placeholder its kind, arguments, default and option count.
QStringList templateShape(const QString &body)
{
    // Matches innermost bracket pairs only, since the content may not hold another bracket.
    static const QRegularExpression placeholder(u"\\[([^\\[\\]]*)\\]"_qs);
    QStringList shape;
    for (auto it = placeholder.globalMatch(body); it.hasNext();) {
        const QString inner = it.next().captured(1);
        const QString mark = inner.left(1);
        // The first bar ends the label. Labels never enter the shape, so they can be translated
        // freely.
        const qsizetype bar = inner.indexOf(u'|');
        QString spec = bar < 0 ? QString() : inner.mid(bar + 1);
        // The default is cut off, with its "::", before the single colon is searched. Otherwise a
        // field with a default and no options, such as "toggle::true", would seem to have an
        // option list.
        const qsizetype defaultAt = spec.indexOf(u"::"_qs);
        const QString defaultValue = defaultAt < 0 ? QString() : spec.mid(defaultAt);
        spec = defaultAt < 0 ? spec : spec.left(defaultAt);
        const qsizetype colon = spec.indexOf(u':');
        const QString kind = colon < 0 ? spec : spec.left(colon);
        // Only the number of options is kept, as their wording is translated.
        // "dropdown:Spanish|French" has one bar after the colon, hence 2 options; a field without
        // a colon has 0.
        const qsizetype options = colon < 0 ? 0 : spec.mid(colon + 1).count(u'|') + 1;
        // "[>Language|dropdown:Spanish|French]" becomes "> dropdown 2 " with an empty default, and
        // a plain "[TEXT]" has no mark, no kind and 0 options. A default is kept only where it is
        // a value and not wording: one starting with "#", any default of a stepper or slider, and
        // "true". Other defaults are dropped from the comparison, so a translated default does not
        // count as a difference.
        shape.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(QStringLiteral(">*?").contains(mark) ? mark : QString(), kind)
                         .arg(options)
                         .arg(defaultValue.startsWith(u"::#"_qs) || kind.startsWith(u"stepper"_qs) ||
                                      kind.startsWith(u"slider"_qs) || defaultValue == u"::true"_qs
                                  ? defaultValue
                                  : QString()));
    }
    return shape;
}

// Collects findings so that one run reports every mismatch of a locale; a QVERIFY at each place
// would leave the test at the first.
struct Problem {
    QStringList lines;
    void add(const QString &where, const QString &what) { lines.append(where + u": "_qs + what); }
};

// Walks the locale's keys, not the English ones, so a key the locale lacks is no problem here;
// everyLocaleTranslatesItsShare checks the keys that must exist. Recurses through sections and
// extends the dotted path used in the messages.
void compareSection(const QJsonObject &english, const QJsonObject &locale, const QString &path, AppLocale tag,
                    Problem &problems)
{
    const QList<PluralCategory> categories = cardinalCategories(pluralLanguageCode(tag));
    for (auto it = locale.begin(); it != locale.end(); ++it) {
        const QString where = path.isEmpty() ? it.key() : path + u'.' + it.key();
        // Without the early continue, the undefined English value would also draw a misleading
        // message about the kind of the entry.
        if (!english.contains(it.key())) {
            problems.add(where, u"no such key in English"_qs);
            continue;
        }
        const QJsonValue base = english.value(it.key());
        if (base.isString()) {
            if (!it.value().isString()) {
                problems.add(where, u"must be a text"_qs);
            } else {
                if (params(it.value().toString()) != params(base.toString()))
                    problems.add(where, u"parameters differ from English"_qs);
                // Only a key named "body" is read as a template; square brackets in other texts
                // are ordinary characters. The lists are compared in order, so a translation must
                // keep its fields in the English sequence.
                if (it.key() == u"body"_qs && templateShape(it.value().toString()) != templateShape(base.toString()))
                    problems.add(where, u"template fields differ from English"_qs);
            }
        } else if (isPlural(base)) {
            if (!isPlural(it.value())) {
                problems.add(where, u"must be a plural object with an other form"_qs);
                continue;
            }
            // A form may use any parameter that some English form uses, and must use all of them
            // except {n}, since a form such as "one" can spell the count out. With English "{name}
            // moved" and "{n} moved to {name}", allowed is n and name, required is name: "{name}"
            // passes, "{n}" alone fails.
            QSet<QString> allowed;
            for (const QJsonValue &form : base.toObject())
                allowed.unite(params(form.toString()));
            const QSet<QString> required = QSet<QString>(allowed).subtract({u"n"_qs});
            const QJsonObject forms = it.value().toObject();
            for (auto form = forms.begin(); form != forms.end(); ++form) {
                // The index can't be -1, because isPlural has already accepted each key of this
                // object.
                const PluralCategory category = PluralCategory(kForms.indexOf(form.key()));
                // "zero" is accepted in every language, even where the plural rule has no such
                // category. Other forms must be among the categories of the language.
                if (category != PluralCategory::zero && !categories.contains(category))
                    problems.add(where, u"form "_qs + form.key() + u" is never chosen in this language"_qs);
                const QSet<QString> used = params(form.value().toString());
                // Two separate conditions: no parameter beyond the allowed ones, and none of the
                // required ones left out.
                if (!QSet<QString>(used).subtract(allowed).isEmpty() || !used.contains(required))
                    problems.add(where, u"form "_qs + form.key() + u" changes the parameters"_qs);
            }
        } else if (!it.value().isObject() || isPlural(it.value())) {
            problems.add(where, u"must be a section"_qs);
        } else {
            compareSection(base.toObject(), it.value().toObject(), where, tag, problems);
        }
    }
}

// Follows a dotted path through nested objects. A missing part, or a text where an object was
// expected, turns into an empty object on the next step, so the result is undefined and nothing
// throws. Plural forms are reached the same way, as in "trash.movedToTrash.other".
QJsonValue at(const QJsonObject &root, const QString &path)
{
    QJsonValue value = root;
    for (const QString &part : path.split(u'.'))
        value = value.toObject().value(part);
    return value;
}

// One text as compared by the wording tests; the path serves the failure message.
struct ShownText {
    QString path;
    QString text;
    QString english;
};

// Every text of a catalogue with its English counterpart (a plural form's English is the same form, else
// "other"). Sample bodies are prompts written for an AI service, not the interface: they come only with
// `bodies`, and then alone.
QList<ShownText> shownTexts(const QJsonObject &own, const QJsonObject &english, bool bodies,
                            const QString &path = QString())
{
    QList<ShownText> out;
    for (auto it = own.begin(); it != own.end(); ++it) {
        const QString where = path.isEmpty() ? it.key() : path + u'.' + it.key();
        // A key without an English counterpart gives an empty English text, which the patterns for
        // English in termsReadOneWay then have to match or skip.
        const QJsonValue base = english.value(it.key());
        if (it.value().isString()) {
            // Both conditions are needed: a "body" key outside the samples section counts as
            // interface text, and so do the names and titles inside it.
            const bool isBody = where.startsWith(u"samples."_qs) && it.key() == u"body"_qs;
            if (isBody == bodies)
                out.append({where, it.value().toString(), base.toString()});
        } else if (isPlural(it.value())) {
            // Plural texts belong to the interface, so a run for bodies skips them whole.
            if (bodies)
                continue;
            const QJsonObject forms = it.value().toObject();
            for (auto form = forms.begin(); form != forms.end(); ++form) {
                const QJsonValue baseForm = base.toObject().value(form.key());
                // English has no "few", for instance, so a Russian "few" form is paired with the
                // English "other".
                out.append({where + u'.' + form.key(), form.value().toString(),
                            (baseForm.isString() ? baseForm : base.toObject().value(u"other"_qs)).toString()});
            }
        } else if (it.value().isObject()) {
            out.append(shownTexts(it.value().toObject(), base.toObject(), bodies, where));
        }
    }
    return out;
}

// The words a reader sees: parameters carry no wording of their own, and a body's fields are template syntax.
QString withoutMarkup(QString text)
{
    // Replaced by empty braces and brackets instead of nothing, so that the text on both sides
    // does not join and a space beside a field can still be judged. Without the removal, a
    // parameter called {prompt} would trip the Greek row that bans that word.
    static const QRegularExpression parameter(u"\\{[A-Za-z][A-Za-z0-9]*\\}"_qs);
    static const QRegularExpression field(u"\\[[^\\[\\]]*\\]"_qs);
    return text.replace(parameter, u"{}"_qs).replace(field, u"[]"_qs);
}

} // namespace

// Each slot ending in _data fills the rows for the slot of the same name, which Qt Test then runs
// once per row. The column names and types there must agree with the QFETCH lines.
class TestCatalogues final : public QObject {
    Q_OBJECT

private slots:
    void localeFilesMatchEnglish_data()
    {
        QTest::addColumn<AppLocale>("locale");
        for (AppLocale locale : allAppLocales())
            QTest::newRow(qPrintable(appLocaleTag(locale))) << locale;
    }
    void localeFilesMatchEnglish()
    {
        QFETCH(AppLocale, locale);
        const QJsonObject english = catalogue(AppLocale::en);
        const QJsonObject own = catalogue(locale);
        // Both must have content before the comparison: with an empty locale object compareSection
        // would loop over nothing and report no problem, so a missing or malformed file would
        // pass.
        QVERIFY(!english.isEmpty());
        QVERIFY(!own.isEmpty());
        Problem problems;
        compareSection(english, own, QString(), locale, problems);
        QVERIFY2(problems.lines.isEmpty(), qPrintable(problems.lines.join(u'\n')));
    }

    void everyLocaleTranslatesItsShare_data()
    {
        QTest::addColumn<QString>("path");
        // The texts every locale gives in full: the self-name, the shared-word rows, the count and value texts
        // and the other keys whose translations are fixed for all 21 locales.
        const QStringList paths = {
            u"languageName"_qs, u"appName"_qs, u"settings.languageName"_qs, u"settings.theme"_qs,
            u"common.apply"_qs, u"common.clear"_qs, u"common.show"_qs, u"common.hide"_qs,
            u"trash.itemWillBeMoved"_qs, u"settings.systemDefault"_qs, u"settings.themeMode.themeModeSystem"_qs,
            u"counts.promptCount"_qs, u"counts.categoryCount"_qs, u"counts.itemCount"_qs,
            u"account.signedInAsWeb"_qs, u"account.signedInAs"_qs, u"account.accountLine"_qs,
            u"sampleLibrary.added"_qs, u"data.exported"_qs, u"data.imported"_qs, u"sending.promptCopiedFor"_qs,
            u"trash.deletePermanentlyQuestion"_qs, u"common.restore"_qs, u"account.signIn"_qs,
            u"signIn.signInAction"_qs, u"colorPicker.custom"_qs, u"settings.colorScheme.colorSchemeCustom"_qs,
            u"trash.deleteCategory"_qs, u"sending.unableToOpen"_qs, u"common.importAction"_qs,
            u"about.version"_qs, u"signIn.noAccountCreateOne"_qs, u"common.more"_qs, u"account.signOut"_qs,
            u"library.emptyPromptsHint"_qs, u"trash.deleteCategoriesAndPrompts"_qs, u"deleteData.deleteDataFor"_qs,
            u"deleteData.deleteAccountFor"_qs, u"settings.closeSettings"_qs, u"trash.closeTrash"_qs};
        // An import's progress, question and reasons for a refused file, and an export's progress.
        const QStringList importPaths = {u"data.exportingPrompts"_qs,
                                         u"data.importFileHolds"_qs,
                                         u"data.readingImportFile"_qs,
                                         u"data.checkingPrompts"_qs,
                                         u"data.importingPrompts"_qs,
                                         u"data.importProblem.notJson"_qs,
                                         u"data.importProblem.notAnExport"_qs,
                                         u"data.importProblem.missingLists"_qs,
                                         u"data.importProblem.nestedTooDeeply"_qs,
                                         u"data.importProblem.tooLarge"_qs,
                                         u"data.importProblem.folder"_qs,
                                         u"data.importProblem.unreadable"_qs,
                                         u"data.importProblem.categoryRecord"_qs,
                                         u"data.importProblem.promptRecord"_qs,
                                         u"data.importProblem.notAnObject"_qs,
                                         u"data.importProblem.missingOriginId"_qs,
                                         u"data.importProblem.emptyId"_qs,
                                         u"data.importProblem.invalidField"_qs,
                                         u"data.importProblem.fieldTooLong"_qs};
        // One row per path, not per locale, so a failure is named after the text and its message
        // gives the tag of the locale.
        for (const QString &path : paths + importPaths)
            QTest::newRow(qPrintable(path)) << path;
        // How the settings say what the session allows for summoning the panel.
        for (const char *path :
             {"desktop.hotkeyBindCommand", "desktop.hotkeySetByDesktop", "desktop.edgeOnlyOverX11Windows",
              "desktop.windowPlacedByDesktop", "tray.trayUnavailableBindCommand"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    // Tests presence only: a text that equals the English one, or is empty, still counts as given.
    // English is left out here, but a path that a locale has and English lacks fails in
    // localeFilesMatchEnglish.
    void everyLocaleTranslatesItsShare()
    {
        QFETCH(QString, path);
        for (AppLocale locale : allAppLocales()) {
            if (locale != AppLocale::en)
                QVERIFY2(!at(catalogue(locale), path).isUndefined(), qPrintable(appLocaleTag(locale)));
        }
    }

    // Pins the size of the library at 12 groups and 72 samples, so adding or removing a sample
    // means changing these numbers too. Each body must hold at least one bracketed field, as
    // templateShape is empty otherwise.
    void englishHoldsTheSampleLibrary()
    {
        const QJsonObject samples = catalogue(AppLocale::en).value(u"samples"_qs).toObject();
        QCOMPARE(samples.size(), 12);
        int items = 0;
        for (const QJsonValue &value : samples) {
            const QJsonObject group = value.toObject();
            QVERIFY(!group.value(u"name"_qs).toString().isEmpty());
            for (auto it = group.begin(); it != group.end(); ++it) {
                // "name" is the label of the group; each other key of a group is counted as a
                // sample.
                if (it.key() == u"name"_qs)
                    continue;
                ++items;
                QVERIFY(!it.value().toObject().value(u"title"_qs).toString().isEmpty());
                QVERIFY(!templateShape(it.value().toObject().value(u"body"_qs).toString()).isEmpty());
            }
        }
        QCOMPARE(items, 72);
    }

    // Where the language picks "many" for whole counts (ru, uk, pl, ar), a count text that inflects for "few"
    // gives its "many" form too, rather than leaving it to the fraction form "other".
    void countTextsGiveTheManyForm_data()
    {
        QTest::addColumn<AppLocale>("locale");
        for (AppLocale locale : allAppLocales()) {
            const CardinalRule rule = builtInCardinalRule(pluralLanguageCode(locale));
            bool picksMany = false;
            // Asks the rule itself instead of listing languages, and stops at the first hit. Under
            // the CLDR rules Polish gives "many" at 0 and Arabic at 11, while French keeps it for
            // whole millions, past this range, and gets no row.
            for (qint64 n = 0; n <= 1000 && !picksMany; ++n)
                picksMany = rule(n) == PluralCategory::many;
            if (picksMany)
                QTest::newRow(qPrintable(appLocaleTag(locale))) << locale;
        }
    }
    void countTextsGiveTheManyForm()
    {
        QFETCH(AppLocale, locale);
        QStringList missing;
        // A std::function and not auto, because the lambda has to call itself by name through its
        // reference capture.
        const std::function<void(const QJsonObject &, const QString &)> visit = [&](const QJsonObject &section,
                                                                                     const QString &path) {
            for (auto it = section.begin(); it != section.end(); ++it) {
                const QString where = path.isEmpty() ? it.key() : path + u'.' + it.key();
                if (isPlural(it.value())) {
                    const QJsonObject forms = it.value().toObject();
                    // A plural with neither "few" nor "many" passes: its text does not inflect, so
                    // "other" reads right for any count.
                    if (forms.contains(u"few"_qs) && !forms.contains(u"many"_qs))
                        missing.append(where);
                } else if (it.value().isObject()) {
                    visit(it.value().toObject(), where);
                }
            }
        };
        visit(catalogue(locale), QString());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_qs)));
    }

    // Two samples never share a name in one language.
    void sampleTitlesAreDistinct_data()
    {
        QTest::addColumn<AppLocale>("locale");
        for (AppLocale locale : allAppLocales())
            QTest::newRow(qPrintable(appLocaleTag(locale))) << locale;
    }
    void sampleTitlesAreDistinct()
    {
        QFETCH(AppLocale, locale);
        // Maps a title to the place where it was first met, across all groups, so the message can
        // name both samples.
        QHash<QString, QString> seen;
        const QJsonObject samples = catalogue(locale).value(u"samples"_qs).toObject();
        for (auto group = samples.begin(); group != samples.end(); ++group) {
            const QJsonObject items = group.value().toObject();
            for (auto it = items.begin(); it != items.end(); ++it) {
                const QString title = it.value().toObject().value(u"title"_qs).toString();
                // Skips samples that the locale leaves untranslated, which would otherwise collide
                // as equal empty titles. The group's "name" entry drops out here as well, since a
                // string read as an object has no title.
                if (title.isEmpty())
                    continue;
                const QString where = group.key() + u'.' + it.key();
                QVERIFY2(!seen.contains(title), qPrintable(title + u": "_qs + seen.value(title) + u" and "_qs + where));
                seen.insert(title, where);
            }
        }
    }

    // Actions that do different things read differently in every language.
    void distinctActionsReadDifferently_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("sign out, quit") << u"account.signOut"_qs << u"tray.quitAction"_qs;
        QTest::newRow("show less, close") << u"library.showLess"_qs << u"common.close"_qs;
        QTest::newRow("save, create") << u"common.save"_qs << u"common.create"_qs;
        QTest::newRow("close settings, close trash") << u"settings.closeSettings"_qs << u"trash.closeTrash"_qs;
    }
    // The first text must exist in every locale, or the comparison would mean nothing. The second
    // may be missing, and then reads as empty and differs. The comparison is exact, so a
    // difference in case alone is enough to pass.
    void distinctActionsReadDifferently()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        for (AppLocale locale : allAppLocales()) {
            const QJsonObject own = catalogue(locale);
            const QString a = at(own, first).toString();
            QVERIFY2(!a.isEmpty(), qPrintable(appLocaleTag(locale)));
            QVERIFY2(a != at(own, second).toString(), qPrintable(appLocaleTag(locale) + u": "_qs + a));
        }
    }

    // A term a locale settled on one translation stays one term in its interface: a listed variant that readers
    // met beside the chosen word fails, in every text or, where the row names English, in the texts whose English
    // matches it.
    void termsReadOneWay_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("variant");
        // Columns are the locale, a pattern that selects texts by their English, and a pattern
        // that must not occur in the translation. The term only names the row.
        const auto row = [](AppLocale locale, const char *term, const QString &english, const QString &variant) {
            QTest::addRow("%s %s", qPrintable(appLocaleTag(locale)), term) << locale << english << variant;
        };
        // An empty pattern for English switches the selection off, so the variant is banned in
        // every interface text of the locale.
        const QString anyText;
        row(AppLocale::es, "usted, not tu", anyText, u"(?i)\\b(tú|tu|tus|te|ti|contigo)\\b"_qs);
        row(AppLocale::es, "correo electronico", anyText, u"(?i)\\be-?mails?\\b"_qs);
        // Matches by ending, so any word ending in these letters fails, whether or not it is a
        // polite verb form.
        row(AppLocale::ro, "tu, not dumneavoastra", anyText, u"(?i)\\b\\w+(ați|iți|eți)\\b|dumneavoastră|\\bdvs\\b"_qs);
        // Anchored on both sides, so the banned word stays usable for other English texts, such as
        // one for closing a window.
        row(AppLocale::ro, "quit", u"^Quit$"_qs, u"^Închide$"_qs);
        row(AppLocale::fr, "setting", u"(?i)\\bsettings?\\b"_qs, u"(?i)\\bréglages?\\b"_qs);
        // The English side is open at the end and so also matches "Syncing…", but the variant bans
        // the bare noun only when it is the whole text.
        row(AppLocale::fr, "syncing", u"^Syncing"_qs, u"^Synchronisation$"_qs);
        row(AppLocale::zhHans, "library", anyText, u"资料库"_qs);
        row(AppLocale::zhHant, "library", anyText, u"資料庫"_qs);
        // Bans the ASCII colon anywhere in the text, including one within a time such as 10:30;
        // the full-width colon passes.
        row(AppLocale::zhHans, "colon", anyText, u":"_qs);
        row(AppLocale::zhHant, "colon", anyText, u":"_qs);
        // \s also matches a line break, so the name can't stand next to one either.
        row(AppLocale::ja, "Brindlewick without spaces", anyText, u"\\sBrindlewick|Brindlewick\\s"_qs);
        row(AppLocale::el, "prompt", anyText, u"(?i)\\bprompts?\\b"_qs);
        row(AppLocale::sv, "promptar", anyText, u"(?i)\\bprompter\\b"_qs);
        row(AppLocale::ar, "sample", u"(?i)\\bsamples?\\b"_qs, u"نموذج|نماذج"_qs);
        row(AppLocale::ru, "quotation marks", anyText, u"\""_qs);
        row(AppLocale::ru, "add button", u"\u2795"_qs, u"\uFF0B"_qs);
        row(AppLocale::ru, "show less", u"^Show less$"_qs, u"^Скрыть$"_qs);
        row(AppLocale::ru, "ready", u"^Ready$"_qs, u"^Готово$"_qs);
        row(AppLocale::ru, "deselect all", u"(?i)^deselect all$"_qs, u"(?i)выделение"_qs);
        row(AppLocale::pl, "ready", u"^Ready$"_qs, u"^Gotowe$"_qs);
        row(AppLocale::cs, "deselect all", u"(?i)^deselect all$"_qs, u"(?i)všeho"_qs);
        row(AppLocale::tr, "deselect all", u"(?i)^deselect all$"_qs, u"(?i)seçimleri"_qs);
        // A bare stem without word boundaries, to catch the verb in each of its inflected forms.
        row(AppLocale::it, "reset", u"(?i)\\breset\\b"_qs, u"(?i)ripristin"_qs);
        row(AppLocale::pt, "em um", anyText, u"(?i)\\b(num|numa|nuns|numas)\\b"_qs);
        row(AppLocale::de, "Bildunterschrift", u"(?i)\\bcaption\\b"_qs, u"(?i)\\bcaption\\b"_qs);
    }
    void termsReadOneWay()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, english);
        QFETCH(QString, variant);
        // Makes \b and \w follow Unicode. By default only ASCII letters are word characters, so
        // the ú in "tú" would end the word early and \btú\b would find nothing before a space.
        constexpr auto options = QRegularExpression::UseUnicodePropertiesOption;
        const QRegularExpression englishPattern(english, options);
        const QRegularExpression variantPattern(variant, options);
        // An invalid pattern matches nothing, so a typing error in a row would otherwise let the
        // test pass without checking anything.
        QVERIFY2(englishPattern.isValid() && variantPattern.isValid(), qPrintable(english + u' ' + variant));
        QStringList found;
        for (const ShownText &shown : shownTexts(catalogue(locale), catalogue(AppLocale::en), false)) {
            if (!english.isEmpty() && !englishPattern.match(shown.english).hasMatch())
                continue;
            // Matches against the stripped text but reports the full one, which is easier to find
            // in the catalogue.
            if (variantPattern.match(withoutMarkup(shown.text)).hasMatch())
                found.append(shown.path + u": "_qs + shown.text);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // French sets a narrow no-break space before ? ! ; and a no-break space before : and inside « », so that
    // the mark never starts a line. Template fields in the bodies are syntax and keep their own spacing.
    void frenchPunctuationTakesNoBreakSpaces_data()
    {
        QTest::addColumn<bool>("bodies");
        QTest::newRow("fr interface") << false;
        QTest::newRow("fr sample bodies") << true;
    }
    // Finds only a wrong space, not a missing one: "10:30" passes, "Version : 2" with a plain
    // space fails, and with U+00A0 it passes. A narrow space before the colon fails too, as does
    // U+00A0 before a question mark.
    void frenchPunctuationTakesNoBreakSpaces()
    {
        QFETCH(bool, bodies);
        // Any space but the right one: U+0020, U+00A0 or U+202F in the wrong place.
        static const QRegularExpression wrongSpace(
            u"[\\x{0020}\\x{00A0}][?!;]|[\\x{0020}\\x{202F}]:|«[\\x{0020}\\x{202F}]|[\\x{0020}\\x{202F}]»"_qs);
        QStringList found;
        for (const ShownText &shown : shownTexts(catalogue(AppLocale::fr), catalogue(AppLocale::en), bodies)) {
            const QString words = withoutMarkup(shown.text);
            for (auto it = wrongSpace.globalMatch(words); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                // Shows up to 20 characters before the match and 30 in total. The clamp matters
                // near the start: for a match at 5 the position would be -15, and mid would use up
                // 15 of the 30 characters on the part before the text.
                found.append(shown.path + u": …"_qs + words.mid(std::max<qsizetype>(0, match.capturedStart() - 20), 30)
                             + u'…');
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(QString::number(found.size()) + u" places:\n"_qs + found.join(u'\n')));
    }

    // Fixes chosen wordings character by character, including line breaks, ** markers and special
    // spaces, so a change to one of these texts must be made here as well.
    void exactTexts_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const auto row = [](AppLocale locale, const char *path, const QString &expected) {
            QTest::addRow("%s %s", qPrintable(appLocaleTag(locale)), path) << locale << QString::fromLatin1(path)
                                                                          << expected;
        };
        row(AppLocale::en, "library.emptyPromptsHint",
            u"Create a prompt with the \u2795 button,\nor **add sample prompts**"_qs);
        row(AppLocale::en, "search.noMatchingItemsIn", u"No matching items in \"{name}\"\n(**search all prompts**)"_qs);
        row(AppLocale::en, "library.sampleSuffix", u" \u2022 sample"_qs);
        row(AppLocale::en, "tray.showApp", u"Show Brindlewick"_qs);
        // Adjacent literals join into one before the _qs suffix applies, so only the first needs
        // the u prefix and only the last the suffix.
        row(AppLocale::en, "samples.translation.quickTranslate.body",
            u"Translate the following text accurately while preserving the original meaning, tone, and intent. "
            "Maintain proper grammar and natural phrasing in the target language. Provide only the translation "
            "without explanations.\n\nTranslate to: [>Language|dropdown:Spanish|French|German|Italian|Portuguese|"
            "Chinese|Japanese|Korean|Arabic|Russian]\n[PASTE TEXT TO TRANSLATE]"_qs);
        row(AppLocale::en, "samples.productivity.lifeDashboard.title", u"Life Dashboard Design"_qs);
        row(AppLocale::id, "languageName", u"Bahasa Indonesia"_qs);
        row(AppLocale::es, "editor.examples.exampleTopic", u"Tema"_qs);
        row(AppLocale::es, "settings.theme", u"Tema"_qs);
        row(AppLocale::el, "common.show", u"Εμφάνιση"_qs);
        row(AppLocale::el, "settings.appearanceSection", u"Εμφάνιση"_qs);
        row(AppLocale::ru, "common.hide", u"Скрыть"_qs);
        row(AppLocale::ru, "library.showLess", u"Свернуть"_qs);
        row(AppLocale::ro, "common.clear", u"Șterge"_qs);
        row(AppLocale::ro, "common.deleteAction", u"Șterge"_qs);
        // These two Russian texts differ in grammatical gender, so they must stay separate keys
        // with separate endings.
        row(AppLocale::ru, "settings.systemDefault", u"Системный"_qs);
        row(AppLocale::ru, "settings.themeMode.themeModeSystem", u"Системная"_qs);
        row(AppLocale::ja, "trash.itemsWillBeMoved", u"項目はゴミ箱に移動されます。"_qs);
        // U+00A0 before the colon is the space that frenchPunctuationTakesNoBreakSpaces accepts
        // there.
        row(AppLocale::fr, "about.version", u"Version\u00A0: {version}"_qs);
        row(AppLocale::de, "trash.autoDeleteNote",
            u"Einträge im Papierkorb werden nach mehr als 30 Tagen automatisch gelöscht."_qs);
        row(AppLocale::ru, "library.emptyPromptsHint",
            u"Создайте промпт кнопкой \u2795\nили **добавьте примеры промптов**"_qs);
        row(AppLocale::de, "samples.email.name", u"E-Mail"_qs);
        // The last part of this path is a plural form, which at() reads like any other key.
        row(AppLocale::ja, "trash.movedToTrash.other", u"（{n}件）ゴミ箱に移動しました"_qs);
        row(AppLocale::ja, "library.showLess", u"表示を減らす"_qs);
        row(AppLocale::nl, "data.replaceQuestion", u"Prompts en categorieën vervangen?"_qs);
        row(AppLocale::it, "signIn.haveAccountSignIn", u"Hai già un account? Accedi"_qs);
        row(AppLocale::fr, "trash.restored.one", u"({n}) Restauré"_qs);
    }
    void exactTexts()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // A missing path reads as an empty text and so fails against the expected one.
        QCOMPARE(at(catalogue(locale), path).toString(), expected);
    }
};

// Creates a main function with a core application and no GUI, so the tests run without a display.
// The moc include has to follow in this file because the Q_OBJECT class is defined here and not in
// a header.
QTEST_GUILESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
