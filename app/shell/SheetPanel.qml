import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The frame of the bottom sheets: a panel at most 440 wide at the bottom,
// rounded at its top corners, with an optional centred header. A press
// outside closes the sheet without a result. Message bars keep above it.
Popup {
    id: root

    property PageRequest request
    property var closeResult: undefined
    property string sheetTitle
    property string subtitle
    property real innerLeft: 16
    property real innerTop: 16
    property real innerRight: 16
    property real innerBottom: 16
    readonly property bool hasHeader: root.sheetTitle.length > 0 || root.subtitle.length > 0
    default property alias content: body.data

    signal headerTapped()

    // A message shown while the sheet is up (an error of its own among them)
    // floats above the sheet's top edge, not over its buttons.
    readonly property MessageBarReservation messageRoom: MessageBarReservation {
        height: root.parent ? Math.max(0, root.parent.height - root.y) : 0
        active: root.opened && height > 0
    }

    function closeWith(value) {
        root.closeResult = value
        root.close()
    }

    parent: Overlay.overlay
    // Popups do not inherit from the page: the letter case is set here.
    font: Theme.controlFont
    // The keyboard goes to the popup while it is open (Escape closes it).
    focus: true
    // The scrim behind a modal popup, the same in both themes.
    // The shade takes the presses outside the sheet: a press goes to every
    // pointer handler under it before any item may take it, so without a
    // handler that takes it here the cards behind the sheet would act on it.
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.32)
        TapHandler {
            gesturePolicy: TapHandler.WithinBounds
            onPressedChanged: {
                if (pressed && (root.closePolicy & Popup.CloseOnPressOutside))
                    root.close()
            }
        }
    }
    modal: true
    closePolicy: root.request && !root.request.dismissible ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: (parent.width - width) / 2
    y: parent.height - height
    width: Math.min(440, parent.width)
    padding: 0
    background: Rectangle {
        color: Theme.surfaceContainerLow
        radius: 24
        // The sheet takes every press and wheel step on it, also where no
        // control lies, so that none reaches the list behind the sheet.
        TapHandler {
            gesturePolicy: TapHandler.WithinBounds
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 24
            color: parent.color
        }
    }
    enter: Transition {
        NumberAnimation { property: "y"; from: root.parent.height; to: root.parent.height - root.height; duration: 250; easing.type: Easing.OutCubic }
    }

    contentItem: ColumnLayout {
        spacing: 0

        ColumnLayout {
            objectName: "sheetHeader"
            visible: root.hasHeader
            Layout.fillWidth: true
            Layout.leftMargin: root.innerLeft
            Layout.topMargin: root.innerTop
            Layout.rightMargin: root.innerRight
            spacing: 0

            Label {
                Layout.fillWidth: true
                visible: root.sheetTitle.length > 0
                text: root.sheetTitle
                font.weight: Font.Bold
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.topMargin: 16
                Layout.rightMargin: 10
                Layout.bottomMargin: 20
                visible: root.subtitle.length > 0
                text: root.subtitle
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
            // Takes the press for itself (the title counts taps), see the background.
            TapHandler {
                gesturePolicy: TapHandler.WithinBounds
                onTapped: root.headerTapped()
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            Layout.leftMargin: root.innerLeft
            Layout.rightMargin: root.innerRight
            Layout.bottomMargin: root.innerBottom
            Layout.topMargin: root.hasHeader ? 0 : root.innerTop
        }
    }

    onClosed: {
        if (root.request)
            root.request.finish(root.closeResult)
        root.destroy()
    }
}
