import QtQuick
import Brindlewick

// A category's icon in its colour with a soft shadow; a code outside the
// category icon set shows the default category icon, a value no colour can
// be the default colour (Theme.colorFromRgb).
IconLabel {
    id: root

    property int iconCode: 0
    property int rgb: 0
    property bool placeholder: false

    objectName: "categoryIcon"
    code: Icons.categoryIconFromCode(root.iconCode)
    mdi: true
    size: 24
    color: root.placeholder ? Theme.primary : Theme.colorFromRgb(root.rgb)
    style: Text.Raised
    styleColor: Theme.withAlpha(Theme.shadow, 0.18)
}
