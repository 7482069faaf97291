import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// About: the logo, the name, the version, the maker with a link to the web
// site, a short description, the platforms, and the licences, terms and
// privacy links.
Item {
    id: root

    property PageRequest request
    property string logoSource
    property string versionText
    readonly property var links: AboutLinks {}

    objectName: "aboutPage"

    ScreenBackground {
        anchors.fill: parent
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 56 + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            y: 56
            x: 16
            width: parent.width - 32
            spacing: 0

            Image {
                objectName: "aboutLogo"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(256, content.width)
                Layout.preferredHeight: Layout.preferredWidth
                source: root.logoSource
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: "Brindlewick"
                font.pixelSize: 28
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                objectName: "aboutVersion"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: root.versionText.length > 0
                text: Texts.format(Texts.about.version, { version: root.versionText })
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                objectName: "aboutCopyright"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: "© " + new Date().getFullYear() + " " + root.links.maker
                horizontalAlignment: Text.AlignHCenter
                color: Theme.onSurfaceVariant
            }
            Button {
                objectName: "aboutMakerSite"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                flat: true
                text: root.links.makerDomain
                onClicked: OutsideLinks.open(root.links.makerSite)
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 32
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.bottomMargin: 16
                text: Texts.about.aboutDescription
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                lineHeight: 1.45
                color: Theme.onSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.bottomMargin: 32
                text: root.links.applePlatform ? Texts.about.appStoreAvailability : Texts.about.supportedPlatforms
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                lineHeight: 1.45
                color: Theme.onSurfaceVariant
            }
            Flow {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: content.width
                spacing: 4
                Button {
                    objectName: "aboutLicenses"
                    flat: true
                    text: Texts.about.licenses
                    onClicked: Navigator.pushPage("LicensesPage.qml")
                }
                Button {
                    objectName: "aboutTerms"
                    flat: true
                    text: Texts.about.termsOfUse
                    onClicked: OutsideLinks.open(root.links.terms)
                }
                Button {
                    objectName: "aboutPrivacy"
                    flat: true
                    text: Texts.about.privacyPolicy
                    onClicked: OutsideLinks.open(root.links.privacy)
                }
            }
        }
    }

    TopBarBackdrop {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        screenHeight: root.height
    }
    ScreenCloseButton {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        onClicked: Navigator.popPage()
    }
}
