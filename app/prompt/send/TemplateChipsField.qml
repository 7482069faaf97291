import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Chips over the field's options: one choice (select) or several
// (multi-select, joined in option order).
Item {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640
    readonly property bool multiple: root.field && root.field.control === "multiselect"
    readonly property bool full: root.field && root.field.fullWidth

    objectName: "chips_" + (root.field ? root.field.name : "")
    implicitWidth: root.full ? 200 : Math.min(root.windowWidth, chipsWidth())
    implicitHeight: (root.full ? column.implicitHeight : flow.implicitHeight) + 12
    activeFocusOnTab: true

    function chipsWidth() {
        let sum = 0
        for (let i = 0; i < flow.children.length; ++i)
            sum += flow.children[i].implicitWidth + 4
        return Math.max(0, sum - 4)
    }
    function isSelected(option) {
        if (!root.field)
            return false
        return root.multiple ? root.field.selectedOptions.indexOf(option) >= 0 : root.field.text === option
    }
    function tap(option) {
        root.forceActiveFocus()
        if (root.multiple)
            root.field.toggleOption(option, !root.isSelected(option))
        else
            root.field.chooseOption(option)
    }

    component Chip: AbstractButton {
        id: chip
        property string option
        readonly property bool selected: root.isSelected(chip.option)
        objectName: "chip_" + chip.option
        enabled: !root.field.preview
        implicitWidth: chipLabel.implicitWidth + 24
        implicitHeight: 32
        background: Rectangle {
            radius: 16
            color: chip.selected ? (Theme.dark ? Theme.primaryContainer : Theme.primary)
                                 : Theme.withAlpha(Theme.onSurface, chip.hovered ? 0.10 : 0.06)
        }
        contentItem: Label {
            id: chipLabel
            text: chip.option
            font.family: root.textFont.family
            font.pixelSize: root.textFont.pixelSize
            font.weight: chip.selected ? Font.Normal : Font.Medium
            color: chip.selected ? (Theme.dark ? Theme.onPrimaryContainer : Theme.onPrimary) : Theme.mutedSchemeColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        onClicked: root.tap(chip.option)
    }

    Flow {
        id: flow
        visible: !root.full
        y: 6
        width: root.width
        spacing: 4
        layoutDirection: Texts.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
        Repeater {
            model: root.full ? [] : root.field.options
            Chip {
                required property string modelData
                option: modelData
            }
        }
    }
    ColumnLayout {
        id: column
        visible: root.full
        y: 6
        width: root.width
        spacing: 0
        Repeater {
            model: root.full ? root.field.options : []
            Chip {
                required property string modelData
                option: modelData
                Layout.fillWidth: true
            }
        }
    }
    ToolTip.visible: hover.hovered && root.field && root.field.label !== ""
    ToolTip.text: root.field ? root.field.label : ""
    HoverHandler { id: hover }
}
