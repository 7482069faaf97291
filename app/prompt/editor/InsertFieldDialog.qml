import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The insert menu: one row per kind of input field with its icon, name and
// placeholder; a tap closes the sheet with that entry, a press outside
// without one.
SheetPanel {
    id: root

    property var items: []
    readonly property real maxListHeight: Math.min(0.7 * (parent ? parent.height : 600), 390)
    readonly property real rowHeight: 64
    readonly property real listEndSpace: 16

    objectName: "insertFieldDialog"
    sheetTitle: Texts.editor.inputControls
    innerLeft: 0
    innerRight: 0
    innerBottom: 0

    ListView {
        id: list
        objectName: "insertFieldList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(root.items.length * root.rowHeight + root.listEndSpace, root.maxListHeight)
        Layout.topMargin: 8
        clip: true
        model: root.items
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        footer: Item { height: root.listEndSpace }

        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "insertFieldItem" + index
            width: ListView.view.width
            height: root.rowHeight
            leftPadding: 20
            rightPadding: 20
            topPadding: 6
            bottomPadding: 6
            contentItem: RowLayout {
                spacing: 16
                IconLabel {
                    Layout.preferredWidth: 24
                    code: row.modelData.icon
                    mdi: row.modelData.mdi
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.label
                        font.pixelSize: 15
                        elide: Text.ElideRight
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.snippet
                        font.pixelSize: 13
                        color: Theme.onSurfaceVariant
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
            onClicked: root.closeWith(row.modelData)
        }
    }
}
