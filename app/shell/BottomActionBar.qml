import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brindlewick

// The bar of one full-width filled button at the foot of a screen, over a
// fade that never takes presses meant for the content below.
Item {
    id: root

    property real leftMargin: 0
    property real rightMargin: 0
    property color fadeColor: Theme.background
    property string label
    property bool busy: false
    property bool actionEnabled: true
    // Cross-fade a changed label over this many milliseconds; 0 swaps it at once.
    property int labelFadeMs: 0
    readonly property real barHeight: Math.max(48, Math.ceil(metrics.height) + 32)
    readonly property real bottomGap: 16

    signal activated()

    implicitHeight: root.barHeight + 8 + root.bottomGap

    // Message bars stay above the button while its screen is shown.
    MessageBarReservation {
        active: root.visible
        height: root.height
    }

    FontMetrics {
        id: metrics
        font.pixelSize: 22
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: root.fadeColor }
            GradientStop { position: 1.0; color: root.fadeColor }
        }
    }
    Button {
        id: button
        objectName: "bottomActionButton"
        anchors.fill: parent
        anchors.leftMargin: root.leftMargin + 16
        anchors.rightMargin: root.rightMargin + 16
        anchors.topMargin: 8
        anchors.bottomMargin: root.bottomGap
        enabled: root.actionEnabled && !root.busy
        highlighted: true
        Material.accent: Theme.primary
        Material.foreground: Theme.onPrimary
        contentItem: Item {
            Label {
                id: labelText
                objectName: "bottomActionLabel"
                anchors.fill: parent
                visible: !root.busy
                text: root.label
                font.pixelSize: 16
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: button.enabled ? Theme.onPrimary : Theme.withAlpha(Theme.onSurface, 0.38)
                Behavior on text {
                    enabled: root.labelFadeMs > 0
                    SequentialAnimation {
                        NumberAnimation { target: labelText; property: "opacity"; to: 0; duration: root.labelFadeMs / 2 }
                        PropertyAction {}
                        NumberAnimation { target: labelText; property: "opacity"; to: 1; duration: root.labelFadeMs / 2 }
                    }
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: root.busy
                running: root.busy
                height: parent.height - 8
                width: height
            }
        }
        onClicked: root.activated()
    }
}
