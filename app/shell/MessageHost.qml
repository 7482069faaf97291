import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brindlewick

// The app-level message bar: shows what MessageBars holds, floating above
// the bottom edge in the centred column of at most 640.
Item {
    id: root

    readonly property var margins: MessageBars.barMargins(root.width)

    Rectangle {
        id: bar
        objectName: "messageBar"
        visible: MessageBars.shown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.margins.left
        anchors.rightMargin: root.margins.right
        anchors.bottomMargin: MessageBars.barBottom
        height: row.implicitHeight + (MessageBars.compact ? 16 : 28)
        radius: 8
        color: MessageBars.isError ? Theme.errorContainer : Theme.inverseSurface

        RowLayout {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 10

            IconLabel {
                visible: !MessageBars.inProgress
                code: MessageBars.icon
                size: 20
                color: label.color
            }
            // Work under way: a ring in the action's colour takes the icon's place.
            BusyIndicator {
                objectName: "messageBarBusy"
                visible: MessageBars.inProgress
                running: MessageBars.inProgress && MessageBars.shown
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                padding: 0
                // The bar is the inverse surface: the ring takes the other theme's shade.
                Material.theme: Theme.dark ? Material.Light : Material.Dark
                Material.accent: Theme.inversePrimary
            }
            Label {
                id: label
                objectName: "messageBarText"
                Layout.fillWidth: true
                text: MessageBars.text
                wrapMode: Text.Wrap
                color: MessageBars.isError ? Theme.onErrorContainer : Theme.onInverseSurface
            }
            Button {
                id: action
                objectName: "messageBarAction"
                visible: MessageBars.actionLabel.length > 0
                text: MessageBars.actionLabel
                flat: true
                font: Theme.controlFont
                onClicked: MessageBars.triggerAction()
                // On the inverse surface the action takes the inverse
                // primary colour, as the bar's label takes its inverse.
                contentItem: Label {
                    text: action.text
                    font: action.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: MessageBars.isError ? Theme.onErrorContainer : Theme.inversePrimary
                }
            }
        }
    }
}
