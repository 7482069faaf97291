import QtQuick
import QtQuick.Controls
import Brindlewick

// A setting that is on or off: the switch shows the published value and a
// flip (of the switch or the row) asks for the other one; the switch follows
// when the change has been stored and published.
SettingsTile {
    id: root

    property bool isOn: false

    signal flipped(bool value)

    onClicked: root.flipped(!root.isOn)

    Switch {
        objectName: root.objectName + "Switch"
        checked: root.isOn
        onToggled: {
            const wanted = checked
            checked = Qt.binding(() => root.isOn)
            root.flipped(wanted)
        }
    }
}
