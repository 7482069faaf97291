import QtQuick
import QtQuick.Controls
import Brindlewick

// Shown at the bottom edge while the bottom bar is hidden by scrolling: a
// fade, a strip whose press brings the bar back, and a back-to-top button.
Item {
    id: root

    required property HomeScreenState homeState
    property bool shown: false
    property bool hovered: false

    height: 32 + 40
    opacity: root.shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 375; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] } }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: Theme.withAlpha(Theme.schemeColorI, Theme.dark ? 0.85 : 0.78) }
            GradientStop { position: 1.0; color: Theme.withAlpha(Theme.schemeColorI, Theme.dark ? 0.85 : 0.78) }
        }
    }
    MouseArea {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 32
        onClicked: root.homeState.bars.showBars()
    }
    ToolButton {
        objectName: "backToTopButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        opacity: hovered ? 1 : 152 / 255
        ToolTip.visible: hovered
        ToolTip.text: Texts.library.backToTop
        contentItem: IconLabel { code: Icons.backToTop; color: Theme.primary }
        onClicked: root.homeState.bars.scroller.animateToStart()
    }
}
