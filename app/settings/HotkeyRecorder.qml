import QtQuick
import QtQuick.Controls
import Brindlewick

// Records a key combination: while it has the focus, the next key pressed
// with its modifiers becomes the recorded hot key (modifier keys alone do
// not count, and Escape alone is left to close what holds the recorder). Shared by every screen that edits a hot key.
//
//   hotkeyJson   in and out: the combination as the stored hot-key JSON
//   recorded()   a combination was taken
Rectangle {
    id: root

    property string hotkeyJson
    readonly property var caps: HotkeyKeys.keyCaps(root.hotkeyJson)

    signal recorded(string hotkeyJson)

    objectName: "hotkeyRecorder"
    implicitWidth: 260
    implicitHeight: 56
    radius: 12
    color: Theme.surfaceContainer
    border.width: root.activeFocus ? 2 : 1
    border.color: root.activeFocus ? Theme.primary : Theme.outlineVariant
    focus: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: root.caps.join("+")

    KeyCaps {
        anchors.centerIn: parent
        caps: root.caps
    }
    TapHandler { onTapped: root.forceActiveFocus() }

    // Escape alone still closes the dialog around the recorder.
    function isPlainEscape(event) {
        return event.key === Qt.Key_Escape && (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier | Qt.ShiftModifier)) === 0
    }

    Keys.onShortcutOverride: (event) => event.accepted = !root.isPlainEscape(event)
    Keys.onPressed: (event) => {
        if (root.isPlainEscape(event))
            return
        const taken = HotkeyKeys.record(event.key, event.modifiers)
        if (taken.json === undefined)
            return
        event.accepted = true
        root.hotkeyJson = taken.json
        root.recorded(taken.json)
    }
}
