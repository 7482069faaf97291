// The library's logic types as the QML module declares them: QML knows each
// by name (so a property can have it as its type, and qmllint checks the
// bindings on it), reads its properties, and cannot create one.
#include "library/listscroller.h"
#include "shell/qmlruntime.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

class TestLibraryTypes final : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;

    // Compiles the body as a small QML document and returns its root object, or null when it does
    // not compile. The errors pointer is written on every call, so it must not be null; the text
    // is empty on success.
    std::unique_ptr<QObject> create(const QByteArray &body, QString *errors)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQml\nimport Brindlewick\n" + body, QUrl(u"qrc:/tst_librarytypes/Test.qml"_qs));
        std::unique_ptr<QObject> object(component.create());
        *errors = component.errorString();
        return object;
    }

private slots:
    void initTestCase() { prepareQmlEngine(m_engine); }

    void typesAreDeclaredAndUncreatable_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"ListScroller", "PromptListModel", "CategoryListModel", "FilterEntryListModel", "ReorderRowsModel"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void typesAreDeclaredAndUncreatable()
    {
        QFETCH(QString, name);
        QString errors;
        // A property can only be declared with a type QML knows, so this compiles without needing
        // an instance.
        std::unique_ptr<QObject> holder = create("QtObject { property " + name.toLatin1() + " value: null }", &errors);
        QVERIFY2(holder, qPrintable(errors));
        // The module registers its types when it is first imported.
        QVERIFY(qmlTypeId("Brindlewick", 1, 0, qPrintable(name)) >= 0);
        // Must come before the create call that causes the warning; the test also fails if the
        // warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, "QQmlComponent: Component is not ready");
        std::unique_ptr<QObject> made = create(name.toLatin1() + " {}", &errors);
        QVERIFY(!made);
        // A null object could come from any compile error, so the message is checked as well.
        QVERIFY2(errors.contains(u"own"_qs), qPrintable(errors));
    }

    void scrollerPropertiesReachQml()
    {
        // Declared before the view, so it is destroyed after the view that refers to it.
        ListScroller scroller;
        scroller.setStartExtent(-40);
        scroller.setEndExtent(900);
        scroller.setOffset(120);
        scroller.setAttached(true);
        QString errors;
        std::unique_ptr<QObject> view = create("QtObject {\n"
                                               "    property ListScroller scroller\n"
                                               "    readonly property real span: scroller ? scroller.endExtent - "
                                               "scroller.startExtent : 0\n"
                                               "    function jump() { scroller.jumpToStart() }\n"
                                               "}\n",
                                               &errors);
        QVERIFY2(view, qPrintable(errors));
        // Until this the span binding gives 0, as the property is null. Setting it makes the
        // binding run again: 900 - (-40) = 940.
        QVERIFY(view->setProperty("scroller", QVariant::fromValue(&scroller)));
        QCOMPARE(view->property("span").toReal(), 940.0);
        QSignalSpy jumps(&scroller, &ListScroller::jumpRequested);
        QVERIFY(QMetaObject::invokeMethod(view.get(), "jump"));
        QCOMPARE(jumps.size(), 1);
        // The jump asked for from QML carries the start extent set above as its target.
        QCOMPARE(jumps.first().first().toReal(), -40.0);
    }
};

QTEST_MAIN(TestLibraryTypes)
#include "tst_librarytypes.moc"
