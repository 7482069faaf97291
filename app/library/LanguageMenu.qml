import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brindlewick

// The interface language picker: every language with its badge under its own
// name. It only reports the pick; the owner switches the language.
ComboBox {
    id: root

    // Entries {tag, label, name}.
    property var languages: []
    property string selectedTag
    readonly property real nameWidthLimit: Math.max(0, root.width - 8 - 24 - 8 - 32 - 8 - 12)

    signal chosen(string tag)

    objectName: "languageMenu"
    model: root.languages
    textRole: "name"
    valueRole: "tag"
    currentIndex: root.indexOfTag(root.selectedTag)
    leftPadding: 0
    rightPadding: 8
    flat: true
    ToolTip.visible: hovered && !popup.visible
    ToolTip.text: Texts.settings.language

    function indexOfTag(tag) {
        for (let i = 0; i < root.languages.length; ++i)
            if (root.languages[i].tag === tag)
                return i
        return -1
    }

    contentItem: Row {
        spacing: 8
        leftPadding: 8
        LanguageBadge {
            anchors.verticalCenter: parent.verticalCenter
            label: root.currentIndex >= 0 ? root.languages[root.currentIndex].label : ""
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.nameWidthLimit)
            text: root.currentIndex >= 0 ? root.languages[root.currentIndex].name : ""
            font.pixelSize: 15
            elide: Text.ElideRight
            color: Theme.onSurface
        }
    }
    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index
        objectName: "languageEntry_" + entry.modelData.tag
        width: ListView.view ? ListView.view.width : root.width
        highlighted: root.highlightedIndex === entry.index
        contentItem: Row {
            spacing: 8
            LanguageBadge {
                anchors.verticalCenter: parent.verticalCenter
                label: entry.modelData.label
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(root.nameWidthLimit, 160))
                text: entry.modelData.name
                font.pixelSize: 15
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: Theme.onSurface
            }
        }
    }
    popup.width: Math.max(root.width, 240)
    popup.height: Math.min(popup.contentItem.implicitHeight + 16, 480)
    onActivated: index => {
        if (index >= 0 && index < root.languages.length)
            root.chosen(root.languages[index].tag)
    }
}
