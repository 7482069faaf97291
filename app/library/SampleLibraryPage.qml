import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brindlewick

// The sample library: tick categories of ready-made prompts and add them to
// the library. The select-all toggle, the title and the close button at the
// top; the explanation, the two count chips and one tile per category; the
// add button at the foot. Closes with true once samples were added, with
// false when closed.
Page {
    id: root

    property PageRequest request
    readonly property real columnWidth: Math.min(root.width, 640)
    readonly property real sideInset: (root.width - root.columnWidth) / 2

    objectName: "sampleLibraryPage"
    background: ScreenBackground {}

    SampleLibraryModel {
        id: library
        objectName: "sampleLibraryModel"
        noticeBottomOffset: bar.implicitHeight + 8
        onAdded: { if (root.request) root.request.finish(true) }
    }
    // The library's own sample items tick everything, once the page is on show.
    Component.onCompleted: Qt.callLater(library.checkPresent)

    header: ToolBar {
        implicitHeight: 64
        background: TopBarBackdrop { screenHeight: root.height }
        SelectAllToggle {
            id: toggle
            anchors.left: parent.left
            anchors.leftMargin: root.sideInset + 4
            anchors.verticalCenter: parent.verticalCenter
            selectedCount: library.selectedCount
            totalCount: library.totalCount
            onClicked: library.toggleAll()
        }
        Label {
            objectName: "sampleLibraryTitle"
            anchors.left: toggle.right
            anchors.right: close.left
            anchors.margins: 8
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.sampleLibrary.samplePrompts
            font.pixelSize: 20
            font.weight: Font.Medium
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: Theme.onSurface
        }
        ScreenCloseButton {
            id: close
            objectName: "sampleLibraryClose"
            anchors.right: parent.right
            anchors.rightMargin: root.sideInset + 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: { if (root.request) root.request.finish(false) }
        }
    }

    Flickable {
        id: scroller
        objectName: "sampleLibraryScroller"
        anchors.fill: parent
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: root.sideInset + 16
            width: root.columnWidth - 32
            topPadding: 8
            bottomPadding: bar.implicitHeight + 16

            Label {
                width: parent.width
                text: Texts.sampleLibrary.samplePromptsHint
                font.pixelSize: 15
                lineHeight: 1.45
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
            Item { width: 1; height: 20 }
            Flow {
                id: chips
                // Centred: the row is as wide as its chips when they fit on one line.
                x: Math.max(0, (parent.width - width) / 2)
                width: Math.min(parent.width, categoryChip.implicitWidth + promptChip.implicitWidth + 12)
                spacing: 12
                SampleCountChip {
                    id: categoryChip
                    objectName: "sampleCategoryChip"
                    value: library.selectedCount + "/" + library.totalCount
                    noun: Texts.plural(Texts.counts.categoriesCount, library.selectedCount)
                }
                SampleCountChip {
                    id: promptChip
                    objectName: "samplePromptChip"
                    value: String(library.selectedPromptCount)
                    noun: Texts.plural(Texts.counts.promptsCount, library.selectedPromptCount)
                }
            }
            Item { width: 1; height: 12 }
            Column {
                width: parent.width
                spacing: 12
                Repeater {
                    model: library.entries
                    delegate: SampleCategoryTile {
                        required property var modelData
                        objectName: "sampleTile_" + modelData.id
                        width: parent.width
                        name: modelData.name
                        iconCode: modelData.icon
                        rgb: modelData.color
                        count: modelData.count
                        titles: modelData.titles
                        selected: library.selectedIdList.indexOf(modelData.id) >= 0
                        enabled: !library.busy
                        onToggled: library.toggle(modelData.id)
                    }
                }
            }
        }
    }

    BottomActionBar {
        id: bar
        objectName: "sampleLibraryBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        leftMargin: root.sideInset
        rightMargin: root.sideInset
        label: Texts.sampleLibrary.addSamplePrompts
        actionEnabled: library.canAdd
        busy: library.busy
        onActivated: library.add()
    }
}
