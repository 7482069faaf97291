// The editors' logic: the insert menu's snippets in two languages, putting a
// snippet at a selection, the unsaved-changes check, what a prompt or a
// category save writes, and the pickers' choices.

#include "i18n/translationregistry.h"
#include "shell/categorystyle.h"
#include "prompt/editor/categorysaveplan.h"
#include "prompt/editor/insertfielditem.h"
#include "prompt/editor/promptsaveplan.h"
#include "prompt/editor/snippetinsertion.h"
#include "samples/samplecatalogue.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using Prompt = std::optional<model::PromptEntry>;
using Category = std::optional<model::PromptCategory>;
// QTest::addColumn and QFETCH look a column's type up in Qt's meta-type system, so the types used
// as table columns are declared here, at global scope and ahead of the tests. The aliases give the
// optionals short names that the macros and the column declarations share.
Q_DECLARE_METATYPE(Prompt)
Q_DECLARE_METATYPE(Category)
Q_DECLARE_METATYPE(PromptDraft)

namespace {

// Anchored at both ends, so the id must be the bare lower-case form: QUuid's default text with
// braces would not match. The third group has to start with 4 (the version) and the fourth with 8,
// 9, a or b (the variant).
const QRegularExpression kUuidV4(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

// The stored prompt that the edit rows start from. Only the origin varies: by default it equals
// the id, as for a user's own prompt, while a "sample:" origin makes it a prompt linked to a
// sample. The timestamp is fixed so that a save that refreshed it would show up in promptSave.
model::PromptEntry prompt(const QString &originId = QStringLiteral("p1"))
{
    return {QStringLiteral("p1"), originId, QStringLiteral("Title"), QStringLiteral("Body"), QStringLiteral("c1"),
            DateTime::fromMillis(1738324800000, true), std::nullopt};
}

// The rows of categorySave_data repeat this name, colour and icon to mean "unchanged", so changing
// a value here changes what those rows test.
model::PromptCategory category(const QString &originId = QStringLiteral("c1"))
{
    return {QStringLiteral("c1"), originId, QStringLiteral("Work"), 0x2196F3, 983627,
            DateTime::fromMillis(1738324800000, true)};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds each slot the rows of
// the slot with the same name plus "_data". They share one process, so a slot that changes global
// state, such as the app language, has to put it back.
class TestEditorLogic final : public QObject {
    Q_OBJECT

private slots:
    void snippetsInEnglish_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QString>("name");
        // Each row holds the menu label, the snippet and the part of the snippet to be selected
        // after insertion. The order of the rows is the order of the menu, since the running index
        // ties each row to a position.
        const QStringList rows[] = {
            {"Text", "[Topic]", "Topic"},
            {"Textarea", "[Topic|textarea(10, 20)]", "Topic"},
            {"Dropdown", "[Choice|dropdown:Option 1|Option 2]", "Choice"},
            {"Radio", "[Choice|radio:Option 1|Option 2]", "Choice"},
            {"Select", "[Choice|select:Option 1|Option 2]", "Choice"},
            {"Multiselect", "[Choice|multiselect:Option 1|Option 2]", "Choice"},
            {"Cycler", "[Choice|cycler:Option 1|Option 2]", "Choice"},
            {"Checkbox", "[Condition|checkbox::true]", "Condition"},
            {"Switch", "[Condition|switch::true]", "Condition"},
            {"Toggle", "[Condition|toggle::false]", "Condition"},
            {"Number", "[Amount|number(0, 100)]", "Amount"},
            {"Stepper", "[Amount|stepper(0, 10)::5]", "Amount"},
            {"Slider", "[Amount|slider(0, 100, 5)::50]", "Amount"},
            {"Color", "[Primary color|color::#ff0000]", "Primary color"},
            {"Date", "[Event date|date]", "Event date"},
            {"Time", "[Start time|time]", "Start time"},
            {"Datetime", "[Event start|datetime]", "Event start"},
        };
        int i = 0;
        for (const QStringList &r : rows) {
            QTest::newRow(qPrintable(r[0])) << i++ << r[0] << r[1] << r[2];
        }
    }
    void snippetsInEnglish()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(QString, snippet);
        QFETCH(QString, name);
        const QList<InsertFieldItem> items = insertMenuSnippets();
        // Checked before indexing: a failed QCOMPARE leaves the function, so a shorter list is
        // never read past its end. A snippet added to the menu needs a new row above as well as a
        // new count here.
        QCOMPARE(items.size(), 17);
        QCOMPARE(items[index].label, label);
        QCOMPARE(items[index].snippet, snippet);
        QCOMPARE(items[index].selectionText, name);
        QVERIFY(items[index].iconCode > 0);
    }

    void snippetTailsStayInOtherLanguages()
    {
        // The snippets are built in the language that is current at the call, so this list has to
        // be taken before the switch and relies on the test starting in English.
        const QList<InsertFieldItem> english = insertMenuSnippets();
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::de));
        const QList<InsertFieldItem> german = insertMenuSnippets();
        // English comes back before the first check, because a failing check returns at once and
        // would leave German set for the slots that follow. It also makes the example words read
        // next the English ones, which the English tails are searched for.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
        const auto &examples = currentTranslations().editor().examples();
        QCOMPARE(german.size(), 17);
        // Guards against an empty pass: if the switch had no effect, both lists would be equal and
        // the comparisons below would hold trivially.
        QVERIFY(german[0].label != english[0].label || german[0].selectionText != english[0].selectionText);
        for (qsizetype i = 0; i < german.size(); ++i) {
            // The tail is what follows the opening bracket and the name. For "[Topic|textarea(10,
            // 20)]" the name has 5 characters, so mid(6) gives "|textarea(10, 20)]".
            const QString tail = english[i].snippet.mid(1 + english[i].selectionText.size());
            QVERIFY2(german[i].snippet.startsWith(u'[' + german[i].selectionText), qPrintable(german[i].snippet));
            // A tail with option words is compared only up to and including its first colon:
            // "|radio:Option 1|Option 2]" must still begin with "|radio:" in German. Other tails
            // must match exactly, down to the lone "]" of a plain text field.
            const QString germanTail = german[i].snippet.mid(1 + german[i].selectionText.size());
            // Only the option words of the choice kinds are translated in the tail.
            if (tail.contains(examples.exampleOption1()))
                QVERIFY(germanTail.startsWith(tail.left(tail.indexOf(u':') + 1)));
            else
                QCOMPARE(germanTail, tail);
        }
    }

    // Base and extent are the selection's anchor and moving end, with -1 for no selection. Start
    // and end are offsets into the resulting text and should enclose the name, so that it is ready
    // to be typed over.
    void insertion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("empty body, no selection") << "" << -1 << -1 << "[Topic]" << "Topic" << "[Topic]" << 1 << 6;
        // The bracket lands at 12, so the name starts at 13 and its 5 characters end at 18. The
        // spaces on both sides of the caret stay.
        QTest::newRow("caret mid-line") << "Write about  today" << 12 << 12 << "[Topic]" << "Topic"
                                        << "Write about [Topic] today" << 13 << 18;
        QTest::newRow("selected word") << "Write about cats today" << 12 << 16 << "[Topic]" << "Topic"
                                       << "Write about [Topic] today" << 13 << 18;
        // The anchor lies after the moving end here; the result must be the same as for the
        // forward selection of "cats".
        QTest::newRow("backward selection") << "Write about cats today" << 16 << 12 << "[Topic]" << "Topic"
                                            << "Write about [Topic] today" << 13 << 18;
        QTest::newRow("no selection: at the end") << "Hello " << -1 << -1 << "[Event date|date]" << "Event date"
                                                  << "Hello [Event date|date]" << 7 << 17;
        // One end past the text voids the whole selection instead of being clamped: clamping 1 to
        // 9 into "Hi" would replace the "i" and give "H[Topic]".
        QTest::newRow("past the end: at the end") << "Hi" << 1 << 9 << "[Topic]" << "Topic" << "Hi[Topic]" << 3 << 8;
        // With nothing to select, both offsets fall just behind the snippet: 1 + 3 = 4.
        QTest::newRow("name not in snippet: caret after") << "ab" << 1 << 1 << "[x]" << "Topic" << "a[x]b" << 4 << 4;
    }
    void insertion()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(QString, snippet);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        const SnippetInsertion result = insertSnippetAt(text, base, extent, snippet, name);
        QCOMPARE(result.text, expected);
        QCOMPARE(result.selectionStart, start);
        QCOMPARE(result.selectionEnd, end);
    }

    // Plays through what an editor does when the user types over the selection. Item 3 is the
    // radio snippet; its name "Choice" is selected from 1 to 7, so "Size" takes its place while
    // the bracket and the options stay.
    void typingReplacesTheName()
    {
        const InsertFieldItem radio = insertMenuSnippets().at(3);
        const SnippetInsertion r = insertSnippetAt(QString(), -1, -1, radio.snippet, radio.selectionText);
        const QString typed = r.text.left(r.selectionStart) + "Size" + r.text.mid(r.selectionEnd);
        QCOMPARE(typed, QString("[Size|radio:Option 1|Option 2]"));
    }

    void unsavedChanges_data()
    {
        QTest::addColumn<Prompt>("original");
        QTest::addColumn<PromptDraft>("draft");
        QTest::addColumn<bool>("changed");
        // For a new prompt, a title and a chosen category alone do not count as unsaved work, but
        // a body does, even a single space.
        QTest::newRow("new, title only") << Prompt() << PromptDraft{"T", "", "c1"} << false;
        QTest::newRow("new, one blank") << Prompt() << PromptDraft{"", " ", ""} << true;
        QTest::newRow("edit, unchanged") << Prompt(prompt()) << PromptDraft{"Title", "Body", "c1"} << false;
        // Edits are compared character by character: a trailing space in the title is already a
        // change.
        QTest::newRow("edit, title") << Prompt(prompt()) << PromptDraft{"Title ", "Body", "c1"} << true;
        QTest::newRow("edit, body") << Prompt(prompt()) << PromptDraft{"Title", "Body!", "c1"} << true;
        QTest::newRow("edit, category") << Prompt(prompt()) << PromptDraft{"Title", "Body", "c2"} << true;
    }
    void unsavedChanges()
    {
        QFETCH(Prompt, original);
        QFETCH(PromptDraft, draft);
        QFETCH(bool, changed);
        QCOMPARE(hasUnsavedPromptChanges(original, draft), changed);
    }

    void promptSave_data()
    {
        QTest::addColumn<Prompt>("original");
        QTest::addColumn<PromptDraft>("draft");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("unlinks");
        // A save needs a body and a category. In rows that do not save, the title and unlink
        // columns are mere fillers, as the test returns before reading them.
        QTest::newRow("empty body") << Prompt() << PromptDraft{"T", "", "c1"} << false << "" << false;
        QTest::newRow("no category") << Prompt() << PromptDraft{"T", "B", ""} << false << "" << false;
        // Blanks are kept as typed, both around the title and as the whole body. Only a title made
        // up entirely of blanks is reduced to an empty one, as the next row shows.
        QTest::newRow("new, blank body kept") << Prompt() << PromptDraft{" T ", "   ", "c1"} << true << " T " << false;
        QTest::newRow("blank title saved empty") << Prompt(prompt()) << PromptDraft{"   ", "Body", "c1"} << true << ""
                                                 << false;
        // Saving a sample's prompt without a change still yields a plan but keeps the link to the
        // sample. The next row shows that a new category alone is enough to unlink it.
        QTest::newRow("sample unchanged") << Prompt(prompt("sample:writing.quick_proofread"))
                                          << PromptDraft{"Title", "Body", "c1"} << true << "Title" << false;
        QTest::newRow("sample, category only") << Prompt(prompt("sample:writing.quick_proofread"))
                                               << PromptDraft{"Title", "Body", "c2"} << true << "Title" << true;
        QTest::newRow("own prompt edited") << Prompt(prompt()) << PromptDraft{"Title", "New", "c2"} << true << "Title"
                                           << false;
    }
    void promptSave()
    {
        QFETCH(Prompt, original);
        QFETCH(PromptDraft, draft);
        QFETCH(bool, saves);
        QFETCH(QString, title);
        QFETCH(bool, unlinks);
        const std::optional<PromptSavePlan> plan = planPromptSave(original, draft);
        QCOMPARE(plan.has_value(), saves);
        // Rows that expect no save end here; the checks below dereference the plan.
        if (!plan)
            return;
        QCOMPARE(plan->item.title, title);
        QCOMPARE(plan->item.prompt, draft.body);
        QCOMPARE(plan->item.categoryId, draft.categoryId);
        QCOMPARE(plan->unlinksSample, unlinks);
        // An edit keeps the id, the origin and the old timestamp. The origin stays even in the row
        // that unlinks: the plan reports that through its flag and leaves originId as it was.
        if (original) {
            QCOMPARE(plan->item.id, original->id);
            QCOMPARE(plan->item.originId, original->originId);
            QCOMPARE(plan->item.timestamp, original->timestamp);
        } else {
            // A new prompt gets a random id that also serves as its origin, the same pairing as in
            // an own prompt.
            QVERIFY(kUuidV4.match(plan->item.id).hasMatch());
            QCOMPARE(plan->item.originId, plan->item.id);
            QVERIFY(!plan->item.whenDeleted);
        }
    }

    // The values streamed into a row must have exactly the column's type, hence the qint64 casts
    // on plain numbers. The width also matters for 0xFF2196F3, which does not fit a signed 32-bit
    // int.
    void categorySave_data()
    {
        QTest::addColumn<Category>("original");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("color");
        QTest::addColumn<qint64>("icon");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("savedName");
        QTest::addColumn<qint64>("savedColor");
        QTest::addColumn<bool>("unlinks");
        QTest::newRow("blank name") << Category() << "  " << kDefaultCategoryColor << kDefaultCategoryIcon << false
                                    << "" << qint64(0) << false;
        // Unlike a prompt's title, a category's name is trimmed, and a blank one blocks the save.
        QTest::newRow("new, trimmed, defaults") << Category() << " Ideas " << kDefaultCategoryColor
                                                << kDefaultCategoryIcon << true << "Ideas" << qint64(0xF44336) << false;
        // Only the lower 24 bits are stored, so 0xFF2196F3 becomes 0x2196F3.
        QTest::newRow("alpha dropped") << Category() << "A" << qint64(0xFF2196F3) << kDefaultCategoryIcon << true << "A"
                                       << qint64(0x2196F3) << false;
        QTest::newRow("sample unchanged") << Category(category("sample:coding")) << "Work" << qint64(0x2196F3)
                                          << qint64(983627) << true << "Work" << qint64(0x2196F3) << false;
        // This row and the two after it change one property each: colour, icon or name alone
        // unlinks a sample category.
        QTest::newRow("sample, colour only") << Category(category("sample:coding")) << "Work" << qint64(0xF44336)
                                             << qint64(983627) << true << "Work" << qint64(0xF44336) << true;
        QTest::newRow("sample, icon only") << Category(category("sample:coding")) << "Work" << qint64(0x2196F3)
                                           << qint64(984270) << true << "Work" << qint64(0x2196F3) << true;
        QTest::newRow("sample renamed") << Category(category("sample:coding")) << "Job" << qint64(0x2196F3)
                                        << qint64(983627) << true << "Job" << qint64(0x2196F3) << true;
        QTest::newRow("own category recoloured") << Category(category()) << "Work" << qint64(0xF44336)
                                                 << qint64(983627) << true << "Work" << qint64(0xF44336) << false;
    }
    void categorySave()
    {
        QFETCH(Category, original);
        QFETCH(QString, name);
        QFETCH(qint64, color);
        QFETCH(qint64, icon);
        QFETCH(bool, saves);
        QFETCH(QString, savedName);
        QFETCH(qint64, savedColor);
        QFETCH(bool, unlinks);
        const std::optional<CategorySavePlan> plan = planCategorySave(original, name, color, icon);
        QCOMPARE(plan.has_value(), saves);
        if (!plan)
            return;
        QCOMPARE(plan->category.name, savedName);
        QCOMPARE(plan->category.color, savedColor);
        QCOMPARE(plan->category.icon, icon);
        QCOMPARE(plan->unlinksSample, unlinks);
        // As with prompts, an edit keeps id and origin even when it unlinks; the deletion mark is
        // carried over too.
        if (original) {
            QCOMPARE(plan->category.id, original->id);
            QCOMPARE(plan->category.originId, original->originId);
            QCOMPARE(plan->category.whenDeleted, original->whenDeleted);
        } else {
            QVERIFY(kUuidV4.match(plan->category.id).hasMatch());
            QCOMPARE(plan->category.originId, plan->category.id);
        }
    }

    void pickerChoices()
    {
        const QList<qint64> &palette = categoryPalette();
        QCOMPARE(palette.size(), 19);
        QCOMPARE(palette.mid(0, 2), (QList<qint64>{0xF44336, 0xE91E63}));
        // A set drops duplicates, so an equal size proves that no colour is offered twice. The
        // icons get the same check below.
        QCOMPARE(QSet<qint64>(palette.begin(), palette.end()).size(), 19);
        const QList<qint64> &icons = categoryIconCodes();
        QCOMPARE(icons.size(), 53);
        QCOMPARE(QSet<qint64>(icons.begin(), icons.end()).size(), 53);
        QCOMPARE(icons.first(), kDefaultCategoryIcon);
        // The first 22 icons are fixed in their order; for the remaining 31 only the total and
        // their uniqueness are checked, so they can be reordered freely.
        QCOMPARE(icons.mid(0, 22), (QList<qint64>{983627, 984944, 984270, 983761, 984313, 983829, 983232, 983861,
                                                  984043, 984042, 983267, 984024, 983401, 983842, 983929, 983324,
                                                  983534, 983905, 985977, 987169, 984215, 983863}));
        // A sample category keeps its own icon when it is edited.
        for (const SampleCategory &sample : buildSampleLibrary())
            QVERIFY2(icons.contains(sample.icon), qPrintable(sample.id));
    }
};

// Runs on a QCoreApplication without a window system, so the logic tested here must not come to
// need a QGuiApplication.
QTEST_GUILESS_MAIN(TestEditorLogic)
#include "tst_editorlogic.moc"
