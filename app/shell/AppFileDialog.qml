import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Brindlewick

// The app's file dialog. Where the desktop offers a file chooser (through
// its portal or its own platform theme) that one is used. Otherwise Qt's own
// dialog is, drawn in the app's window in the style's own colours: there its
// selected text is drawn in the app's primary colour and that colour's
// readable pair (the style's pair can be pale on pale), and a suggested file
// name shows its start (the caret would sit at its end, scrolling a long
// name's start out of sight).
FileDialog {
    id: root

    onVisibleChanged: if (root.visible) Qt.callLater(root.fitOwnDialog)

    function findAll(item, test, found) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (test(child))
                found.push(child)
            root.findAll(child, test, found)
        }
        return found
    }
    // Nothing is found while the desktop's chooser is on show: it is not in
    // the window.
    function fitOwnDialog() {
        const window = root.parentWindow
        if (!window || !window.contentItem)
            return
        const lists = root.findAll(window.contentItem,
                                   item => item.objectName === "fileDialogListView" && item.visible, [])
        for (const list of lists) {
            // The dialog's panel: the list's ancestor right in the window's overlay.
            let panel = list
            while (panel.parent && panel.parent.parent && panel.parent.parent !== window.contentItem)
                panel = panel.parent
            for (const field of root.findAll(panel, item => item instanceof TextField, [])) {
                field.selectionColor = Theme.primary
                field.selectedTextColor = Theme.onPrimary
                if (field.objectName === "fileNameTextField")
                    field.cursorPosition = 0
            }
        }
    }
}
