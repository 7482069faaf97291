/*
 * Builds the insert menu's entries from the current translations. The label, the field name and
 * the option words are looked up on each call, while the tails are literals here, so a language
 * change shows once the list is asked for again. A small lambda puts each snippet together, and
 * its name also becomes the text that insertSnippetAt selects later.
 */
#include "insertfielditem.h"

#include "i18n/translationregistry.h"
#include "shell/appicons.h"

QList<InsertFieldItem> insertMenuSnippets()
{
    // A reference is enough, as the texts are read only while the list is being built.
    const Translations &t = currentTranslations();
    const auto &kinds = t.editor().controlTypes();
    const auto &examples = t.editor().examples();
    const QString topic = examples.exampleTopic();
    const QString choice = examples.exampleChoice();
    const QString condition = examples.exampleCondition();
    const QString amount = examples.exampleAmount();
    // The option words go in as one piece joined by a bar: with options A and B and the name Tone,
    // the dropdown entry becomes [Tone|dropdown:A|B].
    const QString options = examples.exampleOption1() + u'|' + examples.exampleOption2();

    // The name goes in twice, right behind the opening bracket and as selectionText, so the two
    // cannot differ. The name Topic with the tail "|textarea(10, 20)]" gives [Topic|textarea(10,
    // 20)], where Topic is found at position 1.
    const auto item = [](QString label, const QString &name, const QString &tail, int icon, bool mdi) {
        return InsertFieldItem{std::move(label), u'[' + name + tail, icon, mdi, name};
    };
    // The flag at the end of an entry must fit the font its icon comes from: true goes with the
    // kMdi constants, false with the others.
    return {
        item(kinds.controlTypeText(), topic, QStringLiteral("]"), AppIcons::kMdiFieldText, true),
        item(kinds.controlTypeTextarea(), topic, QStringLiteral("|textarea(10, 20)]"), AppIcons::kMdiFieldTextarea, true),
        item(kinds.controlTypeDropdown(), choice, QStringLiteral("|dropdown:") + options + u']', AppIcons::kFieldDropdown, false),
        item(kinds.controlTypeRadio(), choice, QStringLiteral("|radio:") + options + u']', AppIcons::kFieldRadio, false),
        item(kinds.controlTypeSelect(), choice, QStringLiteral("|select:") + options + u']', AppIcons::kFieldSelect, false),
        item(kinds.controlTypeMultiselect(), choice, QStringLiteral("|multiselect:") + options + u']', AppIcons::kMdiFieldMultiselect,
             true),
        item(kinds.controlTypeCycler(), choice, QStringLiteral("|cycler:") + options + u']', AppIcons::kFieldCycler, false),
        item(kinds.controlTypeCheckbox(), condition, QStringLiteral("|checkbox::true]"), AppIcons::kFieldCheckbox, false),
        item(kinds.controlTypeSwitch(), condition, QStringLiteral("|switch::true]"), AppIcons::kFieldSwitch, false),
        item(kinds.controlTypeToggle(), condition, QStringLiteral("|toggle::false]"), AppIcons::kFieldToggle, false),
        item(kinds.controlTypeNumber(), amount, QStringLiteral("|number(0, 100)]"), AppIcons::kFieldNumber, false),
        item(kinds.controlTypeStepper(), amount, QStringLiteral("|stepper(0, 10)::5]"), AppIcons::kFieldStepper, false),
        item(kinds.controlTypeSlider(), amount, QStringLiteral("|slider(0, 100, 5)::50]"), AppIcons::kMdiFieldSlider, true),
        item(kinds.controlTypeColor(), examples.examplePrimaryColor(), QStringLiteral("|color::#ff0000]"), AppIcons::kFieldColor,
             false),
        item(kinds.controlTypeDate(), examples.exampleEventDate(), QStringLiteral("|date]"), AppIcons::kFieldDate, false),
        item(kinds.controlTypeTime(), examples.exampleStartTime(), QStringLiteral("|time]"), AppIcons::kFieldTime, false),
        item(kinds.controlTypeDatetime(), examples.exampleEventStart(), QStringLiteral("|datetime]"), AppIcons::kFieldDateTime,
             false),
    };
}
