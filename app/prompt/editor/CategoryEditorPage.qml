import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The category editor: the name, then the icon and colour pickers, and
// Create or Save at the foot. Closes with the saved category's id, or
// without a result when closed.
Page {
    id: root

    property PageRequest request
    property string categoryId
    property bool showAddCategoryHint: false
    readonly property real columnWidth: Math.min(root.width, 640)
    // The pickers' width: a whole number of 44-wide cells.
    readonly property real bodyWidth: Math.floor(Math.max(0, root.columnWidth - 32) / 44) * 44

    objectName: "categoryEditorPage"
    background: ScreenBackground {}

    CategoryEditorModel {
        id: editor
        objectName: "categoryEditorModel"
        categoryId: root.categoryId
        showAddCategoryHint: root.showAddCategoryHint
        noticeBottomOffset: bar.implicitHeight + 8
        onSaved: id => { if (root.request) root.request.finish(id) }
    }

    header: ToolBar {
        implicitHeight: 64
        background: TopBarBackdrop { screenHeight: root.height }

        TapHandler { onTapped: root.forceActiveFocus() }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: (root.width - root.columnWidth) / 2 + 20
            anchors.rightMargin: (root.width - root.columnWidth) / 2 + 4
            Label {
                objectName: "categoryEditorTitle"
                Layout.fillWidth: true
                text: editor.isNew ? Texts.categoryEditor.newCategory : Texts.categoryEditor.editCategory
                font.pixelSize: 22
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            ScreenCloseButton {
                objectName: "categoryEditorClose"
                onClicked: { if (root.request) root.request.finish() }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + bar.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: (root.width - root.bodyWidth) / 2
            width: root.bodyWidth
            spacing: 0

            TextField {
                id: nameField
                objectName: "categoryNameField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: editor.name
                placeholderText: Texts.categoryEditor.nameLabel
                // The editor opens with the keyboard on its name.
                focus: true
                onTextChanged: editor.name = text
                onAccepted: if (editor.canSave) editor.save()
            }
            Label {
                Layout.topMargin: 20
                text: Texts.categoryEditor.iconLabel
                color: Theme.onSurfaceVariant
            }
            CategoryIconGrid {
                Layout.fillWidth: true
                Layout.topMargin: 8
                codes: editor.iconCodes
                value: editor.icon
                categoryColor: editor.color
                onPicked: code => editor.icon = code
            }
            Label {
                Layout.topMargin: 20
                text: Texts.categoryEditor.colorLabel
                color: Theme.onSurfaceVariant
            }
            CategoryColorGrid {
                Layout.fillWidth: true
                Layout.topMargin: 8
                colors: editor.paletteColors
                value: editor.color
                onPicked: rgb => editor.color = rgb
            }
        }
    }

    BottomActionBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        leftMargin: (root.width - root.columnWidth) / 2
        rightMargin: (root.width - root.columnWidth) / 2
        label: editor.isNew ? Texts.common.create : Texts.common.save
        actionEnabled: editor.canSave
        busy: editor.saving
        onActivated: editor.save()
    }
}
