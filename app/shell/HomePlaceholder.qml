import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The first screen until the home screen lands: the library's title, its
// empty state and the three tabs.
Page {
    id: root

    objectName: "homePlaceholder"
    background: ScreenBackground {}

    header: ToolBar {
        implicitHeight: 64
        background: TopBarBackdrop {
            screenHeight: root.height
        }
        Label {
            objectName: "homeTitle"
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            text: Texts.library.myPrompts
            font.pixelSize: 22
            font.weight: Font.Medium
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        spacing: 12

        IconLabel {
            Layout.alignment: Qt.AlignHCenter
            code: Icons.prompts
            size: 56
            color: Theme.primary
        }
        Label {
            objectName: "homeEmptyTitle"
            Layout.fillWidth: true
            text: Texts.library.noItems
            font.pixelSize: 20
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            objectName: "homeEmptyHint"
            Layout.fillWidth: true
            // Parts between double asterisks are actions; the home screen makes them tappable.
            text: Texts.library.emptyPromptsHint.replace(/\*\*(.*?)\*\*/g, "<b>$1</b>").replace(/\n/g, "<br>")
            textFormat: Text.StyledText
            color: Theme.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    footer: TabBar {
        id: tabs
        objectName: "homeTabs"
        background: Rectangle { color: Theme.surfaceContainer }

        Repeater {
            model: [
                { icon: Icons.prompts, label: Texts.library.prompts },
                { icon: Icons.categories, label: Texts.library.categories },
                { icon: Icons.settings, label: Texts.settings.settingsTitle }
            ]
            TabButton {
                id: tab
                required property var modelData
                required property int index
                objectName: "homeTab" + index
                contentItem: ColumnLayout {
                    spacing: 2
                    IconLabel {
                        Layout.alignment: Qt.AlignHCenter
                        code: tab.modelData.icon
                        color: tab.checked ? Theme.primary : Theme.withAlpha(Theme.onSurfaceVariant, 0.64)
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: tab.modelData.label
                        font.pixelSize: 12
                        color: tab.checked ? Theme.primary : Theme.withAlpha(Theme.onSurfaceVariant, 0.64)
                    }
                }
            }
        }
    }
}
