import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One card of a welcome page: an icon, a title and a text.
Item {
    id: root

    property int icon: 0
    property string title
    property string text

    Rectangle {
        id: card
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 12
        anchors.rightMargin: 6
        anchors.bottomMargin: 36
        radius: 28
        color: Theme.surfaceContainerLow
        border.width: 1
        border.color: Theme.withAlpha(Theme.primary, 0.25)

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.topMargin: 24
            anchors.rightMargin: 24
            anchors.bottomMargin: 20
            spacing: 0

            Rectangle {
                implicitWidth: 28 + 28
                implicitHeight: 28 + 28
                radius: 20
                color: Theme.primaryContainer
                IconLabel {
                    anchors.centerIn: parent
                    code: root.icon
                    size: 28
                    color: Theme.onPrimaryContainer
                }
            }
            Item { Layout.fillHeight: true }
            Label {
                Layout.fillWidth: true
                text: root.title
                font.weight: Font.Bold
                font.pixelSize: 20
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: root.text
                lineHeight: 1.45
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
        }
    }
}
