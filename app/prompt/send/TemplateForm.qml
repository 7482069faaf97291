import QtQuick
import QtQuick.Layouts
import Brindlewick

// The prompt body as a form: paragraphs of the literal text with the field
// controls inside them, block controls on rows of their own, gaps for
// blank lines and rows that end with a labelled control.
Column {
    id: root

    property PromptSendModel model
    property bool preview: false
    readonly property font bodyFont: Qt.font({ pixelSize: 15 })
    readonly property real lineHeight: Math.ceil(lineMetrics.height)

    TextMetrics {
        id: lineMetrics
        font: root.bodyFont
        text: "Ag"
    }

    component Paragraph: TemplateParagraph {
        id: paragraph
        property var pieceRuns: []
        runs: paragraph.pieceRuns
        font: root.bodyFont
        color: Theme.onSurface
        rightToLeft: Texts.rightToLeft
        Repeater {
            model: paragraph.pieceRuns.filter(run => run.field >= 0)
            TemplateFieldControl {
                required property var modelData
                paragraphSlot: modelData.field
                field: root.model.fields[modelData.field]
                sendModel: root.model
                textFont: root.bodyFont
            }
        }
    }

    Repeater {
        model: root.model ? root.model.pieces : []

        Loader {
            id: piece
            required property var modelData
            width: root.width
            sourceComponent: modelData.type === "paragraph" ? paragraphPiece
                           : modelData.type === "block" ? blockPiece
                           : modelData.type === "gap" ? gapPiece : rowPiece

            Component {
                id: paragraphPiece
                Paragraph {
                    width: piece.width
                    pieceRuns: piece.modelData.runs
                }
            }
            Component {
                id: blockPiece
                TemplateFieldControl {
                    width: piece.width
                    field: root.model.fields[piece.modelData.field]
                    sendModel: root.model
                    textFont: root.bodyFont
                }
            }
            Component {
                id: gapPiece
                Item {
                    width: piece.width
                    height: piece.modelData.lines * root.lineHeight
                }
            }
            Component {
                id: rowPiece
                RowLayout {
                    width: piece.width
                    spacing: 8
                    Paragraph {
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        pieceRuns: piece.modelData.runs
                        visible: piece.modelData.runs.length > 0
                    }
                    Item {
                        Layout.fillWidth: piece.modelData.runs.length === 0
                        visible: piece.modelData.runs.length === 0
                    }
                    TemplateFieldControl {
                        Layout.maximumWidth: 0.6 * Math.min(root.Window.width > 0 ? root.Window.width : 640, 640)
                        Layout.preferredWidth: implicitWidth
                        Layout.preferredHeight: implicitHeight
                        field: root.model.fields[piece.modelData.field]
                        sendModel: root.model
                        textFont: root.bodyFont
                    }
                }
            }
        }
    }
}
