import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brindlewick

// The app's root: the theme from the seed and the theme mode, right-to-left
// mirroring, the page stack with its transitions, the dialogs, the message
// bar, the keyboard's focus ring, the panel's resize edge and the app-wide
// shortcuts.
Item {
    id: root

    // The transition of the push or pop under way.
    property int activeTransition: Navigator.Fade
    // Just above the window's overlay, which holds the popups (Qt puts it at 1000001).
    readonly property real aboveOverlay: 1000002

    objectName: "appRoot"
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.primary
    Material.primary: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    LayoutMirroring.enabled: Texts.rightToLeft
    LayoutMirroring.childrenInherit: true

    // Popups, menus and dialogs live in the window's overlay, beside this
    // item: it takes the same colours and mirroring.
    Binding { target: root.Overlay.overlay; property: "Material.theme"; value: root.Material.theme }
    Binding { target: root.Overlay.overlay; property: "Material.accent"; value: Theme.primary }
    Binding { target: root.Overlay.overlay; property: "Material.primary"; value: Theme.primary }
    Binding { target: root.Overlay.overlay; property: "Material.background"; value: Theme.surfaceContainerHigh }
    Binding { target: root.Overlay.overlay; property: "Material.foreground"; value: Theme.onSurface }
    Binding { target: root.Overlay.overlay; property: "LayoutMirroring.enabled"; value: Texts.rightToLeft }
    Binding { target: root.Overlay.overlay; property: "LayoutMirroring.childrenInherit"; value: true }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        Behavior on color { ColorAnimation { duration: Theme.changeDuration } }
    }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        // The keys reach the page on top (the home screen's type-to-search and Escape) from the start.
        focus: true
        // The pages' controls inherit the letter case from here.
        font: Theme.controlFont
        initialItem: HomeScreen {}

        pushEnter: root.activeTransition === Navigator.Slide ? slideIn
                   : root.activeTransition === Navigator.Fade ? fadeIn : platformIn
        pushExit: keepBelow
        popEnter: keepBelow
        popExit: root.activeTransition === Navigator.Slide ? slideOut
                 : root.activeTransition === Navigator.Fade ? fadeOut : platformOut
    }

    Transition {
        id: fadeIn
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 }
    }
    Transition {
        id: fadeOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 300 }
    }
    Transition {
        id: slideIn
        NumberAnimation { property: "y"; from: stack.height; to: 0; duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] }
    }
    Transition {
        id: slideOut
        NumberAnimation { property: "y"; from: 0; to: stack.height; duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] }
    }
    Transition {
        id: platformIn
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
            NumberAnimation { property: "y"; from: stack.height * 0.08; to: 0; duration: 200; easing.type: Easing.OutCubic }
        }
    }
    Transition {
        id: platformOut
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
            NumberAnimation { property: "y"; from: 0; to: stack.height * 0.08; duration: 200; easing.type: Easing.InCubic }
        }
    }
    // The page below stays as it is while the new one comes or goes.
    Transition {
        id: keepBelow
        PauseAnimation { duration: 300 }
    }

    Connections {
        target: Navigator
        function onPushRequested(request) {
            root.activeTransition = request.transition
            stack.push(request.url, Object.assign({ request: request }, request.properties))
        }
        function onPopRequested(request) {
            root.activeTransition = request ? request.transition : Navigator.Fade
            if (stack.depth > 1)
                stack.pop()
        }
    }

    Connections {
        target: Dialogs
        function onOpenRequested(request) {
            const component = Qt.createComponent(request.url)
            if (component.status !== Component.Ready) {
                console.warn(component.errorString())
                request.finish()
                return
            }
            const dialog = component.createObject(root, Object.assign({ request: request }, request.properties))
            dialog.open()
        }
    }

    // Above the overlay, so that a message is read also while a sheet, a
    // dialog or a menu is open (their scrim and panels would cover it).
    MessageHost {
        parent: root.Window.contentItem
        z: root.aboveOverlay
        anchors.fill: parent
        Material.theme: root.Material.theme
        Material.accent: Theme.primary
        LayoutMirroring.enabled: Texts.rightToLeft
        LayoutMirroring.childrenInherit: true
    }

    // The keyboard's focus: one plain ring around the focused item, above
    // every page, sheet and menu.
    FocusMark {
        id: focusMark
        window: root.Window.window
    }
    Rectangle {
        objectName: "focusRing"
        parent: root.Window.contentItem
        z: root.aboveOverlay + 1
        visible: focusMark.shown
        x: focusMark.rect.x
        y: focusMark.rect.y
        width: focusMark.rect.width
        height: focusMark.rect.height
        radius: focusMark.radius
        color: "transparent"
        border.width: 3
        border.color: Theme.primary
    }

    PanelResizeHandle {}

    // Whether the keyboard is in a popup, menu or dialog: those close on
    // Escape themselves.
    function inOverlay(item) {
        for (let at = item; at; at = at.parent) {
            if (at === root.Overlay.overlay)
                return true
        }
        return false
    }

    Shortcut {
        sequence: "Escape"
        enabled: !root.inOverlay(root.Window.activeFocusItem)
        onActivated: {
            const page = stack.currentItem
            if (page && typeof page.canClose === "function" && !page.canClose())
                return
            Navigator.maybePop()
        }
    }
    Shortcut {
        sequence: "Ctrl+Q"
        // Application-wide, so that it quits while a modal sheet or dialog
        // is open too (a window shortcut is held back by them).
        context: Qt.ApplicationShortcut
        enabled: AppShell.isLinux
        // Disconnects sync before the process ends, like the tray's Quit.
        onActivated: Desktop.quitApp()
    }
    Shortcut {
        sequence: "Select"
        onActivated: {
            const item = root.Window.activeFocusItem
            if (item && typeof item.clicked === "function")
                item.clicked()
        }
    }
}
