import QtQuick
import QtQuick.Controls
import Brindlewick

// The category icons in rows of 44-wide cells, drawn in the category's
// colour; the chosen one is framed. Reports the tapped icon's code point.
FocusScope {
    id: root

    property var codes: []
    property real value: 0
    property real categoryColor: 0

    signal picked(real code)

    objectName: "IconPicker"
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        width: root.width

        Repeater {
            model: root.codes
            AbstractButton {
                id: cell
                required property var modelData
                required property int index
                readonly property bool selected: cell.modelData === root.value
                objectName: "iconCell" + index
                width: 44
                height: 44
                focusPolicy: Qt.NoFocus
                background: Rectangle {
                    radius: 10
                    color: cell.selected ? Theme.withAlpha(Theme.primary, 0.14)
                                         : cell.hovered ? Theme.withAlpha(Theme.onSurface, 0.06) : "transparent"
                    border.width: cell.selected ? 2 : 0
                    border.color: Theme.primary
                }
                contentItem: IconLabel {
                    code: cell.modelData
                    mdi: true
                    size: 26
                    color: Theme.colorFromRgb(root.categoryColor)
                }
                onClicked: {
                    root.forceActiveFocus()
                    root.picked(cell.modelData)
                }
            }
        }
    }
}
