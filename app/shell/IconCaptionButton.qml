import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A square filled icon button with a caption below (the send bar's tiles).
Item {
    id: root

    property int icon: 0
    property bool mdi: false
    property string caption

    signal activated()

    implicitWidth: 72
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RoundButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            radius: 16
            highlighted: true
            contentItem: IconLabel {
                code: root.icon
                mdi: root.mdi
                color: Theme.onPrimary
            }
            onClicked: root.activated()
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 2
            Layout.rightMargin: 2
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            text: root.caption
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.pixelSize: 12
        }
    }
    MouseArea {
        anchors.fill: parent
        z: -1
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
