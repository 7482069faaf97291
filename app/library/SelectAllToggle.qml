import QtQuick
import QtQuick.Controls
import Brindlewick

// Ticks every sample category, or clears the selection when all are ticked;
// its icon tells whether none, some or all are ticked.
ToolButton {
    id: root

    property int selectedCount: 0
    property int totalCount: 0
    readonly property bool all: root.totalCount > 0 && root.selectedCount === root.totalCount

    objectName: "sampleSelectAll"
    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    contentItem: Column {
        spacing: 2
        IconLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            code: root.all ? Icons.mdiAllSelected : root.selectedCount === 0 ? Icons.mdiNoneSelected : Icons.mdiSomeSelected
            mdi: true
            color: root.all ? Theme.primary : Theme.withAlpha(Theme.secondary, 80 / 255)
        }
        Label {
            objectName: "sampleSelectAllLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 96)
            text: root.all ? Texts.sampleLibrary.deselectAll : Texts.common.selectAll
            font.pixelSize: 11
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: Theme.onSurfaceVariant
        }
    }
}
