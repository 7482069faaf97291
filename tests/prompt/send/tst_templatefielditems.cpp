/*
 * Builds form fields from short template bodies, drives them through their control methods, and
 * checks the stored text and the changes they report. A body is parsed into segments, the fields
 * are collected from those, and a TemplateFieldItem is built on a field and edits its text. Form
 * does this wiring and logs the callbacks, so a test acts on an item by index and then compares
 * texts, the log or the filled template. Two tests go without Form: one needs items in preview
 * mode, the other checks how segments are split into layout pieces. No state passes from one test
 * to the next.
 */
#include "prompt/send/templatefielditem.h"
#include "prompt/send/templateformlayout.h"
#include "templates/fieldvalues.h"
#include "templates/templatefill.h"
#include "templates/templateparser.h"

#include <QtTest>

// A row value inside an expression.
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

using namespace send;
using namespace templates;

namespace {

// The parsed body and one item per field, reporting into a log.
struct Form {
    // Texts match fields by position, and with a shorter list the remaining fields keep what the
    // body gave them. The callbacks capture this, so a Form has to stay where it was constructed.
    explicit Form(const QString &body, const QStringList &texts = {})
        : segments(parser::parseTemplateSegments(body))
        , fields(parser::collectTemplateFields(segments))
    {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // The stored text goes in before the item exists, so it is the item's own set-up that
            // has to bring it into shape.
            if (i < texts.size())
                fields.at(i)->controller().replaceText(texts.at(i));
            // The callbacks are attached after this line, so a text the constructor rewrites
            // leaves no entry in reports.
            auto item = std::make_unique<TemplateFieldItem>(fields.at(i), false);
            // replace() edits in place and t is const, hence the copy. U+001F, which separates
            // multiselect choices, is logged as <US> to keep a failed comparison readable.
            item->setChangeCallback([this](const TemplateField &f, const QString &t) {
                reports << f.name() + QLatin1Char('=') + QString(t).replace(QChar(0x1F), QLatin1String("<US>"));
            });
            // Shares the log with the changes, so a test can tell a refused paste from one that
            // changed the text.
            item->setPasteFailure([this] { reports << QStringLiteral("nothing to paste"); });
            items.push_back(std::move(item));
        }
    }
    TemplateFieldItem &operator[](qsizetype i) { return *items.at(i); }
    QString filled()
    {
        // A fresh cache per call, so no value formatted for an earlier fill can turn up in this
        // one.
        FormattedValueCache cache;
        return fill::renderSegments(segments, cache);
    }
    // Members are initialised in declaration order, and fields is collected from segments, so
    // segments has to stay first.
    TemplateSegments segments;
    TemplateFields fields;
    // Held by pointer, so an item keeps its address while the vector grows.
    std::vector<std::unique_ptr<TemplateFieldItem>> items;
    // Entries read "name=text" in the order the callbacks ran.
    QStringList reports;
};

// Makes the multiselect separator printable: "z", U+001F, "x" becomes "z<US>x".
QString visible(QString t) { return t.replace(QChar(0x1F), QLatin1String("<US>")); }

} // namespace

