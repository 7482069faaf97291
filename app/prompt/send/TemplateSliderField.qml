import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A slider snapped to the field's step, with the value beside it.
FocusScope {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640
    readonly property real sampleWidth: Math.ceil(sample.width)

    objectName: "slider_" + (root.field ? root.field.name : "")
    implicitWidth: root.field && root.field.fullWidth ? 200 : Math.min(root.windowWidth, 200 + root.sampleWidth)
    implicitHeight: 40
    activeFocusOnTab: true

    TextMetrics {
        id: sample
        font: root.textFont
        text: root.field ? root.field.sliderSample : "0"
    }
    FieldFrame {
        anchors.fill: parent
        focused: root.activeFocus
        error: root.field ? root.field.missing : false
    }
    RowLayout {
        anchors.fill: parent
        spacing: 0
        Slider {
            id: slider
            objectName: "sliderControl"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            from: root.field ? root.field.sliderMin : 0
            to: root.field ? root.field.sliderMax : 100
            stepSize: root.field && root.field.sliderDivisions > 0 ? root.field.sliderStep : 0
            snapMode: stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
            value: root.field ? root.field.sliderValue : 0
            enabled: root.field && !root.field.preview
            onPressedChanged: if (pressed) root.forceActiveFocus()
            onMoved: root.field.moveSlider(value)
        }
        Label {
            objectName: "sliderValue"
            Layout.preferredWidth: root.sampleWidth + 24
            horizontalAlignment: Text.AlignHCenter
            font: root.textFont
            text: root.field ? root.field.text : ""
        }
    }
    ToolTip.visible: hover.hovered && root.field && root.field.label !== ""
    ToolTip.text: root.field ? root.field.label : ""
    HoverHandler { id: hover }
}
