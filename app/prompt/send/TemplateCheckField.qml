import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The on/off control of check box, switch and toggle fields. A toggle is
// its label alone, shown in full colour while on.
FocusScope {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640
    readonly property string kind: root.field ? root.field.control : "checkbox"
    readonly property bool on: root.field ? root.field.checked : false
    readonly property string shownLabel: root.field && root.field.label !== "" ? root.field.label
                                         : (root.kind === "toggle" ? "true" : "")
    readonly property real extra: root.kind === "toggle" ? 24 : root.kind === "switch" ? 120 : 86

    objectName: "check_" + (root.field ? root.field.name : "")
    implicitWidth: root.field && root.field.fullWidth ? 200
                   : Math.min(root.windowWidth, Math.max(root.extra + 24, Math.ceil(metrics.width) + root.extra))
    implicitHeight: 40
    activeFocusOnTab: true

    function flip(value) {
        root.forceActiveFocus()
        root.field.setChecked(value)
    }

    TextMetrics {
        id: metrics
        font: root.textFont
        text: root.shownLabel
    }
    FieldFrame {
        anchors.fill: parent
        focused: root.activeFocus
        error: root.field ? root.field.missing : false
    }
    TapHandler {
        enabled: root.field && !root.field.preview
        onTapped: root.flip(!root.on)
    }

    // Only the mark of the field's kind is made: each costs as much as the rest of the control.
    RowLayout {
        anchors.fill: parent
        spacing: 0
        Loader {
            active: root.kind === "checkbox"
            visible: active
            sourceComponent: CheckBox {
                objectName: "checkMark"
                padding: 4
                checked: root.on
                enabled: root.field && !root.field.preview
                onToggled: root.flip(checked)
            }
        }
        Label {
            Layout.fillWidth: root.kind === "switch" && root.field && root.field.fullWidth
            Layout.leftMargin: root.kind === "checkbox" ? 0 : 12
            Layout.rightMargin: root.kind === "switch" ? 6 : 12
            text: root.shownLabel
            elide: Text.ElideRight
            font.family: root.textFont.family
            font.pixelSize: root.textFont.pixelSize
            font.weight: root.on ? Font.Normal : Font.Medium
            color: root.on ? Theme.onSurface : Theme.mutedSchemeColor
        }
        Loader {
            active: root.kind === "switch"
            visible: active
            sourceComponent: Switch {
                objectName: "switchMark"
                padding: 0
                checked: root.on
                enabled: root.field && !root.field.preview
                onToggled: root.flip(checked)
            }
        }
        Item { Layout.fillWidth: !(root.kind === "switch" && root.field && root.field.fullWidth) }
    }
}
