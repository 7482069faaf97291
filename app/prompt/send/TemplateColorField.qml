import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A colour field: the box shows the colour and its text; tapping it or its
// button opens the colour picker.
FocusScope {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640
    readonly property bool parses: root.field ? root.field.hasSwatch : false
    // The colour over the page background, as the box shows it.
    readonly property color shown: root.parses ? Qt.tint(Theme.background, root.field.swatch) : "transparent"
    readonly property bool light: root.parses && (0.299 * root.shown.r + 0.587 * root.shown.g + 0.114 * root.shown.b) > 0.6
    readonly property color contrast: root.parses ? (root.light ? "black" : "white") : Theme.onSurface
    readonly property color shade: root.parses ? Qt.hsla(root.shown.hslHue, root.shown.hslSaturation,
        Math.max(0, Math.min(1, root.shown.hslLightness + (root.light ? -0.08 : 0.08))), 1) : "transparent"

    objectName: "color_" + (root.field ? root.field.name : "")
    implicitWidth: root.field && root.field.fullWidth ? 200
                   : Math.min(root.windowWidth, Math.max(52 + 28, Math.ceil(metrics.width) + 52))
    implicitHeight: 40
    activeFocusOnTab: true

    TextMetrics {
        id: metrics
        font: root.textFont
        text: root.field && root.field.text !== "" ? root.field.text : (root.field && root.field.label !== "" ? root.field.label : " ")
    }

    function pick() {
        if (!root.field || root.field.preview)
            return
        root.forceActiveFocus()
        const target = root.field
        const request = Dialogs.open("TemplateColorDialog.qml", {
            start: target.colorPickerStart(),
            withAlpha: target.colorPickerAllowsAlpha()
        })
        request.finished.connect(function(result) {
            if (result !== undefined && result !== null)
                target.pickColor(result)
        })
    }

    FieldFrame {
        anchors.fill: parent
        focused: root.activeFocus
        error: root.field ? root.field.missing : false
        fill: root.parses ? root.shown : "transparent"
        border.color: root.field && root.field.missing ? Theme.error : root.activeFocus ? Theme.primary
                      : root.parses ? Theme.outlineVariant : Theme.outline
    }
    TapHandler { onTapped: root.pick() }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        spacing: 0
        Label {
            Layout.fillWidth: true
            elide: Text.ElideRight
            font: root.textFont
            text: root.field && root.field.text !== "" ? root.field.text : (root.field ? root.field.label : "")
            color: root.field && root.field.text !== "" ? root.contrast
                   : (root.parses ? Theme.withAlpha(root.contrast, 0.72) : Theme.mutedSchemeColor)
        }
        ToolButton {
            objectName: "pickColorButton"
            implicitWidth: 40
            implicitHeight: 40
            background: Rectangle { radius: 8; color: root.parses ? root.shade : "transparent" }
            contentItem: IconLabel { code: Icons.palette; size: 18; color: root.contrast }
            ToolTip.visible: hovered
            ToolTip.text: Texts.colorPicker.chooseColor
            onClicked: root.pick()
        }
    }
    ToolTip.visible: hover.hovered && root.field && root.field.text !== "" && root.field.label !== ""
    ToolTip.text: root.field ? root.field.label : ""
}
