import QtQuick
import QtQuick.Controls
import Brindlewick

// One welcome page: its icon in a rounded box, then the title and the text
// at the foot of a rounded card. implicitHeight is what the card needs at its
// width; the page area takes the tallest of its cards.
Item {
    id: root

    property int iconCode: 0
    property bool mdi: false
    property string title
    property string text

    // Outer space 6, 12, 6, 36 and inner space 24, 24, 24, 20 around the
    // 56 high icon box, at least 32 between it and the title, 12 between the
    // title and the text.
    implicitHeight: Math.ceil(48 + 44 + 56 + 32 + 12 + titleLabel.implicitHeight + textLabel.implicitHeight)

    // The shadow, 12 down with a blur of 24: rings that grow by 4 from 12
    // inside the card's outline to 12 outside it, each adding a share of the
    // colour, so that it fades out softly. One sharp copy of the card's shape
    // read as the edge of a further card behind it.
    Repeater {
        model: 7
        Rectangle {
            required property int index
            readonly property real spread: index * 4 - 12
            x: card.x - spread
            y: card.y + 12 - spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            radius: card.radius + spread
            color: Theme.withAlpha(Theme.shadow, (Theme.dark ? 0.2 : 0.1) / 4)
        }
    }
    Rectangle {
        id: card
        objectName: "welcomeCard"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 12
        anchors.bottomMargin: 36
        radius: 28
        color: Theme.surfaceContainerLow
        border.width: 1
        border.color: Theme.withAlpha(Theme.primary, 0.25)

        Rectangle {
            id: iconBox
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.leftMargin: 24
            anchors.topMargin: 24
            width: 56
            height: 56
            radius: 20
            color: Theme.withAlpha(Theme.primary, 0.12)
            IconLabel {
                anchors.centerIn: parent
                code: root.iconCode
                mdi: root.mdi
                size: 28
                color: Theme.primary
            }
        }
        Label {
            id: titleLabel
            objectName: "welcomeCardTitle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.bottom: textLabel.top
            anchors.bottomMargin: 12
            text: root.title
            font.pixelSize: 17
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            color: Theme.onSurface
        }
        Label {
            id: textLabel
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            text: root.text
            font.pixelSize: 15
            lineHeight: 1.4
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
        }
    }
}
