import QtQuick
import QtQuick.Controls
import Brindlewick

// The first element of the trash list: the 30-day note and "Empty Now",
// which is enabled only while the trash holds something.
Column {
    id: root

    required property HomeScreenState homeState

    objectName: "trashHeader"
    spacing: 8
    topPadding: 8
    bottomPadding: 8

    Label {
        objectName: "trashAutoDeleteNote"
        width: root.width - 48
        x: 24
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: Texts.trash.autoDeleteNote
        color: Theme.onSurfaceVariant
    }
    Button {
        objectName: "trashEmptyNowButton"
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        enabled: root.homeState.baseCount > 0
        text: Texts.trash.emptyNow
        onClicked: root.homeState.selectionActions.emptyTrash()
    }
}
