import QtQuick
import QtQuick.Controls
import Brindlewick

// The category colours as circles in rows of 44-wide cells; the chosen one
// carries a check mark. Reports the tapped colour (24-bit RGB).
FocusScope {
    id: root

    property var colors: []
    property real value: 0

    signal picked(real rgb)

    objectName: "ColorPicker"
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        width: root.width

        Repeater {
            model: root.colors
            AbstractButton {
                id: swatch
                required property var modelData
                required property int index
                readonly property bool selected: swatch.modelData === root.value
                objectName: "colorSwatch" + index
                width: 44
                height: 44
                focusPolicy: Qt.NoFocus
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: 17
                    color: Theme.colorFromRgb(swatch.modelData)
                    border.width: swatch.hovered ? 2 : 0
                    border.color: Theme.withAlpha(Theme.onSurface, 0.4)
                }
                contentItem: IconLabel {
                    visible: swatch.selected
                    code: Icons.check
                    size: 22
                    color: Theme.colorFromRgb(swatch.modelData).hslLightness > 0.6 ? "black" : "white"
                }
                onClicked: {
                    root.forceActiveFocus()
                    root.picked(swatch.modelData)
                }
            }
        }
    }
}
