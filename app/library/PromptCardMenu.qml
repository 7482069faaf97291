import QtQuick
import QtQuick.Controls
import Brindlewick

// The prompt card's menu: run, edit, select, reorder, then move to trash in
// the warning colour. Selection and reordering are the home screen's modes
// of their own; their entries stay disabled until those modes exist.
Menu {
    id: root

    signal runChosen()
    signal editChosen()
    signal moveToTrashChosen()

    MenuEntryRow {
        objectName: "promptMenuRun"
        text: Texts.common.run
        iconCode: Icons.run
        onTriggered: root.runChosen()
    }
    MenuEntryRow {
        objectName: "promptMenuEdit"
        text: Texts.common.edit
        iconCode: Icons.edit
        onTriggered: root.editChosen()
    }
    MenuEntryRow {
        text: Texts.common.selectAction
        iconCode: Icons.mdiSelect
        mdiIcon: true
        enabled: false
    }
    MenuEntryRow {
        text: Texts.library.reorder
        iconCode: Icons.mdiReorder
        mdiIcon: true
        enabled: false
    }
    MenuSeparator {
        leftPadding: 12
        rightPadding: 12
    }
    MenuEntryRow {
        objectName: "promptMenuMoveToTrash"
        text: Texts.common.deleteAction
        iconCode: Icons.mdiMoveToTrash
        mdiIcon: true
        tint: Theme.error
        onTriggered: root.moveToTrashChosen()
    }
}
