import QtQuick
import QtQuick.Controls
import Brindlewick

// The page a prompt is used on: header, the template form, the reset, edit
// and delete buttons, and the send bar over the bottom. Steps to the
// previous or next prompt slide a picture of the old page out while the
// new one comes in.
FocusScope {
    id: root

    property PageRequest request
    property string promptId
    property var promptIds: []
    // The opener's delete callback (see PromptSendModel.deleteHandler).
    property QtObject deleteHandler: null
    // The slide between prompts; a test may shorten it.
    property int stepDuration: 700
    readonly property alias model: sendModel
    property int stepDirection: 0
    property real stepProgress: 1

    objectName: "promptSendPage"
    focus: true

    function isTextInput(item) {
        for (let i = item; i; i = i.parent) {
            if ((i instanceof TextInput || i instanceof TextEdit) && !i.readOnly)
                return true
        }
        return false
    }
    function focusPage() {
        if (!root.isTextInput(root.Window.activeFocusItem))
            shortcutsFocus.forceActiveFocus()
    }

    PromptSendModel {
        id: sendModel
        promptId: root.promptId
        promptIds: root.promptIds ? root.promptIds : []
        deleteHandler: root.deleteHandler
        sendBarOffset: sendBar.offset
        textInputFocused: root.isTextInput(root.Window.activeFocusItem)
        onFocusPageRequested: root.focusPage()
        onDropFocusRequested: shortcutsFocus.forceActiveFocus()
        onCloseRequested: Navigator.popPage()
        onStepRequested: function(direction) { root.runStep(direction) }
    }

    // Message bars stay above the send bar while this page is shown.
    MessageBarReservation {
        active: root.StackView.status === StackView.Active
        height: sendBar.height
    }

    Component.onCompleted: {
        sendModel.open()
        shortcutsFocus.forceActiveFocus()
    }
    Component.onDestruction: sendModel.close()

    property int pendingStep: 0

    function isInside(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }

    // The picture of the old page is taken after the current frame; when
    // none comes (no frame drawn in time), the step goes on without it.
    function runStep(direction) {
        root.pendingStep = direction
        if (!pageSnapshot.capture(pageArea))
            root.continueStep("")
        else
            snapshotTimeout.restart()
    }
    PageSnapshot {
        id: pageSnapshot
        onReady: function(url) {
            if (root.pendingStep !== 0)
                root.continueStep(url)
        }
    }
    function continueStep(url) {
        const direction = root.pendingStep
        root.pendingStep = 0
        snapshotTimeout.stop()
        snapshot.source = url
        root.stepDirection = direction
        root.stepProgress = 0
        if (!sendModel.loadNeighbour(direction)) {
            root.endStep()
            return
        }
        scroll.contentY = 0
        stepAnimation.restart()
    }

    Timer {
        id: snapshotTimeout
        interval: 250
        onTriggered: if (root.pendingStep !== 0) root.continueStep("")
    }
    function endStep() {
        root.stepDirection = 0
        root.stepProgress = 1
        snapshot.source = ""
        pageSnapshot.release()
        sendModel.finishStep()
    }

    NumberAnimation {
        id: stepAnimation
        target: root
        property: "stepProgress"
        from: 0
        to: 1
        duration: root.stepDuration
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1]
        onFinished: root.endStep()
    }

    SendPageKeys {
        page: root
        onStepRequested: function(direction, forced) { sendModel.stepShortcut(direction, forced) }
        onCopyRequested: function(forced) { sendModel.copyShortcut(forced) }
        onShareRequested: sendModel.shareFilledPrompt()
    }

    FocusScope {
        id: shortcutsFocus
        objectName: "PromptSendPageShortcuts"
        anchors.fill: parent
        activeFocusOnTab: false
        // From the page itself the first Tab goes to the first field, not
        // to the header's buttons above it; Shift+Tab and later Tabs follow
        // the focus chain.
        Keys.onTabPressed: function(event) {
            const first = form.nextItemInFocusChain(true)
            if (first && root.isInside(first, form)) {
                first.forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            } else {
                event.accepted = false
            }
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }

        Item {
            id: pageArea
            objectName: "sendPageArea"
            width: parent.width
            height: parent.height
            x: root.stepDirection * (1 - root.stepProgress) * width

            Flickable {
                id: scroll
                objectName: "sendPageScroll"
                anchors.fill: parent
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                DoubleTapArea {
                    width: scroll.width
                    height: Math.max(column.height, scroll.height)
                    onPressed: root.focusPage()
                    onDoubleTapped: sendModel.editCurrentPrompt()
                }

                Column {
                    id: column
                    width: scroll.width

                    SendPageHeader {
                        width: parent.width
                        model: sendModel
                    }

                    Item {
                        width: parent.width
                        height: form.height + 8
                        TemplateForm {
                            id: form
                            objectName: "templateForm"
                            y: 8
                            x: (parent.width - width) / 2
                            width: Math.min(parent.width, 640 + 32) - 32
                            model: sendModel
                        }
                    }

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        topPadding: 16
                        spacing: 8
                        Button {
                            objectName: "resetButton"
                            flat: true
                            text: Texts.common.reset
                            onClicked: sendModel.resetInputs()
                        }
                        Button {
                            objectName: "editButton"
                            flat: true
                            text: Texts.common.edit
                            onClicked: sendModel.editCurrentPrompt()
                        }
                        Button {
                            objectName: "deleteButton"
                            flat: true
                            text: Texts.common.deleteAction
                            onClicked: sendModel.confirmDeletePrompt()
                        }
                    }

                    Item {
                        width: 1
                        height: 24 + sendBar.height
                    }
                }
            }
        }

        Image {
            id: snapshot
            objectName: "stepSnapshot"
            // The picture is freed after each step; a cached copy would
            // outlive it.
            cache: false
            width: pageArea.width
            height: pageArea.height
            visible: root.stepDirection !== 0 && source != ""
            x: -root.stepDirection * root.stepProgress * width
            fillMode: Image.PreserveAspectCrop
            smooth: true
        }

        SendBar {
            id: sendBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            model: sendModel
        }

        // While a step slides the pages, the pointer reaches neither the pages nor the bar. Disabled instead, the
        // bar and the incoming form would show in their disabled colours for the length of the slide and change
        // back at its end, and every control of the form would be walked twice a step.
        MouseArea {
            objectName: "stepInputBlocker"
            anchors.fill: parent
            enabled: root.stepDirection !== 0
            hoverEnabled: enabled
            acceptedButtons: Qt.AllButtons
            onWheel: function(wheel) { wheel.accepted = true }
        }
    }
}