class TestTemplateFieldItems final : public QObject {
    Q_OBJECT

private slots:
    // Covers the whole path from body to filled text. Indexes below follow the order of the fields
    // in the body, so a field inserted in the middle shifts the later ones.
    void everyKindThroughItsControl()
    {
        Form form(QStringLiteral("About [Topic] in a [Tone|dropdown:calm|neutral|urgent] tone for "
                                 "[Audience|radio:kids|adults].\n"
                                 "Formats [Formats|multiselect:list|table|chart], length [Length|select:short|long], "
                                 "mood [Mood|cycler:a|b|c].\n"
                                 "[Examples|checkbox] [Sources|switch::yes] [Bold|toggle]\n"
                                 "Words [Words|number(min=0)::100], steps [Steps|stepper(0,10)::5], "
                                 "level [Level|slider(0,100,5)::50].\n"
                                 "Colour [Accent|color(hex)], due [Due|date], at [At|time], start [Start|datetime].\n"
                                 "[*Notes|textarea]"));
        QCOMPARE(int(form.items.size()), 17);
        // Defaults such as Words 100 or Sources yes are in place by now, and setting them must not
        // count as a change.
        QVERIFY(form.reports.isEmpty());
        QStringList controls;
        for (const auto &item : form.items)
            controls << item->control();
        QCOMPARE(controls.join(' '), QString("input dropdown radio multiselect select cycler checkbox switch toggle "
                                             "input input slider color datetime datetime datetime input"));
        form[0].typeText("cats");
        form[1].chooseDropdown("urgent");
        form[2].chooseOption("adults");
        // Chosen in the order chart, list, but the second report reads list<US>chart: a toggle
        // writes the choices in the order of the options.
        form[3].toggleOption("chart", true);
        form[3].toggleOption("list", true);
        form[4].chooseOption("long");
        // The cycler starts at its first option, so two steps go from a over b to c and give two
        // reports.
        form[5].stepChoice(1);
        form[5].stepChoice(1);
        form[6].setChecked(true);
        // The default yes had switched this one on, so false is a real change.
        form[7].setChecked(false);
        form[8].setChecked(true);
        form[9].typeText("250");
        // Steps starts at 5 and moves by 1, giving the reports 6 and 7.
        form[10].stepNumber(true);
        form[10].stepNumber(true);
        // With step 5, 47 lies between 45 and 50 and snaps to the nearer 45.
        form[11].moveSlider(47);
        // The field's hex format has no alpha, so the 128 is dropped and #FF0000 is stored.
        form[12].pickColor(QColor(255, 0, 0, 128));
        // The three pickers take a date and a time alike, and the field kind decides what is kept:
        // Due drops 13:14, At drops the year 1999, Start keeps both.
        form[13].pickDateTime(QDate(2024, 5, 1), 13, 14);
        form[14].pickDateTime(QDate(1999, 1, 1), 7, 5);
        form[15].pickDateTime(QDate(2024, 5, 1), 9, 30);
        form.items.back()->pasteText("line 1\nline 2");
        QCOMPARE(form.reports.join(' '),
            QString("Topic=cats Tone=urgent Audience=adults Formats=chart Formats=list<US>chart Length=long Mood=b "
                    "Mood=c Examples=true Sources=false Bold=true Words=250 Steps=6 Steps=7 Level=45 Accent=#FF0000 "
                    "Due=2024-05-01 At=07:05 Start=2024-05-01 09:30 Notes=line 1\nline 2"));
        // A ticked box is filled in as its name and an unticked one as nothing, so the blanks on
        // both sides of Sources remain as two spaces. The multiselect separator comes out as a
        // comma and a space.
        QCOMPARE(form.filled(),
            QString("About cats in a urgent tone for adults.\n"
                    "Formats list, chart, length long, mood c.\n"
                    "Examples  Bold\n"
                    "Words 250, steps 7, level 45.\n"
                    "Colour #FF0000, due 2024-05-01, at 07:05, start 2024-05-01 09:30.\n"
                    "line 1\nline 2"));
    }

