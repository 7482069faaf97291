import QtQuick
import QtQuick.Controls
import Brindlewick

// The prompt card's menu: run, edit, select, reorder, then move to trash in
// the warning colour. Reorder is offered while no search narrows the list.
Menu {
    id: root

    signal runChosen()
    signal editChosen()
    signal moveToTrashChosen()
    signal selectChosen()
    signal reorderChosen()
    property bool canReorder: true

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
        objectName: "promptMenuSelect"
        text: Texts.common.selectAction
        iconCode: Icons.mdiSelect
        mdiIcon: true
        onTriggered: root.selectChosen()
    }
    MenuEntryRow {
        objectName: "promptMenuReorder"
        text: Texts.library.reorder
        iconCode: Icons.mdiReorder
        mdiIcon: true
        enabled: root.canReorder
        onTriggered: root.reorderChosen()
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
