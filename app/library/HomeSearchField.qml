import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The search field that replaces the title while searching: a search icon,
// the text (every change refilters the list) and a close button.
Item {
    id: root

    required property HomeScreenState homeState
    readonly property alias field: field

    function focusField() {
        field.forceActiveFocus()
        field.cursorPosition = field.text.length
    }

    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        spacing: 4

        IconLabel {
            code: Icons.search
            color: Theme.onSurfaceVariant
        }
        TextField {
            id: field
            objectName: "homeSearchField"
            Layout.fillWidth: true
            text: root.homeState.filter.searchText
            placeholderText: root.homeState.filter.selectedCategoryId.length > 0
                             ? Texts.format(Texts.search.searchIn, { name: root.homeState.filter.filterCategoryName })
                             : Texts.common.search
            placeholderTextColor: Theme.mutedSchemeColor
            background: null
            font.pixelSize: 16
            topPadding: (56 - font.pixelSize) / 2 + 1 - 8
            bottomPadding: topPadding
            onTextEdited: root.homeState.filter.setSearchText(field.text)
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace)
                    event.accepted = root.homeState.handleKey(event.key, event.text, event.modifiers,
                                                              event.isAutoRepeat ? 1 : 0)
            }
            Keys.onReleased: (event) => {
                if (event.key === Qt.Key_Escape)
                    event.accepted = root.homeState.handleKey(event.key, event.text, event.modifiers, 2)
            }
        }
        ToolButton {
            objectName: "homeSearchClose"
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.close
            contentItem: IconLabel { code: Icons.close; color: Theme.onSurfaceVariant }
            onClicked: root.homeState.filter.exitSearchMode()
        }
    }
}
