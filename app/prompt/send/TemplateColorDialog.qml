import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Picks a colour for a colour field with the app's colour picker: the named
// palette, the custom tab and the colour code, with the opacity where the
// field keeps it. An empty field starts at red. Closes with the colour, or
// without one.
DialogCard {
    id: root

    property color start: "#F44336"
    property bool withAlpha: false
    property color current: root.start.valid ? root.start : "#F44336"

    objectName: "templateColorDialog"
    title: Texts.colorPicker.chooseColor

    ColorPalettePicker {
        objectName: "templateColorPicker"
        Layout.fillWidth: true
        current: root.current
        alpha: root.withAlpha
        onPicked: (value) => root.current = value
    }

    footer: DialogButtonBox {
        Button {
            objectName: "colorCancel"
            text: Texts.common.cancel
            flat: true
            onClicked: root.closeWith(undefined)
        }
        Button {
            objectName: "colorOk"
            text: Texts.common.ok
            highlighted: true
            onClicked: root.closeWith(root.withAlpha ? root.current : Qt.rgba(root.current.r, root.current.g, root.current.b, 1))
        }
    }
}
