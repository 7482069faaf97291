import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// All AI services: a check box per service turns it on or off for the send
// bar (stored at once); tapping the rest of a row closes the dialog and
// sends the prompt to that service.
DialogCard {
    id: root

    property PromptSendModel sendModel
    // The names ticked in this dialog, read once when it opens.
    property var selected: []
    property string chosen

    objectName: "aiServicesDialog"
    title: Texts.sending.aiServices
    width: Math.min(440, parent ? parent.width - 32 : 440)

    Component.onCompleted: {
        const names = []
        for (const engine of root.sendModel.allEngines) {
            if (engine.selected)
                names.push(engine.name)
        }
        root.selected = names
    }
    onClosed: {
        if (root.chosen === "")
            return
        const target = root.sendModel
        const name = root.chosen
        Qt.callLater(function() { target.sendToAiEngine(name) })
    }

    Repeater {
        model: root.sendModel ? root.sendModel.allEngines : []
        ItemDelegate {
            id: row
            required property var modelData
            objectName: "serviceRow_" + modelData.name
            Layout.fillWidth: true
            onClicked: {
                root.chosen = modelData.name
                root.closeWith(modelData.name)
            }
            contentItem: RowLayout {
                spacing: 12
                ServiceBadge {
                    objectName: "serviceBadge_" + row.modelData.name
                    iconCode: row.modelData.icon
                    tint: row.modelData.color
                }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                IconLabel {
                    code: Icons.openExternal
                    size: 18
                    color: Theme.mutedSchemeColor
                    ToolTip.visible: openHover.hovered
                    ToolTip.text: Texts.format(Texts.sending.openServiceAppOrWebsite, { service: row.modelData.name })
                    HoverHandler { id: openHover }
                }
                CheckBox {
                    objectName: "serviceCheck_" + row.modelData.name
                    checked: root.selected.indexOf(row.modelData.name) >= 0
                    onToggled: {
                        const names = root.selected.filter(n => n !== row.modelData.name)
                        if (checked)
                            names.push(row.modelData.name)
                        root.selected = names
                        root.sendModel.setAiEngineEnabled(row.modelData.name, checked)
                    }
                }
            }
        }
    }
    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.mutedSchemeColor
        text: Texts.sending.useCopyOrShare
    }
}
