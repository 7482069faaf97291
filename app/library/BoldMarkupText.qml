import QtQuick
import QtQuick.Controls
import Brindlewick

// A centred text whose part between "**" marks is a link in the accent
// colour; without marks the whole text is the link.
Label {
    id: root

    property string markup
    // Shown as it is, without a link.
    property bool plain: false
    readonly property var parts: root.markup.split("**")

    signal actionTriggered()

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>")
    }

    text: {
        if (root.plain)
            return root.escaped(root.markup)
        const link = root.parts.length >= 2 ? root.parts[1] : root.parts[0]
        const before = root.parts.length >= 2 ? root.parts[0] : ""
        const after = root.parts.length >= 3 ? root.parts.slice(2).join("") : ""
        return root.escaped(before) + "<a href=\"action\" style=\"color:" + Theme.primary + "\">"
            + root.escaped(link) + "</a>" + root.escaped(after)
    }
    textFormat: Text.StyledText
    linkColor: Theme.primary
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    color: Theme.onSurfaceVariant
    onLinkActivated: root.actionTriggered()

    HoverHandler {
        cursorShape: root.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
