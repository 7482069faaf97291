import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brindlewick

// Picks a day between 1 January 1900 and 1 January 2100. Closes with the
// day, or without one.
DialogCard {
    id: root

    property date selected: new Date()
    property int shownYear: root.selected.getFullYear()
    property int shownMonth: root.selected.getMonth()
    readonly property date first: new Date(1900, 0, 1)
    readonly property date last: new Date(2100, 0, 1)

    objectName: "templateDateDialog"
    title: Texts.templateForm.selectDate

    function stepMonth(delta) {
        let month = root.shownMonth + delta
        let year = root.shownYear + Math.floor(month / 12)
        month = ((month % 12) + 12) % 12
        if (year < 1900 || year > 2100 || (year === 2100 && month > 0))
            return
        root.shownYear = year
        root.shownMonth = month
    }

    RowLayout {
        Layout.fillWidth: true
        ToolButton {
            contentItem: IconLabel { code: Texts.rightToLeft ? Icons.chevronRight : Icons.chevronLeft; color: Theme.onSurface }
            onClicked: root.stepMonth(-1)
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.weight: Font.Medium
            text: Qt.locale(Texts.localeTag).standaloneMonthName(root.shownMonth) + " " + root.shownYear
        }
        ToolButton {
            contentItem: IconLabel { code: Texts.rightToLeft ? Icons.chevronLeft : Icons.chevronRight; color: Theme.onSurface }
            onClicked: root.stepMonth(1)
        }
    }
    DayOfWeekRow {
        Layout.fillWidth: true
        locale: grid.locale
        // The short names, or the narrow ones where those do not fit a
        // column (in Arabic the short names are the full ones).
        delegate: Label {
            id: dayName
            required property var model
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.weight: Font.Medium
            text: shortWidth.advanceWidth <= dayName.width - 2 ? model.shortName : model.narrowName
            TextMetrics {
                id: shortWidth
                font: dayName.font
                text: dayName.model.shortName
            }
        }
    }
    MonthGrid {
        id: grid
        objectName: "dateGrid"
        Layout.fillWidth: true
        month: root.shownMonth
        year: root.shownYear
        locale: Qt.locale(Texts.localeTag)
        delegate: Label {
            required property var model
            readonly property bool allowed: model.date >= root.first && model.date <= root.last
            readonly property bool chosen: model.year === root.selected.getFullYear()
                                           && model.month === root.selected.getMonth()
                                           && model.day === root.selected.getDate()
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            opacity: model.month === grid.month && allowed ? 1 : 0.35
            text: model.day
            color: chosen ? Theme.onPrimary : Theme.onSurface
            background: Rectangle {
                radius: height / 2
                color: chosen ? Theme.primary : "transparent"
            }
        }
        onClicked: function(date) {
            if (date >= root.first && date <= root.last)
                root.selected = date
        }
    }

    footer: DialogButtonBox {
        Button {
            text: Texts.common.cancel
            flat: true
            onClicked: root.closeWith(undefined)
        }
        Button {
            objectName: "dateOk"
            text: Texts.common.ok
            highlighted: true
            onClicked: root.closeWith(root.selected)
        }
    }
}
