import QtQuick
import QtQuick.Controls
import Brindlewick

// A square icon button with its caption below (the send bar's tiles): a
// filled 56 by 56 button in the primary button's colours and, under it, the
// caption in at most two lines. A press anywhere on it calls its action.
AbstractButton {
    id: root

    property int iconCode: 0
    // The icon's font: Material Icons unless another is given (MDI, the services' font).
    property string iconFamily: Icons.materialFamily
    property real iconSize: 24
    property string caption
    property real captionPixelSize: 12

    implicitWidth: 72
    implicitHeight: column.implicitHeight
    hoverEnabled: true
    Accessible.name: root.caption

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Column {
        id: column
        Rectangle {
            objectName: "iconSquare"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: Theme.primary
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.onPrimary
                opacity: root.down ? 0.16 : root.hovered ? 0.08 : 0
            }
            Text {
                objectName: "iconGlyph"
                anchors.centerIn: parent
                // Icons and logos keep their drawing in right-to-left text.
                LayoutMirroring.enabled: false
                text: root.iconCode > 0 ? String.fromCodePoint(root.iconCode) : ""
                color: Theme.onPrimary
                font.family: root.iconFamily
                font.pixelSize: root.iconSize
            }
        }
        Label {
            objectName: "caption"
            width: root.width
            topPadding: 2
            bottomPadding: 4
            leftPadding: 4
            rightPadding: 4
            text: root.caption
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: root.captionPixelSize
        }
    }
}
