import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Records the show/hide hot key: Cancel closes without one, OK with the
// recorded (or, without a recording, the initial) key as its stored JSON.
DialogCard {
    id: root

    property string initialHotkey

    objectName: "hotkeyDialog"

    HotkeyRecorder {
        id: recorder
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        hotkeyJson: root.initialHotkey
    }
    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: Texts.settings.pressKeySequence
        color: Theme.onSurfaceVariant
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    onOpened: recorder.forceActiveFocus()

    footer: DialogButtonBox {
        Button {
            objectName: "hotkeyCancel"
            text: Texts.common.cancel
            flat: true
            onClicked: root.closeWith(undefined)
        }
        Button {
            objectName: "hotkeyOk"
            text: Texts.common.ok
            highlighted: true
            enabled: recorder.hotkeyJson.length > 0
            onClicked: root.closeWith(recorder.hotkeyJson)
        }
    }
}
