import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// One full-width way to sign in: a logo and its label.
Button {
    id: root

    property int iconCode: 0
    property bool mdi: true
    property bool secondary: false

    Layout.fillWidth: true
    implicitHeight: 52
    flat: root.secondary
    highlighted: false

    contentItem: RowLayout {
        spacing: 12
        Item { Layout.fillWidth: true }
        IconLabel {
            visible: root.iconCode !== 0
            code: root.iconCode
            mdi: root.mdi
            size: 20
            color: root.enabled ? Theme.onSurface : Theme.withAlpha(Theme.onSurface, 0.38)
        }
        Label {
            text: root.text
            font.pixelSize: 15
            font.weight: Font.Medium
            color: root.enabled ? (root.secondary ? Theme.primary : Theme.onSurface)
                                : Theme.withAlpha(Theme.onSurface, 0.38)
            elide: Text.ElideRight
        }
        Item { Layout.fillWidth: true }
    }
}
