import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One settings row: a leading icon, a title, an optional subtitle and a
// trailing control; a press anywhere on the row runs its action.
ItemDelegate {
    id: root

    property int iconCode: 0
    property bool mdiIcon: false
    property bool mirrorIcon: false
    property string title
    property string subtitle
    property color tint: Theme.onSurface
    property real minimumHeight: 0
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    implicitHeight: Math.max(root.minimumHeight, row.implicitHeight + 16)
    leftPadding: 16
    rightPadding: 16
    Accessible.name: root.title

    contentItem: RowLayout {
        id: row
        spacing: 16

        IconLabel {
            Layout.preferredWidth: 28
            code: root.iconCode
            mdi: root.mdiIcon
            color: root.tint === Theme.onSurface ? Theme.onSurfaceVariant : root.tint
            transform: Scale {
                origin.x: 14
                xScale: root.mirrorIcon && Texts.rightToLeft ? -1 : 1
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: root.title
                color: root.tint
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                color: Theme.onSurfaceVariant
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: trailingSlot
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
