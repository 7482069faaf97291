import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// What to do with another account's local data: "import" or "discard".
DialogCard {
    id: root

    objectName: "importLocalDataDialog"
    title: Texts.data.importLocalDataQuestion

    Label {
        Layout.fillWidth: true
        text: Texts.data.importLocalDataBody
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "importLocalDataDiscard"
            text: Texts.common.discard
            flat: true
            onClicked: root.closeWith("discard")
        }
        Button {
            objectName: "importLocalDataImport"
            text: Texts.common.importAction
            highlighted: true
            onClicked: root.closeWith("import")
        }
    }
}
