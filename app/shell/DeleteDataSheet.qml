import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// What to delete: the data only ("dataOnly") or the account ("account").
SheetPanel {
    id: root

    property bool signedIn: false

    objectName: "deleteDataSheet"
    sheetTitle: Texts.deleteData.chooseWhatToDelete
    innerLeft: 0
    innerTop: 16
    innerRight: 0
    innerBottom: 16

    Item { implicitHeight: 8 }
    ItemDelegate {
        objectName: "deleteDataOnly"
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: 16
            IconLabel { code: Icons.deleteData; mdi: true; color: Theme.onSurfaceVariant }
            ColumnLayout {
                spacing: 2
                Label { text: Texts.deleteData.dataOnly; font.pixelSize: 16 }
                Label { text: Texts.deleteData.deleteAllPromptsAndCategories; color: Theme.onSurfaceVariant }
            }
        }
        onClicked: root.closeWith("dataOnly")
    }
    ItemDelegate {
        objectName: "deleteDataAccount"
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: 16
            IconLabel { code: Icons.deleteAccount; color: Theme.error }
            ColumnLayout {
                spacing: 2
                Label { text: Texts.account.userAccount; font.pixelSize: 16; color: Theme.error }
                Label {
                    text: root.signedIn ? Texts.deleteData.deleteAccountAndData : Texts.deleteData.signInToDeleteAccount
                    color: Theme.error
                }
            }
        }
        onClicked: root.closeWith("account")
    }
}
