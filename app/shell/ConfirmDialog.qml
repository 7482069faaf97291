import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The yes/no question: Cancel closes with false, OK with true.
DialogCard {
    id: root

    property string message

    objectName: "confirmDialog"

    Label {
        Layout.fillWidth: true
        text: root.message
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmDialogCancel"
            text: Texts.common.cancel
            flat: true
            onClicked: root.closeWith(false)
        }
        Button {
            objectName: "confirmDialogOk"
            text: Texts.common.ok
            highlighted: true
            onClicked: root.closeWith(true)
        }
    }
}
