import QtQuick
import QtQuick.Controls
import Brindlewick

// A count with its noun in a rounded chip ("6/12 categories").
Rectangle {
    id: root

    property string value
    property string noun

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 32
    radius: 16
    color: Theme.withAlpha(Theme.primary, 0.1)
    border.width: 1
    border.color: Theme.withAlpha(Theme.primary, 0.3)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Label {
            objectName: "sampleChipValue"
            text: root.value
            font.pixelSize: 14
            font.weight: Font.Bold
            color: Theme.primary
        }
        Label {
            text: root.noun
            font.pixelSize: 14
            color: Theme.onSurfaceVariant
        }
    }
}
