import QtQuick
import Brindlewick

// The bar over the bottom of the send page: copy, share, the chosen AI
// services and the tile that opens the list of all services. It scrolls
// sideways; a vertical wheel turn scrolls it too.
Item {
    id: root

    property PromptSendModel model
    // One line of the tiles' label style.
    readonly property real labelLine: Math.ceil(lineMetrics.height)
    // Message bars shown by the page float this far above the bottom.
    readonly property real offset: 80 + root.labelLine

    objectName: "sendBar"
    implicitHeight: 72 + root.labelLine + 4

    TextMetrics {
        id: lineMetrics
        font.pixelSize: 12
        text: "Ag"
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withAlpha(Theme.background, 0) }
            GradientStop { position: 0.5; color: Theme.background }
            GradientStop { position: 1; color: Theme.background }
        }
    }

    Flickable {
        id: strip
        objectName: "sendBarStrip"
        anchors.fill: parent
        anchors.topMargin: 8
        contentWidth: tiles.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        WheelHandler {
            orientation: Qt.Vertical
            onWheel: function(event) {
                const range = Math.max(0, strip.contentWidth - strip.width)
                if (range <= 0)
                    return
                strip.contentX = Math.max(0, Math.min(range, strip.contentX - event.angleDelta.y))
            }
        }

        Row {
            id: tiles
            leftPadding: 8
            rightPadding: 8
            spacing: 4

            IconCaptionButton {
                objectName: "copyTile"
                caption: Texts.common.copyAction
                iconCode: Icons.copy
                onClicked: root.model.copyFilledPrompt()
            }
            IconCaptionButton {
                objectName: "shareTile"
                caption: Texts.common.share
                iconCode: Icons.share
                onClicked: root.model.shareFilledPrompt()
            }
            Rectangle {
                width: 1
                height: 56
                color: Theme.outlineVariant
                anchors.top: parent.top
            }
            Repeater {
                model: root.model.engines
                IconCaptionButton {
                    required property var modelData
                    objectName: "serviceTile_" + modelData.name
                    caption: modelData.name
                    iconCode: modelData.icon
                    iconFamily: Icons.servicesFamily
                    iconSize: 28
                    onClicked: root.model.sendToAiEngine(modelData.name)
                }
            }
            IconCaptionButton {
                objectName: "moreServicesTile"
                caption: Texts.common.more
                iconCode: Icons.more
                onClicked: Dialogs.open("AiServicesDialog.qml", { sendModel: root.model })
            }
        }
    }
}
