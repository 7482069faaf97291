import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Picks an hour and a minute. Closes with { hour, minute }, or without one.
DialogCard {
    id: root

    property int hour: 0
    property int minute: 0

    objectName: "templateTimeDialog"
    title: Texts.templateForm.selectTime

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        LayoutMirroring.enabled: false
        Tumbler {
            id: hours
            objectName: "hourTumbler"
            model: 24
            currentIndex: root.hour
            visibleItemCount: 5
            delegate: Label {
                required property int index
                text: String(index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
                font.pixelSize: 20
            }
        }
        Label { text: ":"; font.pixelSize: 20 }
        Tumbler {
            id: minutes
            objectName: "minuteTumbler"
            model: 60
            currentIndex: root.minute
            visibleItemCount: 5
            delegate: Label {
                required property int index
                text: String(index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
                font.pixelSize: 20
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            text: Texts.common.cancel
            flat: true
            onClicked: root.closeWith(undefined)
        }
        Button {
            objectName: "timeOk"
            text: Texts.common.ok
            highlighted: true
            onClicked: root.closeWith({ hour: hours.currentIndex, minute: minutes.currentIndex })
        }
    }
}
