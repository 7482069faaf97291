import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The frame of the app's dialogs: a title, content no wider than 512 that
// scrolls when it does not fit, and a row of actions. Shown by Dialogs: it
// closes with the result its actions give, or without one when dismissed.
Dialog {
    id: root

    property PageRequest request
    property var closeResult: undefined
    default property alias content: body.data

    // Closes with a result for the opener.
    function closeWith(value) {
        root.closeResult = value
        root.close()
    }

    parent: Overlay.overlay
    // The keyboard goes to the popup while it is open (Escape closes it).
    focus: true
    // The scrim behind a modal popup, the same in both themes.
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
    anchors.centerIn: parent
    modal: true
    closePolicy: root.request && !root.request.dismissible ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(512 + leftPadding + rightPadding, parent ? parent.width - 32 : 512)
    contentHeight: Math.min(body.implicitHeight, (parent ? parent.height * 0.7 : 400))

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body
            width: parent.width
        }
    }

    onClosed: {
        if (root.request)
            root.request.finish(root.closeResult)
        root.destroy()
    }
    // Taken down unclosed (its window went): the opener still gets its
    // answer, none, instead of waiting for good.
    Component.onDestruction: {
        if (root.request)
            root.request.finish(undefined)
    }
}
