import QtQuick
import Brindlewick

// One field's control, chosen by the field's kind. Inline controls size
// themselves to their content; block controls take the whole row.
Item {
    id: root

    property TemplateFieldItem field
    property PromptSendModel sendModel
    property font textFont
    // Which run of the enclosing paragraph this control shows.
    property int paragraphSlot: -1
    readonly property bool fullWidth: root.field ? root.field.fullWidth : false
    readonly property real padding: root.fullWidth ? 8 : 2
    readonly property real windowWidth: root.Window.width > 0 ? root.Window.width : 640

    objectName: root.field ? "field_" + root.field.name : "field"
    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: (loader.item ? loader.item.implicitHeight : 0) + 2 * root.padding

    Loader {
        id: loader
        y: root.padding
        width: root.width
        height: root.height - 2 * root.padding
        source: !root.field ? "" : ({
            dropdown: "TemplateDropdownField.qml",
            multiselect: "TemplateChipsField.qml",
            select: "TemplateChipsField.qml",
            radio: "TemplateRadioField.qml",
            cycler: "TemplateCyclerField.qml",
            checkbox: "TemplateCheckField.qml",
            "switch": "TemplateCheckField.qml",
            toggle: "TemplateCheckField.qml",
            slider: "TemplateSliderField.qml",
            color: "TemplateColorField.qml",
            datetime: "TemplateDateTimeField.qml",
            input: "TemplateInputField.qml"
        })[root.field.control]
        onLoaded: {
            item.field = Qt.binding(() => root.field)
            item.textFont = Qt.binding(() => root.textFont)
            item.windowWidth = Qt.binding(() => root.windowWidth)
            if (item.hasOwnProperty("sendModel"))
                item.sendModel = Qt.binding(() => root.sendModel)
        }
    }
}
