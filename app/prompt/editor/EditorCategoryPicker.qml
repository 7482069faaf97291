import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The prompt editor's category picker: the chosen category's icon in its
// colour, named by its tooltip; the menu lists the live categories with
// icon and name. Reports the chosen position.
ToolButton {
    id: root

    property var categories: []
    property int currentIndex: -1
    readonly property var current: root.currentIndex >= 0 && root.currentIndex < root.categories.length
                                   ? root.categories[root.currentIndex] : null

    signal chosen(int index)

    objectName: "promptCategoryPicker"
    implicitWidth: 48
    implicitHeight: 48
    contentItem: EditorCategoryIcon {
        code: root.current ? root.current.icon : Icons.defaultCategory
        rgb: root.current ? root.current.color : -1
        size: 32
    }
    ToolTip.visible: hovered
    ToolTip.text: root.current ? root.current.name : Texts.library.categories
    onClicked: menu.open()

    Menu {
        id: menu
        objectName: "promptCategoryMenu"
        y: root.height
        // Wide enough for the longest name, no wider than the screen allows.
        width: Math.min(Math.max(160, widest.width + 24 + 8 + 64),
                        (root.Window.window ? root.Window.window.width : 640) - 48)

        Repeater {
            model: root.categories
            MenuItem {
                id: item
                required property var modelData
                required property int index
                objectName: "promptCategoryItem" + index
                highlighted: index === root.currentIndex
                contentItem: RowLayout {
                    spacing: 8
                    EditorCategoryIcon {
                        code: item.modelData.icon
                        rgb: item.modelData.color
                        size: 24
                    }
                    Label {
                        Layout.fillWidth: true
                        text: item.modelData.name
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                onTriggered: root.chosen(index)
            }
        }
    }
    TextMetrics {
        id: widest
        font.pixelSize: 16
        text: root.categories.reduce((a, c) => c.name.length > a.length ? c.name : a, "")
    }
}
