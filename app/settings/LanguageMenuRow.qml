import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One row of the language menu: the badge, 8 of space, the name.
RowLayout {
    id: root

    property string tag
    property real nameLimit: 200

    spacing: 8

    LanguageBadge {
        label: LanguageList.shortLabel(root.tag)
    }
    Label {
        objectName: "languageMenuName"
        Layout.maximumWidth: root.nameLimit
        // Rebuilt with the list, so a name appears once its texts are built.
        text: LanguageList.entries.length > 0 ? LanguageList.displayName(root.tag) : root.tag
        maximumLineCount: 2
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }
}
