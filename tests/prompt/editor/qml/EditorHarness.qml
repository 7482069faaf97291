import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brindlewick

// The app root's page stack, dialogs, message bar and Escape without the
// home screen: the editors' pages are pushed onto an empty first screen.
Item {
    id: root

    objectName: "editorHarness"
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.primary
    Material.primary: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    LayoutMirroring.enabled: Texts.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        initialItem: Item {}
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null
    }
    Connections {
        target: Navigator
        function onPushRequested(request) {
            stack.push(request.url, Object.assign({ request: request }, request.properties))
        }
        function onPopRequested(request) {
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
            component.createObject(root, Object.assign({ request: request }, request.properties)).open()
        }
    }
    MessageHost {
        anchors.fill: parent
    }
    Shortcut {
        sequence: "Escape"
        onActivated: {
            const page = stack.currentItem
            if (page && typeof page.canClose === "function" && !page.canClose())
                return
            Navigator.maybePop()
        }
    }
}
