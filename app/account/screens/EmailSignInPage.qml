import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The e-mail sign-in page: sign in with an address and a password, create
// an account, or ask for a password-reset mail. Closes with true when a
// user is signed in, false when a new account awaits its confirmation mail,
// and without a result from its close button.
Page {
    id: root

    property PageRequest request
    property bool signUp: false
    readonly property EmailSignInPageModel model: pageModel
    readonly property real bodyWidth: Math.min(440, root.width - 32)

    objectName: "emailSignInPage"
    background: ScreenBackground {}

    EmailSignInPageModel {
        id: pageModel
        objectName: "emailSignInModel"
        isSignUp: root.signUp
        onFinished: result => { if (root.request) root.request.finish(result) }
    }
    // Closed (even while its exit transition runs), a request still running
    // shows nothing more.
    Connections {
        target: root.request
        function onFinished() { pageModel.pageClosed() }
    }
    Component.onDestruction: pageModel.pageClosed()

    header: ToolBar {
        implicitHeight: 64
        background: TopBarBackdrop { screenHeight: root.height }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 4
            spacing: 12
            IconLabel {
                code: Icons.email
                size: 32
                color: Theme.primary
            }
            Label {
                objectName: "emailSignInTitle"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: pageModel.title
                font.pixelSize: 22
                font.weight: Font.Medium
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            ScreenCloseButton {
                objectName: "emailSignInClose"
                onClicked: { if (root.request) root.request.finish() }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: (root.width - root.bodyWidth) / 2
            y: 16
            width: root.bodyWidth
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: Texts.sync.syncHintEmailPassword
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.45
                color: Theme.onSurfaceVariant
            }
            TextField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                Layout.topMargin: 32
                text: pageModel.email
                placeholderText: Texts.signIn.emailLabel
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                enabled: !pageModel.isBusy
                focus: true
                onTextEdited: pageModel.email = text
                onAccepted: pageModel.submitEmailSignIn()
            }
            TextField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: pageModel.password
                placeholderText: Texts.signIn.passwordLabel
                echoMode: pageModel.isPasswordVisible ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                enabled: !pageModel.isBusy
                // The button sits at the field's end, on the left when mirrored.
                leftPadding: mirrored ? visibilityButton.width + 4 : 0
                rightPadding: mirrored ? 0 : visibilityButton.width + 4
                onTextEdited: pageModel.password = text
                onAccepted: pageModel.submitEmailSignIn()

                ToolButton {
                    id: visibilityButton
                    objectName: "passwordVisibilityButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !pageModel.isBusy
                    contentItem: IconLabel {
                        code: pageModel.isPasswordVisible ? Icons.hidePassword : Icons.showPassword
                        color: Theme.onSurfaceVariant
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: pageModel.isPasswordVisible ? Texts.common.hide : Texts.common.show
                    onClicked: pageModel.togglePasswordVisible()
                }
            }
            Button {
                objectName: "emailSignInSubmit"
                Layout.fillWidth: true
                Layout.topMargin: 24
                highlighted: true
                padding: 16
                enabled: !pageModel.isBusy
                text: pageModel.submitLabel
                font.pixelSize: 16
                contentItem: Item {
                    implicitHeight: Math.max(submitLabel.implicitHeight, 24)
                    Label {
                        id: submitLabel
                        anchors.centerIn: parent
                        visible: !pageModel.isBusy
                        text: pageModel.submitLabel
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        color: Theme.onPrimary
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        padding: 0
                        visible: pageModel.isBusy
                        running: visible
                    }
                }
                onClicked: pageModel.submitEmailSignIn()
            }
            Button {
                objectName: "forgotPasswordButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 32
                flat: true
                enabled: !pageModel.isBusy
                text: Texts.signIn.forgotPassword
                onClicked: pageModel.sendPasswordReset()
            }
            Button {
                objectName: "emailSignInModeToggle"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                flat: true
                enabled: !pageModel.isBusy
                text: pageModel.modeToggleLabel
                onClicked: pageModel.toggleMode()
            }
        }
    }
}
