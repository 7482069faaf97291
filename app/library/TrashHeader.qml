import QtQuick
import QtQuick.Controls
import Brindlewick

// The first element of the trash list: the 30-day note and "Empty Now",
// which is enabled only while the trash holds something and no write of the
// chosen items runs; while one does (emptying a trash of a hundred thousand
// takes seconds) a ring turns beside it.
Column {
    id: root

    required property HomeScreenState homeState
    readonly property bool writing: root.homeState.selectionActions.writing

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
        enabled: root.homeState.baseCount > 0 && !root.writing
        text: Texts.trash.emptyNow
        onClicked: root.homeState.selectionActions.emptyTrash()

        Loader {
            objectName: "trashEmptying"
            active: root.writing
            visible: active
            width: 32
            height: 32
            anchors.left: parent.right
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: BusyIndicator {
                running: true
                padding: 2
            }
        }
    }
}
