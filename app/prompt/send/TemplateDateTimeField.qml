import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// A date, time or date-and-time field: tapping it or its button opens the
// date picker, the time picker, or one after the other.
FocusScope {
    id: root

    property TemplateFieldItem field
    property font textFont
    property real windowWidth: 640
    readonly property string dateKind: root.field ? root.field.dateTimeKind : "date"

    objectName: "datetime_" + (root.field ? root.field.name : "")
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
        const kind = root.dateKind
        const start = target.pickerStart()
        function askTime(date) {
            const timeRequest = Dialogs.open("TemplateTimeDialog.qml", { hour: start.getHours(), minute: start.getMinutes() })
            timeRequest.finished.connect(function(time) {
                if (time !== undefined && time !== null)
                    target.pickDateTime(date, time.hour, time.minute)
            })
        }
        if (kind === "time") {
            askTime(start)
            return
        }
        const dateRequest = Dialogs.open("TemplateDateDialog.qml", { selected: start })
        dateRequest.finished.connect(function(date) {
            if (date === undefined || date === null)
                return
            if (kind === "date")
                target.pickDateTime(date, 0, 0)
            else
                askTime(date)
        })
    }

    FieldFrame {
        anchors.fill: parent
        focused: root.activeFocus
        error: root.field ? root.field.missing : false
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
            color: root.field && root.field.text !== "" ? Theme.onSurface : Theme.mutedSchemeColor
        }
        ToolButton {
            objectName: "pickDateButton"
            implicitWidth: 40
            implicitHeight: 40
            contentItem: IconLabel {
                code: root.dateKind === "time" ? Icons.time : root.dateKind === "datetime" ? Icons.dateTime : Icons.date
                size: 18
                color: Theme.onSurfaceVariant
            }
            ToolTip.visible: hovered
            ToolTip.text: root.dateKind === "time" ? Texts.templateForm.selectTime
                          : root.dateKind === "datetime" ? Texts.templateForm.selectDateAndTime : Texts.templateForm.selectDate
            onClicked: root.pick()
        }
    }
    ToolTip.visible: hover.hovered && root.field && root.field.text !== "" && root.field.label !== ""
    ToolTip.text: root.field ? root.field.label : ""
}
