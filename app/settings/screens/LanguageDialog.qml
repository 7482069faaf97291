import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Brindlewick

// The interface language: "System" (follow the device) and the 22
// languages, each under its own name. On the desktop the title row offers to
// save the chosen language's interface-text file.
DialogCard {
    id: root

    required property SettingsScreenState screenState

    objectName: "languageDialog"
    title: Texts.settings.language

    Component.onCompleted: root.screenState.language.loadAllLocaleTexts()

    header: RowLayout {
        LayoutMirroring.enabled: Texts.rightToLeft
        spacing: 0
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.topMargin: 20
            Layout.bottomMargin: 8
            text: root.title
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "exportLanguageFile"
            Layout.topMargin: 12
            Layout.rightMargin: 12
            visible: root.screenState.isDesktop
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.exportAction
            Accessible.name: Texts.common.exportAction
            contentItem: IconLabel { code: Icons.exportTranslation; color: Theme.onSurfaceVariant }
            onClicked: root.screenState.language.saveLanguageFile()
        }
    }

    ButtonGroup { id: choices }

    RadioButton {
        objectName: "language_system"
        Layout.fillWidth: true
        text: Texts.settings.systemDefault
        checked: root.screenState.language.localeTag === ""
        ButtonGroup.group: choices
        onClicked: {
            root.screenState.language.chooseLanguage("")
            root.close()
        }
    }
    Repeater {
        model: root.screenState.language.languages
        RadioButton {
            required property var modelData
            objectName: "language_" + modelData.tag
            Layout.fillWidth: true
            text: modelData.name
            // A name in another script keeps to the same side as the others.
            contentItem: Text {
                leftPadding: parent.mirrored ? 0 : parent.indicator.width + parent.spacing
                rightPadding: parent.mirrored ? parent.indicator.width + parent.spacing : 0
                text: parent.text
                font: parent.font
                color: Theme.onSurface
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
            }
            checked: root.screenState.language.localeTag === modelData.tag
            ButtonGroup.group: choices
            onClicked: {
                root.screenState.language.chooseLanguage(modelData.tag)
                root.close()
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "languageDialogCancel"
            text: Texts.common.cancel
            flat: true
            onClicked: root.close()
        }
    }

    // Every close answers the state, so the save it waits in always ends.
    Connections {
        target: root.screenState.language
        function onLanguageFileRequested(suggestedName) {
            saveDialog.selectedFile = saveDialog.currentFolder + "/" + suggestedName
            saveDialog.open()
        }
    }
    Component.onDestruction: {
        if (root.screenState)
            root.screenState.libraryData.answerFileDialog("")
    }

    AppFileDialog {
        id: saveDialog
        objectName: "languageFileDialog"
        fileMode: FileDialog.SaveFile
        currentFolder: root.screenState.libraryData.saveFolder
        onAccepted: root.screenState.libraryData.answerFileDialog(saveDialog.selectedFile)
        onRejected: root.screenState.libraryData.answerFileDialog("")
    }
}
