import QtQuick
import QtQuick.Controls
import Brindlewick

// One entry of the category filter: all prompts, a category or the trash,
// with its icon and its name followed by its count.
Row {
    id: root

    property var entry: ({})
    property bool countVisible: true
    property real nameWidth: 200
    property string nameObjectName

    // The width of the name and count without an ellipsis.
    readonly property real labelWidth: label.implicitWidth
    readonly property string kind: root.entry.kind !== undefined ? root.entry.kind : "all"
    readonly property string name: root.kind === "all" ? Texts.library.allPrompts
                                   : root.kind === "trash" ? Texts.trash.trashTitle : root.entry.name

    spacing: 8

    Item {
        width: 24
        height: 24
        anchors.verticalCenter: parent.verticalCenter
        IconLabel {
            anchors.centerIn: parent
            visible: root.kind !== "category"
            code: root.kind === "trash" ? Icons.trash : Icons.allPrompts
            color: Theme.onSurfaceVariant
        }
        CategoryIcon {
            anchors.centerIn: parent
            visible: root.kind === "category"
            iconCode: root.entry.icon !== undefined ? root.entry.icon : 0
            rgb: root.entry.color !== undefined ? root.entry.color : 0
        }
    }
    RaisedCountLabel {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.nameWidth)
        text: root.name
        nameObjectName: root.nameObjectName
        count: root.entry.count !== undefined ? root.entry.count : 0
        countVisible: root.countVisible
        fontSize: 16
        fadeDuration: 500
    }
}
