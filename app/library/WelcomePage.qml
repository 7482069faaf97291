import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brindlewick

// The first start's welcome: the language picker and a close button at the
// top, the headline and introduction, three pages side by side with their
// dots, and Next (Get started on the last page) at the foot. Closes with true
// when the user is done, without a result when closed.
Page {
    id: root

    property PageRequest request
    readonly property real columnWidth: Math.min(root.width, 640)
    readonly property real pageWidth: root.columnWidth * 0.88
    readonly property var pages: [
        { icon: Icons.welcomeIntro, mdi: false, title: Texts.welcome.introWelcomeTitle, text: Texts.welcome.introWelcomeText },
        { icon: Icons.welcomeLibrary, mdi: false, title: Texts.welcome.introLibraryTitle, text: Texts.welcome.introLibraryText },
        { icon: Icons.mdiWelcomeTemplates, mdi: true, title: Texts.welcome.introTemplatesTitle, text: Texts.welcome.introTemplatesText }
    ]

    function goToPage(target, scrollToTop) {
        if (!welcome.beginPageChange(target))
            return
        pageView.currentIndex = target
        if (scrollToTop && Math.abs(scroller.contentY - scroller.originY) >= 1) {
            scrollBack.to = scroller.originY
            scrollBack.restart()
        }
        pageChange.restart()
    }
    function pageAreaHeight() {
        let height = 0
        for (let i = 0; i < measure.count; ++i)
            height = Math.max(height, measure.itemAt(i).implicitHeight)
        return Math.ceil(height)
    }

    objectName: "welcomePage"
    background: ScreenBackground {}

    WelcomePageModel {
        id: welcome
        objectName: "welcomeModel"
        bottomClearance: bar.implicitHeight + 8
        onFinished: { if (root.request) root.request.finish(true) }
    }
    Timer {
        id: pageChange
        interval: welcome.pageChangeMs
        onTriggered: welcome.endPageChange()
    }
    NumberAnimation {
        id: scrollBack
        target: scroller
        property: "contentY"
        duration: welcome.pageChangeMs
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1]
    }
    // Sizes the page area: the tallest card at the page width.
    Repeater {
        id: measure
        model: root.pages
        delegate: WelcomePageCard {
            required property var modelData
            visible: false
            width: root.pageWidth
            iconCode: modelData.icon
            mdi: modelData.mdi
            title: modelData.title
            text: modelData.text
        }
    }

    header: ToolBar {
        implicitHeight: 64
        background: TopBarBackdrop { screenHeight: root.height }
        LanguageMenu {
            anchors.left: parent.left
            anchors.leftMargin: (root.width - root.columnWidth) / 2 + 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(260, root.columnWidth - 80)
            languages: welcome.languages
            selectedTag: welcome.languageTag
            onChosen: tag => welcome.chooseLanguage(tag)
        }
        ScreenCloseButton {
            objectName: "welcomeClose"
            anchors.right: parent.right
            anchors.rightMargin: (root.width - root.columnWidth) / 2 + 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: { if (root.request) root.request.finish() }
        }
    }

    Flickable {
        id: scroller
        objectName: "welcomeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            // The room left over is shared out evenly between the parts.
            readonly property real gap: Math.max(12, (scroller.height - bar.implicitHeight - 8 - headline.height
                                                     - intro.height - pageView.height - dots.height) / 5)
            width: scroller.width
            topPadding: column.gap
            bottomPadding: bar.implicitHeight + 8
            spacing: column.gap

            Label {
                id: headline
                objectName: "welcomeHeadline"
                x: (root.width - root.columnWidth) / 2 + 24
                width: root.columnWidth - 48
                bottomPadding: 8
                text: Texts.welcome.headline
                font.pixelSize: 26
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.onSurface
            }
            Label {
                id: intro
                x: (root.width - root.columnWidth) / 2 + 24
                width: root.columnWidth - 48
                text: Texts.welcome.introduction
                font.pixelSize: 15
                lineHeight: 1.4
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
            ListView {
                id: pageView
                objectName: "welcomePages"
                width: scroller.width
                height: root.pageAreaHeight()
                orientation: ListView.Horizontal
                model: root.pages
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: (width - root.pageWidth) / 2
                preferredHighlightEnd: (width + root.pageWidth) / 2
                highlightMoveDuration: welcome.pageChangeMs
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                delegate: WelcomePageCard {
                    required property var modelData
                    required property int index
                    objectName: "welcomePageCard" + index
                    width: root.pageWidth
                    height: pageView.height
                    iconCode: modelData.icon
                    mdi: modelData.mdi
                    title: modelData.title
                    text: modelData.text
                }
                onCurrentIndexChanged: welcome.currentPage = currentIndex

                MouseArea {
                    id: pointerOverPages
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    hoverEnabled: AppShell.isDesktop
                    // A step the page-wide handler below left alone scrolls the page, never the cards sideways.
                    onWheel: wheel => {
                        const limit = Math.max(scroller.originY, scroller.contentHeight - scroller.height + scroller.originY)
                        scroller.contentY = Math.max(scroller.originY, Math.min(limit, scroller.contentY - wheel.angleDelta.y / 120 * 48))
                        wheel.accepted = true
                    }
                }
            }
            WelcomePageDots {
                id: dots
                anchors.horizontalCenter: parent.horizontalCenter
                count: root.pages.length
                current: welcome.currentPage
            }
        }
    }

    // Desktop wheels page through the cards, unless the page is scrolled and
    // the pointer is off the cards: then the wheel scrolls the page.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        enabled: AppShell.isDesktop
        onWheel: wheel => {
            if (!pointerOverPages.containsMouse && scroller.contentY > scroller.originY) {
                wheel.accepted = false
                return
            }
            const target = welcome.wheelTarget(wheel.angleDelta.x, wheel.angleDelta.y)
            if (target < 0 && !welcome.animating) {
                wheel.accepted = false
                return
            }
            wheel.accepted = true
            if (target >= 0)
                root.goToPage(target, false)
        }
    }

    BottomActionBar {
        id: bar
        objectName: "welcomeBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        leftMargin: (root.width - root.columnWidth) / 2
        rightMargin: (root.width - root.columnWidth) / 2
        label: welcome.lastPage ? Texts.welcome.getStarted : Texts.common.nextAction
        labelFadeMs: 250
        busy: welcome.finishing
        onActivated: {
            if (welcome.lastPage)
                welcome.finish()
            else
                root.goToPage(welcome.currentPage + 1, true)
        }
    }
}
