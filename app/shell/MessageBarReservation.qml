import QtQml
import Brindlewick

// Keeps message bars above a screen's own bottom bar while `active`: the
// claim is taken when it turns active, follows `height`, and is let go when
// it turns inactive or goes away.
QtObject {
    id: root

    property bool active: false
    property real height: 0

    function apply() {
        if (root.active)
            MessageBars.reserveBottom(root, root.height)
        else
            MessageBars.releaseBottom(root)
    }

    onActiveChanged: apply()
    onHeightChanged: apply()
    Component.onCompleted: apply()
    Component.onDestruction: MessageBars.releaseBottom(root)
}
