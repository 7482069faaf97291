import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Picks a colour for a colour field: a palette, the hex value and, when the
// field keeps it, the opacity. Closes with the colour, or without one.
DialogCard {
    id: root

    property color start: "#F44336"
    property bool withAlpha: false
    property color current: root.start.valid ? root.start : "#F44336"
    readonly property var palette: ["#F44336", "#E91E63", "#9C27B0", "#673AB7", "#3F51B5", "#2196F3", "#03A9F4",
        "#00BCD4", "#009688", "#4CAF50", "#8BC34A", "#CDDC39", "#FFEB3B", "#FFC107", "#FF9800", "#FF5722",
        "#795548", "#9E9E9E", "#607D8B", "#000000", "#FFFFFF"]

    objectName: "templateColorDialog"
    title: Texts.colorPicker.chooseColor

    function withOpacity(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    GridLayout {
        Layout.fillWidth: true
        columns: 7
        rowSpacing: 6
        columnSpacing: 6
        Repeater {
            model: root.palette
            Rectangle {
                required property string modelData
                required property int index
                objectName: "swatch_" + index
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 18
                color: modelData
                border.width: Qt.colorEqual(root.withOpacity(root.current, 1), modelData) ? 3 : 1
                border.color: Qt.colorEqual(root.withOpacity(root.current, 1), modelData) ? Theme.primary : Theme.outlineVariant
                TapHandler { onTapped: root.current = root.withOpacity(parent.color, root.current.a) }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 8
            color: root.current
            border.color: Theme.outline
        }
        TextField {
            objectName: "colorHex"
            Layout.fillWidth: true
            text: root.current.toString().toUpperCase()
            onEditingFinished: {
                const c = Qt.color(text)
                if (c.valid)
                    root.current = c
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        visible: root.withAlpha
        Label { text: "α" }
        Slider {
            objectName: "colorAlpha"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: root.current.a
            onMoved: root.current = root.withOpacity(root.current, value)
        }
    }

    footer: DialogButtonBox {
        Button {
            text: Texts.common.cancel
            flat: true
            onClicked: root.closeWith(undefined)
        }
        Button {
            objectName: "colorOk"
            text: Texts.common.ok
            highlighted: true
            onClicked: root.closeWith(root.withAlpha ? root.current : root.withOpacity(root.current, 1))
        }
    }
}
