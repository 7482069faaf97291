import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The licences of the libraries and fonts inside the app.
Item {
    id: root

    property PageRequest request
    readonly property var components: [
        { name: "Qt 6", licence: "GNU LGPL v3" },
        { name: "QCoro", licence: "MIT" },
        { name: "QtKeychain", licence: "BSD 3-Clause" },
        { name: "SQLite", licence: "Public domain" },
        { name: "PowerSync SQLite core", licence: "Apache 2.0" },
        { name: "Material Icons", licence: "Apache 2.0" },
        { name: "Material Design Icons", licence: "Apache 2.0" },
        { name: "Simple Icons", licence: "CC0 1.0" },
        { name: "DejaVu Sans", licence: "Bitstream Vera" }
    ]

    objectName: "licensesPage"

    ScreenBackground {
        anchors.fill: parent
    }
    ListView {
        anchors.fill: parent
        anchors.topMargin: 56
        model: root.components
        delegate: ItemDelegate {
            required property var modelData
            width: ListView.view.width
            contentItem: ColumnLayout {
                spacing: 2
                Label { text: modelData.name; font.pixelSize: 15 }
                Label { text: modelData.licence; color: Theme.onSurfaceVariant }
            }
        }
    }
    TopBarBackdrop {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        screenHeight: root.height
        Label {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 16
            text: Texts.about.licenses
            font.pixelSize: 20
        }
    }
    ScreenCloseButton {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        onClicked: Navigator.popPage()
    }
}
