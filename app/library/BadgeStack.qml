import QtQuick
import Brindlewick

// A child centred over an optional 48 by 48 disc that takes no presses.
Item {
    id: root

    property bool showDisc: false
    property color discColor: Theme.secondaryContainer
    default property alias content: holder.data

    implicitWidth: 48
    implicitHeight: 48

    Rectangle {
        anchors.centerIn: parent
        width: 48
        height: 48
        radius: 24
        color: root.discColor
        visible: root.showDisc
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
