import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Text, text area, number and stepper fields. Numbers are brought to the
// field's form when editing ends and step with the two buttons; text
// fields paste the clipboard while empty and clear themselves otherwise.
FocusScope {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640
    property PromptSendModel sendModel
    readonly property bool numeric: root.field ? root.field.numeric : false
    readonly property bool multiLine: root.field ? root.field.multiLine : false
    readonly property bool hasText: root.field ? root.field.text !== "" : false
    readonly property real extra: root.numeric ? 88 : 52
    readonly property real lowerWidth: Math.min(root.windowWidth,
        Math.max(28 + root.extra, Math.ceil(lowerMetrics.width) + root.extra))

    // The control that takes the text: a line or an area, made for the form the field has.
    readonly property Item editor: form.item ? form.item.editor : null

    objectName: "input_" + (root.field ? root.field.name : "")
    implicitWidth: root.field && root.field.fullWidth ? 200
                   : Math.min(root.windowWidth, Math.max(root.lowerWidth, Math.ceil(valueMetrics.width) + root.extra))
    implicitHeight: root.multiLine && form.item ? form.item.implicitHeight : 40

    TextMetrics {
        id: valueMetrics
        font: root.textFont
        text: root.field && root.field.text !== "" ? root.field.text : (root.field ? root.field.label : " ")
    }
    TextMetrics {
        id: lowerMetrics
        font: root.textFont
        text: root.field && root.field.kind === "stepper" ? root.field.stepperSample : (root.field ? root.field.label : " ")
    }

    component PasteClearButton: ToolButton {
        objectName: root.hasText ? "clearButton" : "pasteButton"
        visible: !root.numeric && root.field && !root.field.readOnly
        implicitWidth: 40
        implicitHeight: 40
        contentItem: IconLabel { code: root.hasText ? Icons.clear : Icons.paste; size: 18; color: Theme.onSurfaceVariant }
        ToolTip.visible: hovered
        ToolTip.text: root.hasText ? Texts.common.clear : Texts.common.paste
        onClicked: {
            if (root.hasText) {
                root.field.clearText()
                root.sendModel && root.sendModel.dropFocusRequested()
            } else {
                root.sendModel.pasteInto(root.field)
                if (root.field.text !== "" && root.editor)
                    root.editor.forceActiveFocus()
            }
        }
    }

    // The number buttons, made for number and stepper fields only.
    component StepButton: ToolButton {
        property bool up: false
        objectName: up ? "incrementButton" : "decrementButton"
        enabled: root.field && (up ? root.field.canIncrement : root.field.canDecrement)
        implicitWidth: 40
        implicitHeight: 40
        contentItem: IconLabel {
            code: parent.up ? Icons.add : Icons.remove
            color: parent.enabled ? Theme.onSurface : Theme.mutedSchemeColor
        }
        ToolTip.visible: hovered
        ToolTip.text: up ? (enabled ? Texts.templateForm.increaseAction : Texts.templateForm.maximumReached)
                         : (enabled ? Texts.templateForm.decreaseAction : Texts.templateForm.minimumReached)
        onClicked: {
            root.editor.forceActiveFocus()
            root.field.stepNumber(up)
        }
    }

    // Only the form the field has is made: a line and an area each cost as much as the rest of a control.
    Loader {
        id: form
        anchors.fill: parent
        focus: true
        sourceComponent: root.multiLine ? areaForm : lineForm
    }

    // Single line: text, number, stepper.
    Component {
        id: lineForm
        Item {
            readonly property Item editor: line
            FieldFrame {
                anchors.fill: parent
                focused: line.activeFocus
                error: root.field ? root.field.missing : false
            }
            RowLayout {
                anchors.fill: parent
                spacing: 0
                Loader {
                    active: root.numeric
                    visible: active
                    sourceComponent: StepButton { up: false }
                }
                TextField {
                    id: line
                    objectName: "inputText"
                    Layout.fillWidth: true
                    focus: true
                    background: null
                    padding: 4
                    font: root.textFont
                    text: root.field ? root.field.text : ""
                    placeholderText: root.field ? root.field.label : ""
                    placeholderTextColor: Theme.mutedSchemeColor
                    readOnly: root.field ? root.field.readOnly : true
                    horizontalAlignment: root.numeric ? Text.AlignHCenter : Text.AlignLeft
                    inputMethodHints: root.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
                    validator: RegularExpressionValidator {
                        regularExpression: new RegExp(root.field && root.field.numberFilter !== "" ? root.field.numberFilter : ".*")
                    }
                    onTextEdited: root.field.typeText(text)
                    onEditingFinished: if (root.numeric) root.field.normalizeNumber()
                    ToolTip.visible: hovered && readOnly && root.field.label !== ""
                    ToolTip.text: root.field ? root.field.label : ""
                }
                Loader {
                    active: root.numeric
                    visible: active
                    sourceComponent: StepButton { up: true }
                }
                Loader {
                    active: !root.numeric
                    // As the button's own visibility (an item inside an unseen loader is never seen).
                    visible: active && root.field && !root.field.readOnly
                    sourceComponent: PasteClearButton {}
                }
            }
        }
    }

    // Multi-line text area with its button in the top end corner.
    Component {
        id: areaForm
        TextArea {
            id: area
            readonly property Item editor: area
            objectName: "inputArea"
            readonly property real lineHeight: Math.ceil(areaMetrics.height)
            focus: true
            implicitHeight: Math.min(Math.max(contentHeight, root.field ? root.field.minLines * lineHeight : lineHeight),
                                     (root.field ? root.field.maxLines : 1) * lineHeight) + topPadding + bottomPadding
            topPadding: 10
            bottomPadding: 10
            leftPadding: 12
            rightPadding: 44
            wrapMode: TextEdit.Wrap
            font: root.textFont
            text: root.field ? root.field.text : ""
            placeholderText: root.field ? root.field.label : ""
            placeholderTextColor: Theme.mutedSchemeColor
            readOnly: root.field ? root.field.readOnly : true
            background: FieldFrame {
                focused: area.activeFocus
                error: root.field ? root.field.missing : false
            }
            onTextChanged: if (activeFocus && root.field && text !== root.field.text) root.field.typeText(text)
            // Tab and Shift+Tab move on as in every other field: a tab character
            // is next to never wanted in a prompt, and typing one here would keep
            // keyboard users from the buttons after the field.
            Keys.onTabPressed: function(event) {
                area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            }
            Keys.onBacktabPressed: function(event) {
                area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }
            TextMetrics {
                id: areaMetrics
                font: root.textFont
                text: "Ag"
            }
            PasteClearButton {
                anchors.top: parent.top
                anchors.right: parent.right
            }
        }
    }
}
