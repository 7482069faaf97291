import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The drop-down of the 22 interface languages, each a badge and its own
// name. It only reports the choice (chosen, with the language's tag); the
// caller switches the language. With nothing selected it shows the current
// language.
ComboBox {
    id: root

    // The selected language's tag; empty when none is.
    property string selectedTag
    readonly property string shownTag: root.selectedTag.length > 0 ? root.selectedTag : Texts.localeTag
    readonly property real nameLimit: LanguageList.nameWidthLimit(root.width > 0 ? root.width : Screen.width)

    signal chosen(string tag)

    objectName: "languageMenu"
    model: LanguageList.entries
    textRole: "name"
    valueRole: "tag"
    currentIndex: root.indexOfValue(root.shownTag)
    leftPadding: 0
    topPadding: 8
    rightPadding: 8
    bottomPadding: 8
    ToolTip.visible: hovered
    ToolTip.text: Texts.settings.language

    contentItem: LanguageMenuRow {
        tag: root.shownTag
        nameLimit: root.nameLimit
    }
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        objectName: "languageMenu_" + modelData.tag
        width: ListView.view ? ListView.view.width : root.width
        highlighted: root.highlightedIndex === index
        contentItem: LanguageMenuRow {
            tag: modelData.tag
            nameLimit: root.nameLimit
        }
    }

    onActivated: (index) => {
        const tag = root.valueAt(index)
        if (tag)
            root.chosen(tag)
    }
}
