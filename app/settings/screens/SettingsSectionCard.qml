import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A titled card of settings rows: outlined in the accent colour, the rows
// one under another.
Rectangle {
    id: root

    property string title
    default property alias rows: column.data

    implicitHeight: column.implicitHeight + (root.title.length > 0 ? 32 : 16)
    radius: 16
    color: Theme.background
    border.width: 1
    border.color: Theme.withAlpha(Theme.primary, Theme.dark ? 0.3 : 0.4)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: root.title.length > 0 ? 16 : 8
        spacing: 0

        Label {
            // A section that brings its own title leaves it empty.
            visible: root.title.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 10
            text: root.title
            font.pixelSize: 16
            font.weight: Font.Medium
            color: Theme.primary
        }
    }
}
