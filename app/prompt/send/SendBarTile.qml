import QtQuick
import QtQuick.Controls
import Brindlewick

// One tile of the send bar: a filled circular button with its label of up
// to two lines below.
AbstractButton {
    id: root

    property string label
    property int iconCode: 0
    property bool mdi: false
    property string badge
    property color badgeColor: Theme.primary

    implicitWidth: 72
    implicitHeight: content.implicitHeight
    hoverEnabled: true
    Accessible.name: root.label

    contentItem: Column {
        id: content
        spacing: 4
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            radius: 24
            color: root.down ? Theme.withAlpha(Theme.primary, 0.3)
                             : root.hovered ? Theme.withAlpha(Theme.primary, 0.2) : Theme.secondaryContainer
            ServiceBadge {
                anchors.centerIn: parent
                visible: root.badge !== ""
                initial: root.badge
                tint: root.badgeColor
            }
            IconLabel {
                anchors.centerIn: parent
                visible: root.badge === ""
                code: root.iconCode
                mdi: root.mdi
                color: Theme.onSecondaryContainer
            }
        }
        Label {
            width: root.width
            text: root.label
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
        }
    }
}
