import QtQuick
import QtQuick.Controls
import Brindlewick

// Records a key combination: while it has the focus, the next key pressed
// with its modifiers becomes the recorded hot key (modifier keys alone do
// not count). Shared by every screen that edits a hot key.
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

    Keys.onShortcutOverride: (event) => event.accepted = true
    Keys.onPressed: (event) => {
        const taken = HotkeyKeys.record(event.key, event.modifiers)
        if (taken.json === undefined)
            return
        event.accepted = true
        root.hotkeyJson = taken.json
        root.recorded(taken.json)
    }
}
