import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Steps through the field's options with a previous and a next button; the
// ends do not wrap.
FocusScope {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640

    objectName: "cycler_" + (root.field ? root.field.name : "")
    implicitWidth: root.field && root.field.fullWidth ? 200
                   : Math.min(root.windowWidth, Math.max(88 + 28, widest() + 88))
    implicitHeight: 40
    activeFocusOnTab: true

    FontMetrics {
        id: metrics
        font: root.textFont
    }
    function widest() {
        let best = 0
        const texts = root.field ? root.field.options.concat([root.field.label]) : []
        for (const t of texts)
            best = Math.max(best, metrics.advanceWidth(t))
        return Math.ceil(best)
    }

    FieldFrame {
        anchors.fill: parent
        focused: root.activeFocus
        error: root.field ? root.field.missing : false
        fill: hover.hovered ? Theme.surfaceContainerHighest : Theme.surfaceContainerHigh
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.forceActiveFocus() }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        ToolButton {
            objectName: "cyclerPrevious"
            enabled: root.field && root.field.canStepPrevious && !root.field.preview
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            contentItem: IconLabel { code: Texts.rightToLeft ? Icons.navigateNext : Icons.navigateBefore; color: parent.enabled ? Theme.onSurface : Theme.mutedSchemeColor }
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.previous
            onClicked: {
                root.forceActiveFocus()
                root.field.stepChoice(-1)
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font: root.textFont
            text: root.field && root.field.text !== "" ? root.field.text : (root.field ? root.field.label : "")
            color: root.field && root.field.text !== "" ? Theme.onSurface : Theme.mutedSchemeColor
        }
        ToolButton {
            objectName: "cyclerNext"
            enabled: root.field && root.field.canStepNext && !root.field.preview
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            contentItem: IconLabel { code: Texts.rightToLeft ? Icons.navigateBefore : Icons.navigateNext; color: parent.enabled ? Theme.onSurface : Theme.mutedSchemeColor }
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.nextAction
            onClicked: {
                root.forceActiveFocus()
                root.field.stepChoice(1)
            }
        }
    }
    ToolTip.visible: hover.hovered && root.field && root.field.label !== ""
    ToolTip.text: root.field ? root.field.label : ""
}