    // A row pairs a stored text with the text expected once the item is built. Readable values are
    // rewritten into the field's own form, unreadable ones fall back by kind.
    void setUpCanonicalises_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        // An option that is not in the list gives way to the first one.
        QTest::newRow("unknown option") << "[x|dropdown:a|b]" << "zzz" << "a";
        // The option a occurs twice, and the text alone cannot say which was meant, so just the
        // text is checked.
        QTest::newRow("cycler repeated text keeps it") << "[x|cycler:a|b|a]" << "a" << "a";
        QTest::newRow("truthy with blanks") << "[x|checkbox]" << " Yes " << "true";
        QTest::newRow("maybe is false") << "[x|toggle]" << "maybe" << "false";
        QTest::newRow("off is false") << "[x|switch]" << "off" << "false";
        // Without a default the minimum stands in for text that is no number; the next row shows a
        // default doing so.
        QTest::newRow("number text falls back to minimum") << "[x|number(min=3)]" << "abc" << "3";
        QTest::newRow("number text falls back to default") << "[x|number::7]" << "abc" << "7";
        QTest::newRow("number clamped") << "[x|number(0, 10)]" << "12" << "10";
        // Same snapping as when the slider is moved: 47 becomes 45.
        QTest::newRow("slider snapped") << "[x|slider(0, 100, 5)]" << "47" << "45";
        QTest::newRow("slider unreadable takes default") << "[x|slider(0, 100, 5)::50]" << "abc" << "50";
        // Qt reads eight hex digits as alpha first, so 80 is the alpha and FF0000 the colour that
        // stays.
        QTest::newRow("hex drops alpha") << "[x|color(hex)]" << "#80FF0000" << "#FF0000";
        // Unlike numbers, a colour that cannot be read is left as typed.
        QTest::newRow("colour that does not parse stays") << "[x|color]" << "reddish" << "reddish";
        QTest::newRow("time of day") << "[x|time]" << "7:05" << "07:05";
        QTest::newRow("date in ISO rewritten") << "[x|date(dd.MM.yyyy)]" << "2024-05-01" << "01.05.2024";
        // Set-up leaves the stored order z, x alone; multiselectOrder shows that the next toggle
        // sorts it.
        QTest::newRow("multiselect keeps stored order") << "[x|multiselect:x|y|z]" << "z\u001Fx" << "z<US>x";
        QTest::newRow("multiselect drops unknown") << "[x|multiselect:x|y]" << "q" << "";
    }
    void setUpCanonicalises()
    {
        // FETCHED is used here because QFETCH declares a variable and cannot stand inside an
        // argument list.
        Form form(FETCHED(QString, body), { FETCHED(QString, stored) });
        QCOMPARE(visible(form[0].text()), FETCHED(QString, text));
        QVERIFY(form.reports.isEmpty());
    }

    void choiceReports()
    {
        // The fields start at their first option, so choosing a picks what is already shown.
        Form form("[d|dropdown:a|b] [s|select:a|b] [r|radio:a|b]");
        form[0].chooseDropdown("a");
        form[1].chooseOption("a");
        form[2].chooseOption("a");
        form[2].chooseOption("b");
        // The drop-down reports the shown option again; the chips and the
        // radio group ignore a tap on the chosen one.
        QCOMPARE(form.reports, QStringList({ "d=a", "r=b" }));
        // Switching on the option that is already chosen leaves a single choice field at exactly
        // a, with no second entry joined on.
        form[1].toggleOption("a", true);
        QCOMPARE(form[1].text(), QString("a"));
    }

    void multiselectOrder()
    {
        // Starts with z before x. Adding y rebuilds the text in option order, x, y, z, so the
        // stored order lasts until the first toggle.
        Form form("[m|multiselect:x|y|z]", { "z\u001Fx" });
        form[0].toggleOption("y", true);
        QCOMPARE(visible(form[0].text()), QString("x<US>y<US>z"));
        form[0].toggleOption("x", false);
        form[0].toggleOption("y", false);
        form[0].toggleOption("z", false);
        QCOMPARE(form[0].text(), QString());
        // Four toggles, four reports, the last with an empty text.
        QCOMPARE(form.reports.size(), 4);
    }

    // A cycler does not wrap: the first option has no previous, the last has no next, and a single
    // option has neither.
    void cyclerEnds_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("middle") << "[c|cycler:a|b|c]" << "b" << true << true;
        QTest::newRow("first") << "[c|cycler:a|b|c]" << "a" << false << true;
        QTest::newRow("last") << "[c|cycler:a|b|c]" << "c" << true << false;
        QTest::newRow("one option") << "[c|cycler:a]" << "a" << false << false;
    }
    void cyclerEnds()
    {
        Form form(FETCHED(QString, body), { FETCHED(QString, text) });
        QCOMPARE(form[0].canStepPrevious(), FETCHED(bool, previous));
        QCOMPARE(form[0].canStepNext(), FETCHED(bool, next));
    }

    // The filter column matters for number fields, sample and divisions for sliders. The filter
    // lets a minus sign through unless the minimum rules out negative numbers.
    void numbers_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("divisions");
        QTest::newRow("number min 1") << "[n|number(min=1)]" << "^\\d*\\.?\\d*$" << "" << 0;
        QTest::newRow("number without min") << "[n|number]" << "^-?\\d*\\.?\\d*$" << "" << 0;
        // Range 100 over step 5 gives 20 divisions. The sample has an 8 for each digit of the
        // longest value, here the three of 100.
        QTest::newRow("slider step 5") << "[s|slider(0, 100, 5)::50]" << "" << "888" << 20;
        // 100 / 0.25 = 400 divisions, and the step brings two decimals into the sample.
        QTest::newRow("slider quarter steps") << "[s|slider(0, 100, 0.25)]" << "" << "888.88" << 400;
        // The step is larger than the range of 0.5, yet one division remains.
        QTest::newRow("slider step above range") << "[s|slider(0, 0.5, 1)]" << "" << "8" << 1;
        // 100001 / 0.01 is over ten million steps, and the slider then reports 0 divisions. The
        // sample takes its minus sign from the minimum and its six digits from the maximum.
        QTest::newRow("slider too many steps") << "[s|slider(-1, 100000, 0.01)]" << "" << "-888888.88" << 0;
    }
    void numbers()
    {
        Form form(FETCHED(QString, body));
        QCOMPARE(form[0].numberFilter(), FETCHED(QString, filter));
        // Number rows carry placeholders in the last two columns, which are not compared.
        if (form[0].control() == QLatin1String("slider")) {
            QCOMPARE(form[0].sliderSample(), FETCHED(QString, sample));
            QCOMPARE(form[0].sliderDivisions(), FETCHED(int, divisions));
        }
    }

    void stepperLimits()
    {
        Form form("[c|stepper(0,10)::5]");
        QVERIFY(form[0].readOnly());
        QCOMPARE(form[0].text(), QString("5"));
        // Six steps down from 5 would reach -1, so the sixth has to stop at the minimum 0.
        for (int i = 0; i < 6; ++i)
            form[0].stepNumber(false);
        QCOMPARE(form[0].text(), QString("0"));
        QVERIFY(!form[0].canDecrement());
        QVERIFY(form[0].canIncrement());
        // Twelve steps up from 0 pass the maximum by two and must stop at 10.
        for (int i = 0; i < 12; ++i)
            form[0].stepNumber(true);
        QCOMPARE(form[0].text(), QString("10"));
        QVERIFY(!form[0].canIncrement());
        // A stepper is read-only for typing, so its value changes through the step calls and the 3
        // is ignored.
        form[0].typeText("3");
        QCOMPARE(form[0].text(), QString("10"));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("report");
        // Both characters of the Windows line break go, and nothing is put in their place.
        QTest::newRow("single line joins") << "a [x] b" << "one\r\ntwo" << "onetwo" << "x=onetwo";
        QTest::newRow("text area keeps lines") << "[*x|textarea]" << "one\ntwo" << "one\ntwo" << "x=one\ntwo";
        // An empty clipboard keeps the old text and calls the paste failure instead of the change
        // callback.
        QTest::newRow("empty clipboard") << "a [x::kept] b" << "" << "kept" << "nothing to paste";
    }
    void paste()
    {
        Form form(FETCHED(QString, body));
        form[0].pasteText(FETCHED(QString, clipboard));
        QCOMPARE(form[0].text(), FETCHED(QString, text));
        QCOMPARE(form.reports, QStringList{ FETCHED(QString, report) });
    }

    void clearEmpties()
    {
        // Clearing counts as a change and is reported once, with an empty text.
        Form form("a [x] b", { "typed" });
        form[0].clearText();
        QCOMPARE(form[0].text(), QString());
        QCOMPARE(form.reports, QStringList{ "x=" });
    }

    void colourPicker_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("alpha");
        // The picker starts at the field's colour, at opaque red while it is empty.
        QTest::addColumn<QColor>("start");
        // The stored alpha 80 is ignored for hex, so the picker starts opaque.
        QTest::newRow("hex never") << "[c|color(hex)]" << "#80FF0000" << false << QColor::fromRgba(0xFFFF0000);
        QTest::newRow("rgba always") << "[c|color(rgba)]" << "" << true << QColor::fromRgba(0xFFF44336);
        // Without a format the stored colour decides: alpha is offered when it is partly
        // transparent, but not when it is opaque or missing.
        QTest::newRow("auto half transparent") << "[c|color]" << "#80FF0000" << true << QColor::fromRgba(0x80FF0000);
        QTest::newRow("auto opaque") << "[c|color]" << "#FF0000" << false << QColor::fromRgba(0xFFFF0000);
        QTest::newRow("auto empty") << "[c|color]" << "" << false << QColor::fromRgba(0xFFF44336);
    }
    void colourPicker()
    {
        Form form(FETCHED(QString, body), { FETCHED(QString, text) });
        QCOMPARE(form[0].colorPickerAllowsAlpha(), FETCHED(bool, alpha));
        // Compared as rgba() because QColor's own equality also looks at the colour spec.
        QCOMPARE(form[0].colorPickerStart().rgba(), FETCHED(QColor, start).rgba());
    }

    void dateTimePicking()
    {
        // 24:00 is no valid QTime, yet the field keeps it as stored, and the picker falls back to
        // the date 2000-01-01. The leap day checks that a full date and time reach the picker
        // unchanged.
        Form form("[d|date] [t|time] [dt|datetime]", { "", "24:00", "2024-02-29 23:59" });
        QCOMPARE(form[1].text(), QString("24:00"));
        QCOMPARE(form[1].pickerStart().date(), QDate(2000, 1, 1));
        QCOMPARE(form[2].pickerStart(), QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
        // A date field drops the time 05:06.
        form[0].pickDateTime(QDate(1900, 1, 1), 5, 6);
        QCOMPARE(form[0].text(), QString("1900-01-01"));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("label");
        QTest::newRow("name") << "[Topic]" << "Topic";
        QTest::newRow("optional") << "[?Notes]" << "Notes (optional)";
        // With no name to put in front, the word stands alone and without brackets.
        QTest::newRow("optional without name") << "[?!date]" << "Optional";
    }
    void labels()
    {
        Form form(FETCHED(QString, body));
        QCOMPARE(form[0].label(), FETCHED(QString, label));
    }

    void previewIgnoresChanges()
    {
        const TemplateSegments segments = parser::parseTemplateSegments("[x|dropdown:a|b] [y]");
        const TemplateFields fields = parser::collectTemplateFields(segments);
        // true makes the item a preview: it shows the field's first option or empty text, and
        // changes made through it are dropped.
        TemplateFieldItem dropdown(fields.at(0), true);
        TemplateFieldItem text(fields.at(1), true);
        dropdown.chooseDropdown("b");
        text.typeText("x");
        QVERIFY(text.readOnly());
        QCOMPARE(dropdown.text(), QString("a"));
        QCOMPARE(text.text(), QString());
    }

    // Pieces are written in a short notation: P(...) is a paragraph with its runs split by |,
    // R(...;#n) a row with its label runs and field n, B#n a block field, Gn a gap of n lines. #n
    // counts fields from 0.
    void formLayout_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("dropdown inside a sentence") << "Write [T|dropdown:a|b] now." << "P(Write |#0| now.)";
        QTest::newRow("labelled cycler row") << "Tone: [>Tone|cycler:a|b]" << "R(Tone: ;#0)";
        // Three line breaks between One and Two make two blank lines, hence G2. The single break
        // after the row adds no gap, since a row ends its line anyway.
        QTest::newRow("two blank lines") << "Tone: [>T|cycler:a]\nOne\n\n\nTwo" << "R(Tone: ;#0) P(One) G2 P(Two)";
        QTest::newRow("row without text") << "[>T|cycler:a]" << "R(;#0)";
        // The breaks around a block field vanish too, as the block is a piece of its own.
        QTest::newRow("block field in the column") << "[>T|cycler:a]\n[*N|textarea]\nEnd" << "R(;#0) B#1 P(End)";
        // With neither a row nor a block field the body stays one paragraph and keeps its blank
        // line as text.
        QTest::newRow("flowing keeps breaks") << "a\n\n[x]" << "P(a\n\n|#0)";
    }
    void formLayout()
    {
        const TemplateSegments segments = parser::parseTemplateSegments(FETCHED(QString, body));
        QStringList out;
        for (const FormPiece &piece : buildFormPieces(segments)) {
            QStringList runs;
            // A negative field index marks a run of plain text.
            for (const FormRun &run : piece.runs)
                runs << (run.field >= 0 ? QStringLiteral("#%1").arg(run.field) : run.text);
            switch (piece.type) {
            case FormPiece::Type::Paragraph:
                out << "P(" + runs.join('|') + ")";
                break;
            case FormPiece::Type::Row:
                out << "R(" + runs.join('|') + QStringLiteral(";#%1)").arg(piece.field);
                break;
            case FormPiece::Type::Block:
                out << QStringLiteral("B#%1").arg(piece.field);
                break;
            case FormPiece::Type::Gap:
                out << QStringLiteral("G%1").arg(piece.lines);
                break;
            }
        }
        // Joined into one string, so a failure shows the whole layout and not just the first piece
        // that differs.
        QCOMPARE(out.join(' '), FETCHED(QString, pieces));
    }
};

// No window is opened, and QColor works without a GUI application, so a core application is
// enough. The moc include below is needed because the Q_OBJECT class sits in a .cpp file.
QTEST_GUILESS_MAIN(TestTemplateFieldItems)
#include "tst_templatefielditems.moc"
