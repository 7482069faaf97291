import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Records a show/hide hot key: the field takes the next key combination
// pressed; Cancel closes without one, OK with the recorded one (its JSON).
DialogCard {
    id: root

    property string initialHotkey

    objectName: "hotkeyDialog"

    HotkeyRecorder {
        id: recorder
        initialHotkey: root.initialHotkey
    }

    Rectangle {
        id: field
        objectName: "hotkeyRecorderField"
        Layout.fillWidth: true
        Layout.preferredHeight: 56
        radius: 8
        color: "transparent"
        border.width: activeFocus ? 2 : 1
        border.color: activeFocus ? Theme.primary : Theme.outline
        focus: true
        activeFocusOnTab: true

        Label {
            objectName: "hotkeyRecorderText"
            anchors.centerIn: parent
            text: recorder.displayText
            font.pixelSize: 18
            font.bold: true
        }

        Keys.onPressed: (event) => {
            event.accepted = true
            recorder.record(event.key, event.modifiers)
        }
        Keys.onShortcutOverride: (event) => { event.accepted = true }
        TapHandler { onTapped: field.forceActiveFocus() }
    }

    Label {
        Layout.fillWidth: true
        text: Texts.settings.pressKeySequence
        wrapMode: Text.Wrap
        opacity: 0.8
    }

    Label {
        objectName: "hotkeyRecorderProblem"
        Layout.fillWidth: true
        visible: recorder.problem.length > 0
        text: recorder.problem
        color: Theme.error
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "hotkeyDialogCancel"
            text: Texts.common.cancel
            flat: true
            onClicked: root.closeWith(undefined)
        }
        Button {
            objectName: "hotkeyDialogOk"
            text: Texts.common.ok
            highlighted: true
            enabled: recorder.hasHotkey
            onClicked: root.closeWith(recorder.hotkeyJson)
        }
    }
}
