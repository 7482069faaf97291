// The app-link test of the runner's command line.
#include "common/applink.h"

#include <QTest>

// Checks which argument lists count as a link: exactly one argument that opens with a scheme of at
// least two characters and a colon. Qt Test calls the slot ending in _data first, then runs the
// matching test once per row. The metatype declaration lets the argument vector be stored in those
// rows.
Q_DECLARE_METATYPE(std::vector<std::string>)

using Arguments = std::vector<std::string>;

class TestAppLink final : public QObject {
    Q_OBJECT

private slots:
    void isAppLinkArgument_data()
    {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<bool>("expected");

        QTest::newRow("link of the app") << Arguments{"brindlewick://open/x"} << true;
        QTest::newRow("scheme in capitals") << Arguments{"BRINDLEWICK://open/x"} << true;
        QTest::newRow("mixed case") << Arguments{"BrindleWick:open"} << true;
        QTest::newRow("drive letter") << Arguments{"C:\\notes.txt"} << false;
        // One letter before a colon reads as a drive, so the two letters of the next row are the
        // shortest scheme accepted.
        QTest::newRow("one letter before the colon") << Arguments{"x:"} << false;
        QTest::newRow("two letters") << Arguments{"ab:"} << true;
        QTest::newRow("plus, dot and minus") << Arguments{"a+b.c-d:rest"} << true;
        QTest::newRow("digit first") << Arguments{"1ab:"} << false;
        QTest::newRow("no colon") << Arguments{"brindlewick"} << false;
        QTest::newRow("leading blank") << Arguments{" brindlewick:x"} << false;
        QTest::newRow("underscore in scheme") << Arguments{"a_b:x"} << false;
        QTest::newRow("startup flag") << Arguments{"/startup"} << false;
        // A list holding one empty string and a list with no elements are separate cases: reading
        // the first element unchecked would break on the second.
        QTest::newRow("empty argument") << Arguments{""} << false;
        QTest::newRow("no arguments") << Arguments{} << false;
        QTest::newRow("link and another argument") << Arguments{"brindlewick://open/x", "-v"} << false;
        QTest::newRow("another argument and link") << Arguments{"-v", "brindlewick://open/x"} << false;
        // These are UTF-8 bytes above 0x7F, which a letter test that depends on the locale could
        // accept.
        QTest::newRow("non-ASCII letter") << Arguments{"\xc3\xa9t\xc3\xa9:x"} << false;
    }

    void isAppLinkArgument()
    {
        QFETCH(Arguments, arguments);
        QFETCH(bool, expected);
        QCOMPARE(runner::isAppLinkArgument(arguments), expected);
    }

    void longArgument()
    {
        // The whole command line of a program is at most 32767 UTF-16 units.
        const std::string scheme(32000, 'a');
        // The two inputs differ only in ":x", so the colon decides the result and not the length.
        QVERIFY(runner::isAppLinkArgument({scheme + ":x"}));
        QVERIFY(!runner::isAppLinkArgument({scheme}));
    }
};

QTEST_APPLESS_MAIN(TestAppLink)
#include "tst_applink.moc"
