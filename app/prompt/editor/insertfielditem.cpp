#include "insertfielditem.h"

#include "i18n/translationregistry.h"

namespace {

// Icons that the toolkit knows by its own "Material Icons" numbers, mapped by
// role to the same icon of Google's Material Icons font that the app ships.
constexpr int kIconDropdown = 0xE5C6; // arrow_drop_down_circle
constexpr int kIconRadio = 0xE837;    // radio_button_checked
constexpr int kIconSelect = 0xE896;   // list
constexpr int kIconCycler = 0xE040;   // repeat
constexpr int kIconCheckbox = 0xE834; // check_box
constexpr int kIconSwitch = 0xE9F6;   // toggle_on
constexpr int kIconToggle = 0xE9F5;   // toggle_off
constexpr int kIconNumber = 0xF045;   // pin
constexpr int kIconStepper = 0xE3CD;  // exposure_plus_1
constexpr int kIconColor = 0xE40A;    // palette
constexpr int kIconDate = 0xE8DF;     // today
constexpr int kIconTime = 0xE192;     // access_time
constexpr int kIconDateTime = 0xE878; // event
// Material Design Icons 7.
constexpr int kMdiText = 0xF060E;
constexpr int kMdiTextarea = 0xF1095;
constexpr int kMdiMultiselect = 0xF012D;
constexpr int kMdiSlider = 0xF1542;

} // namespace

QList<InsertFieldItem> insertMenuSnippets()
{
    const Translations &t = currentTranslations();
    const auto &kinds = t.editor().controlTypes();
    const auto &examples = t.editor().examples();
    const QString topic = examples.exampleTopic();
    const QString choice = examples.exampleChoice();
    const QString condition = examples.exampleCondition();
    const QString amount = examples.exampleAmount();
    const QString options = examples.exampleOption1() + u'|' + examples.exampleOption2();

    const auto item = [](QString label, const QString &name, const QString &tail, int icon, bool mdi) {
        return InsertFieldItem{std::move(label), u'[' + name + tail, icon, mdi, name};
    };
    return {
        item(kinds.controlTypeText(), topic, QStringLiteral("]"), kMdiText, true),
        item(kinds.controlTypeTextarea(), topic, QStringLiteral("|textarea(10, 20)]"), kMdiTextarea, true),
        item(kinds.controlTypeDropdown(), choice, QStringLiteral("|dropdown:") + options + u']', kIconDropdown, false),
        item(kinds.controlTypeRadio(), choice, QStringLiteral("|radio:") + options + u']', kIconRadio, false),
        item(kinds.controlTypeSelect(), choice, QStringLiteral("|select:") + options + u']', kIconSelect, false),
        item(kinds.controlTypeMultiselect(), choice, QStringLiteral("|multiselect:") + options + u']', kMdiMultiselect,
             true),
        item(kinds.controlTypeCycler(), choice, QStringLiteral("|cycler:") + options + u']', kIconCycler, false),
        item(kinds.controlTypeCheckbox(), condition, QStringLiteral("|checkbox::true]"), kIconCheckbox, false),
        item(kinds.controlTypeSwitch(), condition, QStringLiteral("|switch::true]"), kIconSwitch, false),
        item(kinds.controlTypeToggle(), condition, QStringLiteral("|toggle::false]"), kIconToggle, false),
        item(kinds.controlTypeNumber(), amount, QStringLiteral("|number(0, 100)]"), kIconNumber, false),
        item(kinds.controlTypeStepper(), amount, QStringLiteral("|stepper(0, 10)::5]"), kIconStepper, false),
        item(kinds.controlTypeSlider(), amount, QStringLiteral("|slider(0, 100, 5)::50]"), kMdiSlider, true),
        item(kinds.controlTypeColor(), examples.examplePrimaryColor(), QStringLiteral("|color::#ff0000]"), kIconColor,
             false),
        item(kinds.controlTypeDate(), examples.exampleEventDate(), QStringLiteral("|date]"), kIconDate, false),
        item(kinds.controlTypeTime(), examples.exampleStartTime(), QStringLiteral("|time]"), kIconTime, false),
        item(kinds.controlTypeDatetime(), examples.exampleEventStart(), QStringLiteral("|datetime]"), kIconDateTime,
             false),
    };
}
