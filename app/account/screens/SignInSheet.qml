import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The sign-in sheet: Google (and Apple where the platform has it), e-mail
// once five taps on the title reveal it, and going on without an account
// where the opener allows it. Without a configured backend it offers no way
// to sign in, says why, and keeps only going on without an account (or
// closing). Closes with "signedIn" once the backend
// reports the sign-in, "guest", or without a result when dismissed. While
// the e-mail page is open the sheet steps aside below the window, without
// its modal shade, and comes back when the page closes.
SheetPanel {
    id: root

    property alias allowGuest: sheetState.allowGuest
    property alias messageOffset: sheetState.messageOffset
    readonly property SignInSheetState sheetState: sheetState

    objectName: "signInSheet"
    sheetTitle: Texts.sync.signInToSync
    subtitle: Texts.sync.syncHintSameAccount
    innerTop: 24
    innerBottom: 24
    modal: !sheetState.emailPageOpen
    height: implicitHeight
    closePolicy: sheetState.emailPageOpen || (root.request && !root.request.dismissible)
                 ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Behavior on y {
        enabled: root.opened
        NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
    }

    // The open transition leaves y at the height the sheet opened with; a
    // revealed choice or the e-mail page moves it from there.
    function place() {
        if (root.opened)
            root.y = sheetState.emailPageOpen ? root.parent.height : root.parent.height - root.height
    }
    onHeightChanged: root.place()
    onOpened: root.place()
    Connections {
        target: sheetState
        function onChanged() { root.place() }
    }
    Connections {
        target: root.parent
        function onHeightChanged() { root.place() }
    }

    onHeaderTapped: sheetState.tapTitle()
    onClosed: sheetState.sheetClosed()

    SignInSheetState {
        id: sheetState
        objectName: "signInSheetState"
        onFinished: result => root.closeWith(result)
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12

        Label {
            objectName: "signInUnavailable"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 8
            visible: !sheetState.configured
            text: Texts.signIn.accountServiceMissing
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        SignInOptionButton {
            objectName: "signInApple"
            visible: sheetState.configured && sheetState.appleOffered && sheetState.appleFirst
            text: Texts.signIn.continueWithApple
            iconCode: Icons.mdiApple
            enabled: !sheetState.busy
            onClicked: sheetState.continueWithApple()
        }
        SignInOptionButton {
            objectName: "signInGoogle"
            visible: sheetState.configured
            text: Texts.signIn.continueWithGoogle
            iconCode: Icons.mdiGoogle
            enabled: !sheetState.busy
            onClicked: sheetState.continueWithGoogle()
        }
        SignInOptionButton {
            objectName: "signInAppleAfterGoogle"
            visible: sheetState.configured && sheetState.appleOffered && !sheetState.appleFirst
            text: Texts.signIn.continueWithApple
            iconCode: Icons.mdiApple
            enabled: !sheetState.busy
            onClicked: sheetState.continueWithApple()
        }
        SignInOptionButton {
            objectName: "signInEmail"
            visible: sheetState.configured && sheetState.emailOptionShown
            text: Texts.signIn.continueWithEmail
            iconCode: Icons.mdiEmail
            enabled: !sheetState.busy
            onClicked: sheetState.continueWithEmail()
        }
        SignInOptionButton {
            objectName: "signInGuest"
            visible: sheetState.allowGuest
            secondary: true
            text: Texts.signIn.continueWithoutAccount
            onClicked: sheetState.continueAsGuest()
        }
        SignInOptionButton {
            objectName: "signInClose"
            visible: !sheetState.configured && !sheetState.allowGuest
            secondary: true
            text: Texts.common.close
            onClicked: root.close()
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 32
            visible: sheetState.busy
            running: visible
        }
    }
}
