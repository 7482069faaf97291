import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A radio group over the field's options: one outlined tile per option.
FocusScope {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640
    readonly property bool full: root.field && root.field.fullWidth

    objectName: "radio_" + (root.field ? root.field.name : "")
    implicitWidth: root.full ? 200 : Math.min(root.windowWidth, tilesWidth())
    implicitHeight: (root.full ? column.implicitHeight : flow.implicitHeight) + 16
    activeFocusOnTab: true

    function tilesWidth() {
        let sum = 0
        for (let i = 0; i < flow.children.length; ++i)
            sum += flow.children[i].implicitWidth + 4
        return Math.max(0, sum - 4)
    }

    component Tile: AbstractButton {
        id: tile
        property string option
        readonly property bool chosen: root.field.text === tile.option
        objectName: "radio_" + tile.option
        enabled: !root.field.preview
        implicitWidth: mark.implicitWidth + tileLabel.implicitWidth + 16
        implicitHeight: Math.max(mark.implicitHeight, tileLabel.implicitHeight) + 8
        onClicked: {
            root.forceActiveFocus()
            root.field.chooseOption(tile.option)
        }
        background: FieldFrame {
            error: root.field.missing
            focused: root.activeFocus && tile.chosen
        }
        contentItem: RowLayout {
            spacing: 0
            RadioButton {
                id: mark
                padding: 0
                checked: tile.chosen
                onClicked: tile.clicked()
                Layout.leftMargin: 4
            }
            Label {
                id: tileLabel
                Layout.fillWidth: root.full
                Layout.rightMargin: 12
                text: tile.option
                font.family: root.textFont.family
                font.pixelSize: root.textFont.pixelSize
                font.weight: tile.chosen ? Font.Normal : Font.Medium
                color: tile.chosen ? Theme.onSurface : Theme.mutedSchemeColor
            }
        }
    }

    Flow {
        id: flow
        visible: !root.full
        y: 8
        width: root.width
        spacing: 4
        layoutDirection: Texts.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
        Repeater {
            model: root.full ? [] : root.field.options
            Tile {
                required property string modelData
                option: modelData
            }
        }
    }
    ColumnLayout {
        id: column
        visible: root.full
        y: 8
        width: root.width
        spacing: 4
        Repeater {
            model: root.full ? root.field.options : []
            Tile {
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
