import QtQuick
import QtQuick.Controls
import Brindlewick

// A page that closes with whatever the test hands it.
Page {
    id: root

    property PageRequest request
    property string greeting

    function finishWith(value) {
        Navigator.popPage(value)
    }

    objectName: "resultPage"

    Label {
        objectName: "resultPageGreeting"
        text: root.greeting
    }
}
