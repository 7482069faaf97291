import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brindlewick

// The prompt editor: the category picker, the title and the close button at
// the top, the body filling the page, the insert button over its lower end
// and Create or Save at the foot. Closes with the saved prompt's id, or
// without a result when left.
Page {
    id: root

    property PageRequest request
    property string promptId
    property string categoryId
    property string initialText
    property real noticeBottomOffset: 8
    readonly property real columnWidth: Math.min(root.width, 640)
    readonly property real sideInset: (root.width - root.columnWidth) / 2

    // Escape: the editor decides itself whether and when it closes.
    function canClose() {
        editor.requestClose()
        return false
    }
    function openInsertMenu() {
        // Read before the sheet takes the focus; -1 while the body has no caret of the user's.
        root.insertBase = body.userPlacedCaret ? body.selectionStart : -1
        root.insertExtent = body.userPlacedCaret ? body.selectionEnd : -1
        root.insertRequest = Dialogs.open("InsertFieldDialog.qml", { items: editor.insertMenuItems() })
    }

    property PageRequest insertRequest: null
    property int insertBase: -1
    property int insertExtent: -1

    objectName: "promptEditorPage"
    background: ScreenBackground {}
    focus: true

    PromptEditorModel {
        id: editor
        objectName: "promptEditorModel"
        promptId: root.promptId
        initialCategoryId: root.categoryId
        initialText: root.initialText
        noticeBottomOffset: root.noticeBottomOffset
        onSaved: id => { if (root.request) root.request.finish(id) }
        onCloseRequested: { if (root.request) root.request.finish() }
    }

    // Lives with the page: a sheet that closes after the page is gone changes nothing.
    Connections {
        target: root.insertRequest
        function onFinished(entry) {
            root.insertRequest = null
            if (!entry)
                return
            const selection = editor.insertSnippet(entry, root.insertBase, root.insertExtent)
            body.forceActiveFocus()
            body.select(selection.start, selection.end)
        }
    }
    Shortcut {
        sequences: ["Ctrl+S", "Meta+S"]
        enabled: editor.canSave
        onActivated: editor.save()
    }

    header: ToolBar {
        implicitHeight: 64
        // The bar and the scroller are focus scopes: the one holding the
        // field that opens with the keyboard takes the page's focus.
        focus: !editor.isNew
        background: TopBarBackdrop { screenHeight: root.height }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: root.sideInset + 8
            anchors.rightMargin: root.sideInset + 4
            spacing: 4

            EditorCategoryPicker {
                categories: editor.categories
                currentIndex: editor.categoryIndex
                onChosen: index => editor.chooseCategory(index)
            }
            TextField {
                id: titleField
                objectName: "promptTitleField"
                Layout.fillWidth: true
                text: editor.title
                placeholderText: Texts.editor.titleOptional
                EnterKey.type: Qt.EnterKeyNext
                // An existing prompt opens with the keyboard on its first
                // field; a new one on its body.
                focus: !editor.isNew
                onTextChanged: editor.title = text
                onAccepted: body.forceActiveFocus()
            }
            ScreenCloseButton {
                objectName: "promptEditorClose"
                onClicked: editor.requestClose()
            }
        }
    }

    ScrollView {
        id: scroller
        focus: editor.isNew
        anchors.fill: parent
        anchors.leftMargin: root.sideInset
        anchors.rightMargin: root.sideInset

        TextArea {
            id: body

            // Set once the user placed the caret; until then a snippet goes at the end.
            property bool userPlacedCaret: false

            objectName: "promptBodyField"
            text: editor.body
            placeholderText: Texts.editor.enterYourPromptHere
            wrapMode: TextEdit.Wrap
            verticalAlignment: TextEdit.AlignTop
            persistentSelection: true
            selectByMouse: true
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            // Keeps the caret clear of the bottom bar and the insert button.
            bottomPadding: bar.implicitHeight + insertButton.height + 32
            background: null
            focus: editor.isNew
            onTextChanged: editor.body = text
            onActiveFocusChanged: if (activeFocus) userPlacedCaret = true
            Component.onCompleted: if (editor.isNew) cursorPosition = length
        }
    }

    RoundButton {
        id: insertButton
        objectName: "prompt_edit_insert_fab_" + editor.tagId
        width: 56
        height: 56
        focusPolicy: Qt.NoFocus
        highlighted: true
        Material.accent: Theme.primaryContainer
        anchors.right: parent.right
        anchors.rightMargin: root.sideInset + 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bar.implicitHeight + 16 - bar.bottomGap
        contentItem: IconLabel {
            code: Icons.mdiInsertField
            mdi: true
            size: 28
            color: Theme.onPrimaryContainer
        }
        ToolTip.visible: hovered
        ToolTip.text: Texts.editor.insertAction
        onClicked: root.openInsertMenu()
    }

    BottomActionBar {
        id: bar
        objectName: "promptSaveBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        leftMargin: root.sideInset
        rightMargin: root.sideInset
        label: editor.isNew ? Texts.common.create : Texts.common.save
        actionEnabled: editor.canSave
        busy: editor.saving
        onActivated: editor.save()
    }
}
