import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The send page's header: the category's icon, the title in at most two
// lines, the previous and next buttons on the desktop and the close button.
Rectangle {
    id: root

    property PromptSendModel model

    implicitHeight: row.implicitHeight + 8
    color: Theme.withAlpha(Theme.background, (Theme.dark ? 234 : 243) / 255)

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 8

        IconLabel {
            objectName: "categoryIcon"
            code: root.model.categoryIcon
            mdi: true
            size: 32
            color: root.model.categoryColor
            Accessible.name: root.model.categoryName
            ToolTip.visible: categoryHover.hovered
            ToolTip.text: root.model.categoryName
            HoverHandler { id: categoryHover }
        }
        Label {
            objectName: "promptTitle"
            Layout.fillWidth: true
            text: root.model.title
            font.pixelSize: 18
            font.weight: Font.Medium
            maximumLineCount: 2
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        ToolButton {
            objectName: "previousButton"
            visible: AppShell.isDesktop
            enabled: root.model.hasPrevious
            contentItem: IconLabel { code: Texts.rightToLeft ? Icons.chevronRight : Icons.chevronLeft; color: parent.enabled ? Theme.onSurface : Theme.mutedSchemeColor }
            // Not while the step it started slides the page away under the pointer.
            ToolTip.visible: hovered && !root.model.stepping
            ToolTip.text: Texts.common.previous
            onClicked: root.model.stepToNeighbour(-1)
        }
        ToolButton {
            objectName: "nextButton"
            visible: AppShell.isDesktop
            enabled: root.model.hasNext
            contentItem: IconLabel { code: Texts.rightToLeft ? Icons.chevronLeft : Icons.chevronRight; color: parent.enabled ? Theme.onSurface : Theme.mutedSchemeColor }
            ToolTip.visible: hovered && !root.model.stepping
            ToolTip.text: Texts.common.nextAction
            onClicked: root.model.stepToNeighbour(1)
        }
        ScreenCloseButton {
            objectName: "sendPageClose"
            onClicked: Navigator.popPage()
        }
    }
}
