import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The settings' "Account" section: the account tile (who is signed in, and
// Sign in or Sign out) where a backend is set up, and the sync tile (the
// sync state's icon and text, and Sync now). The settings screen loads it
// by name and hands it its own state, which the section does not need:
// the account's state and actions are the section's model.
ColumnLayout {
    id: root

    property var screenState
    // Addresses of user pictures that failed to load.
    property var failedAvatarUrls: []
    readonly property AccountStatusModel account: accountModel

    objectName: "accountSection"
    spacing: 0

    AccountStatusModel {
        id: accountModel
        objectName: "accountStatusModel"
    }

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 4
        text: Texts.account.accountSection
        color: Theme.primary
        font.pixelSize: 14
        font.weight: Font.Medium
    }
    ItemDelegate {
        objectName: "accountTile"
        Layout.fillWidth: true
        visible: accountModel.configured
        onClicked: accountModel.signedIn ? accountModel.signOut() : accountModel.signIn()
        contentItem: RowLayout {
            spacing: 16
            Item {
                implicitWidth: 32
                implicitHeight: 32
                readonly property string avatar: accountModel.accountAvatarUrl.toString()
                readonly property bool showAvatar: avatar.length > 0 && root.failedAvatarUrls.indexOf(avatar) < 0

                IconLabel {
                    anchors.centerIn: parent
                    visible: !parent.showAvatar || avatarImage.status !== Image.Ready
                    code: accountModel.signedIn ? Icons.signedInPerson : Icons.signedOutPerson
                    color: Theme.onSurfaceVariant
                }
                Image {
                    id: avatarImage
                    objectName: "accountAvatar"
                    anchors.fill: parent
                    visible: parent.showAvatar && status === Image.Ready
                    source: parent.showAvatar ? parent.avatar : ""
                    sourceSize: Qt.size(64, 64)
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    // A picture that fails is not tried again while the section lives.
                    onStatusChanged: {
                        if (status === Image.Error)
                            root.failedAvatarUrls = root.failedAvatarUrls.concat([parent.avatar])
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: accountModel.accountTitle
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    text: accountModel.accountSubtitle
                    color: Theme.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
            Button {
                objectName: "accountTileButton"
                flat: true
                text: accountModel.signedIn ? Texts.account.signOut : Texts.account.signIn
                onClicked: accountModel.signedIn ? accountModel.signOut() : accountModel.signIn()
            }
        }
    }
    ItemDelegate {
        objectName: "syncTile"
        Layout.fillWidth: true
        onClicked: accountModel.syncNowAction()
        contentItem: RowLayout {
            spacing: 16
            IconLabel {
                objectName: "syncStatusIcon"
                code: accountModel.syncStatusIcon
                color: Theme.onSurfaceVariant
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: Texts.sync.syncStatusLabel
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "syncStatusText"
                    Layout.fillWidth: true
                    text: accountModel.syncStatusText
                    color: Theme.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
            ToolButton {
                objectName: "syncNowButton"
                visible: accountModel.configured
                ToolTip.visible: hovered
                ToolTip.text: Texts.sync.syncNow
                onClicked: accountModel.syncNowAction()
                contentItem: IconLabel {
                    id: syncGlyph
                    code: Icons.syncNow
                    color: Theme.onSurfaceVariant
                    // Two turns backwards for each press while the sync runs.
                    RotationAnimator on rotation {
                        running: accountModel.spinning
                        from: 0
                        to: -720
                        duration: 2000
                        loops: Animation.Infinite
                        easing.type: Easing.Bezier
                        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                        onStopped: syncGlyph.rotation = 0
                    }
                }
            }
        }
    }
}
