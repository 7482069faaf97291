import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One sample category: its icon, its name with its number of prompts raised
// after it, the prompts' titles, and a round check mark at the end. A press
// ticks or unticks it while the tile is enabled.
Rectangle {
    id: root

    property string name
    property int iconCode: 0
    property int rgb: 0
    property int count: 0
    property string titles
    property bool selected: false

    signal toggled()

    implicitHeight: row.implicitHeight + 24
    radius: 16
    color: root.selected ? Theme.withAlpha(Theme.primary, 0.08) : Theme.surfaceContainerLow
    border.width: 1.6
    border.color: root.selected ? Theme.primary : Theme.withAlpha(Theme.outline, 0.55)
    Behavior on border.color { ColorAnimation { duration: 250 } }

    TapHandler {
        enabled: root.enabled
        onTapped: root.toggled()
    }
    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        CategoryIcon {
            Layout.alignment: Qt.AlignTop
            iconCode: root.iconCode
            rgb: root.rgb
            size: 32
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RaisedCountLabel {
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                text: root.name
                count: root.count
                fontSize: 15
                fontWeight: Font.Medium
                maximumLineCount: 2
            }
            Label {
                Layout.fillWidth: true
                text: root.titles
                font.pixelSize: 13
                lineHeight: 1.35
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
        }
        Rectangle {
            objectName: "sampleTileCheck"
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            radius: 11
            color: root.selected ? Theme.primary : "transparent"
            border.width: root.selected ? 0 : 1.6
            border.color: Theme.outline
            Behavior on color { ColorAnimation { duration: 250 } }
            IconLabel {
                anchors.centerIn: parent
                visible: root.selected
                code: Icons.check
                size: 13
                color: Theme.onPrimary
            }
        }
    }
}
