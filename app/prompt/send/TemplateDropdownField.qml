import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brindlewick

// A drop-down over the field's options.
ComboBox {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640

    objectName: "dropdown_" + (root.field ? root.field.name : "")
    model: root.field ? root.field.options : []
    currentIndex: root.field ? root.field.chosenIndex : -1
    enabled: root.field && root.field.options.length > 0 && !root.field.preview
    font: root.textFont
    implicitWidth: root.field && root.field.fullWidth ? 200
                   : Math.min(root.windowWidth, Math.max(84, root.widestOption() + Math.max(56, leftPadding + rightPadding)))
    implicitHeight: 40
    // The frame fills the 40 like the other fields' frames on the line.
    topInset: 0
    bottomInset: 0
    onActivated: function(index) { root.field.chooseDropdown(root.textAt(index)) }

    FontMetrics {
        id: metrics
        font: root.textFont
    }
    function widestOption() {
        let best = 0
        for (const option of (root.field ? root.field.options : []))
            best = Math.max(best, metrics.advanceWidth(option))
        return Math.ceil(best)
    }

    // The chosen option as plain text: the style's own is an input field (for editable drop-downs), which
    // made a form of many drop-downs slow to build.
    contentItem: Text {
        padding: 6
        leftPadding: root.mirrored ? 0 : 12
        rightPadding: root.mirrored ? 12 : 0
        text: root.displayText
        font: root.font
        color: root.enabled ? root.Material.foreground : root.Material.hintTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: FieldFrame {
        focused: root.activeFocus || root.popup.visible
        error: root.field ? root.field.missing : false
    }
    delegate: ItemDelegate {
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: root.highlightedIndex === index
        contentItem: Label {
            text: modelData
            font: root.textFont
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }
    ToolTip.visible: hovered && root.field && root.field.label !== ""
    ToolTip.text: root.field ? root.field.label : ""
}
