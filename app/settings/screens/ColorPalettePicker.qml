import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// The colour picker of the app's colour dialogs: a palette of named swatches
// with their shades, and a custom tab of hue, saturation and lightness; the
// colour code below can be typed, copied and pasted. Every change is
// reported through picked; the opacity is offered only with alpha.
ColumnLayout {
    id: root

    property color current: "#F44336"
    property bool alpha: false
    readonly property var swatches: ColorPalettes.namedPalette()
    property int swatchIndex: ColorPalettes.swatchIndexOf(root.current)

    signal picked(color value)

    function pick(c) {
        root.picked(root.alpha ? c : Qt.rgba(c.r, c.g, c.b, 1))
    }

    spacing: 8

    TabBar {
        id: tabs
        Layout.fillWidth: true
        TabButton { objectName: "paletteTab"; text: Texts.colorPicker.palette }
        TabButton { objectName: "customTab"; text: Texts.colorPicker.custom }
    }

    StackLayout {
        Layout.fillWidth: true
        currentIndex: tabs.currentIndex

        ColumnLayout {
            spacing: 8
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: root.swatches
                    Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "swatch_" + index
                        width: 32
                        height: 32
                        radius: 16
                        color: modelData.main
                        border.width: root.swatchIndex === index ? 3 : 1
                        border.color: root.swatchIndex === index ? Theme.onSurface : Theme.outlineVariant
                        ToolTip.visible: swatchHover.hovered
                        ToolTip.text: modelData.name
                        HoverHandler { id: swatchHover }
                        TapHandler {
                            onTapped: {
                                root.swatchIndex = index
                                root.pick(modelData.main)
                            }
                        }
                    }
                }
            }
            Flow {
                objectName: "shades"
                Layout.fillWidth: true
                spacing: 4
                visible: root.swatchIndex >= 0
                Repeater {
                    model: root.swatchIndex >= 0 ? root.swatches[root.swatchIndex].shades : []
                    Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "shade_" + index
                        width: 28
                        height: 28
                        radius: 6
                        color: modelData
                        border.width: Qt.colorEqual(Qt.rgba(root.current.r, root.current.g, root.current.b, 1), modelData) ? 3 : 1
                        border.color: border.width > 1 ? Theme.onSurface : Theme.outlineVariant
                        TapHandler { onTapped: root.pick(modelData) }
                    }
                }
            }
        }

        GridLayout {
            columns: 2
            columnSpacing: 8
            Label { text: "H" }
            Slider {
                objectName: "hueSlider"
                Layout.fillWidth: true
                from: 0; to: 1
                value: Math.max(0, root.current.hslHue)
                onMoved: root.pick(Qt.hsla(value, root.current.hslSaturation, root.current.hslLightness, root.current.a))
            }
            Label { text: "S" }
            Slider {
                Layout.fillWidth: true
                from: 0; to: 1
                value: root.current.hslSaturation
                onMoved: root.pick(Qt.hsla(Math.max(0, root.current.hslHue), value, root.current.hslLightness, root.current.a))
            }
            Label { text: "L" }
            Slider {
                Layout.fillWidth: true
                from: 0; to: 1
                value: root.current.hslLightness
                onMoved: root.pick(Qt.hsla(Math.max(0, root.current.hslHue), root.current.hslSaturation, value, root.current.a))
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: root.alpha
        Label { text: "α" }
        Slider {
            objectName: "alphaSlider"
            Layout.fillWidth: true
            from: 0; to: 1
            value: root.current.a
            onMoved: root.picked(Qt.rgba(root.current.r, root.current.g, root.current.b, value))
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 8
            color: root.current
            border.color: Theme.outline
        }
        TextField {
            id: code
            objectName: "colorCode"
            Layout.fillWidth: true
            text: ColorPalettes.colorCode(root.current, root.alpha)
            font.family: "monospace"
            onEditingFinished: {
                const parsed = ColorPalettes.parseColorCode(text, root.alpha)
                if (parsed.valid)
                    root.picked(parsed)
                else
                    text = Qt.binding(() => ColorPalettes.colorCode(root.current, root.alpha))
            }
        }
        ToolButton {
            objectName: "copyColorCode"
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.copyAction
            contentItem: IconLabel { code: Icons.copy; size: 20; color: Theme.onSurfaceVariant }
            onClicked: ColorPalettes.copyText(code.text)
        }
        ToolButton {
            objectName: "pasteColorCode"
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.paste
            contentItem: IconLabel { code: Icons.paste; size: 20; color: Theme.onSurfaceVariant }
            onClicked: {
                const parsed = ColorPalettes.parseColorCode(ColorPalettes.pastedText(), root.alpha)
                if (parsed.valid)
                    root.picked(parsed)
            }
        }
    }
}
