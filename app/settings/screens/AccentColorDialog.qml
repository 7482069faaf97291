import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The accent colour: every pick is stored and applied at once, so the whole
// app recolours while the dialog is open. "Dynamic color" follows the
// system's accent; OK keeps the colour, Cancel puts back the one in effect
// when the dialog opened.
DialogCard {
    id: root

    required property SettingsScreenState screenState
    property bool initialHad: false
    property color initialColor

    objectName: "accentColorDialog"
    title: Texts.settings.accentColor

    ColorPalettePicker {
        objectName: "accentPicker"
        Layout.fillWidth: true
        current: root.screenState.appearance.accentInEffect
        onPicked: (value) => root.screenState.appearance.setPrimaryColor(value)
    }
    CheckBox {
        objectName: "dynamicColor"
        text: Texts.settings.dynamicColor
        checked: !root.screenState.appearance.hasPrimaryColor
        onClicked: {
            checked = Qt.binding(() => !root.screenState.appearance.hasPrimaryColor)
            root.screenState.appearance.resetPrimaryColor()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "accentCancel"
            text: Texts.common.cancel
            flat: true
            onClicked: {
                root.close()
                root.screenState.appearance.restorePrimaryColor(root.initialHad, root.initialColor)
            }
        }
        Button {
            objectName: "accentOk"
            text: Texts.common.ok
            highlighted: true
            onClicked: root.close()
        }
    }
}
