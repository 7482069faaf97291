import QtQuick
import QtQuick.Controls
import Brindlewick

// A name followed by a count set as a raised small number (60 % of the text
// size, lifted by 20 % of it and moved 2 towards the end), on at most
// maximumLineCount lines with an ellipsis. The count cross-fades when it changes.
Item {
    id: root

    property string text
    property int count: 0
    property bool countVisible: true
    property real fontSize: 14
    property int fontWeight: Font.Normal
    property color color: Theme.onSurface
    property color countColor: Theme.mutedSchemeColor
    property int maximumLineCount: 1
    property int fadeDuration: 375
    property string nameObjectName

    implicitWidth: name.implicitWidth + countLabel.implicitWidth + 2
    implicitHeight: name.implicitHeight

    Label {
        id: name
        objectName: root.nameObjectName
        width: Math.min(implicitWidth, root.width - countLabel.implicitWidth - 2)
        // At the start of the line, the count after it: both mirror for a right-to-left language.
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font.pixelSize: root.fontSize
        font.weight: root.fontWeight
        color: root.color
        elide: Text.ElideRight
        wrapMode: root.maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
        maximumLineCount: root.maximumLineCount
    }
    Label {
        id: countLabel
        objectName: "raisedCount"
        anchors.left: name.right
        anchors.leftMargin: 2
        y: name.y + (name.lineCount > 1 ? name.height - name.implicitHeight / name.lineCount : 0) - root.fontSize * 0.2
        text: String(root.count)
        font.pixelSize: root.fontSize * 0.6
        color: root.countColor
        opacity: root.countVisible ? 1 : 0
        Behavior on text {
            SequentialAnimation {
                NumberAnimation { target: countLabel; property: "opacity"; to: 0; duration: root.fadeDuration / 2 }
                PropertyAction {}
                NumberAnimation { target: countLabel; property: "opacity"; to: root.countVisible ? 1 : 0; duration: root.fadeDuration / 2 }
            }
        }
    }
}
