// The hot-key record: its stored JSON, the recorder's key mapping and the caps.
#include "settings/hotkey.h"

#include <QTest>

// Runs the hot-key functions on fixed values with no event loop, mostly as pairs of slots: a _data
// slot fills named rows, and its twin runs once per row and fetches the columns by name. The
// metatype declaration lets a Hotkey travel in such a row, and must stand at global scope ahead of
// the class.
Q_DECLARE_METATYPE(Hotkey)

class TestHotkey final : public QObject {
    Q_OBJECT

private slots:
    void encodesCompactlyWithSortedModifiers_data()
    {
        QTest::addColumn<Hotkey>("hotkey");
        QTest::addColumn<QString>("json");
        QTest::newRow("default") << hotkeys::defaultHotkey()
                                 << R"({"usageCode":458771,"modifiers":["control","shift"]})";
        QTest::newRow("recorded Shift+Ctrl+P")
            << Hotkey{458771, {"shift", "control"}} << R"({"usageCode":458771,"modifiers":["control","shift"]})";
        QTest::newRow("no modifier") << Hotkey{0x7003A, {}} << R"({"usageCode":458810,"modifiers":[]})";
        // Sorting and dropping repeats both happen on encoding: meta, alt, meta becomes alt, meta.
        QTest::newRow("repeated") << Hotkey{0x70004, {"meta", "alt", "meta"}}
                                  << R"({"usageCode":458756,"modifiers":["alt","meta"]})";
    }
    void encodesCompactlyWithSortedModifiers()
    {
        QFETCH(Hotkey, hotkey);
        QFETCH(QString, json);
        QCOMPARE(encodeHotkeyJson(hotkey), json);
        // The way back is checked by encoding again, since a row's own Hotkey may hold its
        // modifiers unsorted or twice and need not equal the parsed one.
        const auto back = parseHotkeyJson(json);
        QVERIFY(back);
        QCOMPARE(encodeHotkeyJson(*back), json);
    }

    void rejectsWhatIsNoRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("not json") << "Ctrl+Shift+P";
        QTest::newRow("array") << "[1]";
        QTest::newRow("no code") << R"({"modifiers":["control"]})";
        QTest::newRow("code as text") << R"({"usageCode":"458771","modifiers":[]})";
        QTest::newRow("fraction") << R"({"usageCode":4587.5,"modifiers":[]})";
        // One unknown name refuses the whole record; it is not dropped to leave a hot key without
        // modifiers.
        QTest::newRow("unknown modifier") << R"({"usageCode":458771,"modifiers":["hyper"]})";
    }
    void rejectsWhatIsNoRecord()
    {
        QFETCH(QString, text);
        QVERIFY(!parseHotkeyJson(text));
        QCOMPARE(hotkeyOrDefault(text), hotkeys::defaultHotkey());
    }

    void mapsQtKeysToUsageCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("usage");
        QTest::newRow("A") << int(Qt::Key_A) << 0x70004;
        QTest::newRow("P") << int(Qt::Key_P) << 0x70013;
        QTest::newRow("1") << int(Qt::Key_1) << 0x7001E;
        // The digit 0 follows 9: 0x7001E for 1 plus nine gives 0x70027.
        QTest::newRow("0") << int(Qt::Key_0) << 0x70027;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0x7003A;
        // F13 does not continue from F12, which is 0x70045, so one offset cannot cover all
        // function keys.
        QTest::newRow("F13") << int(Qt::Key_F13) << 0x70068;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0x7002C;
        QTest::newRow("Left") << int(Qt::Key_Left) << 0x70050;
    }
    void mapsQtKeysToUsageCodes()
    {
        QFETCH(int, key);
        QFETCH(int, usage);
        QCOMPARE(usageCodeForQtKey(key), std::optional<int>(usage));
    }

    void modifiersAloneAreNoKey()
    {
        for (int key : {int(Qt::Key_Control), int(Qt::Key_Shift), int(Qt::Key_Alt), int(Qt::Key_Meta)})
            QVERIFY(!usageCodeForQtKey(key));
        QCOMPARE(modifierNamesForQt(Qt::ShiftModifier | Qt::ControlModifier), QStringList({"control", "shift"}));
    }

    void capsShowModifiersThenTheKey()
    {
        QCOMPARE(hotkeyKeyCaps(hotkeys::defaultHotkey()), QStringList({"Ctrl", "Shift", "P"}));
        // Caps do not take the alphabetical order of the JSON, which would put alt before shift.
        // 0x70045 is F1's 0x7003A plus eleven, so F12.
        QCOMPARE(hotkeyKeyCaps({0x70045, {"shift", "alt", "meta"}}), QStringList({"Shift", "Alt", "Meta", "F12"}));
        QCOMPARE(hotkeyKeyCaps({0x7001E, {}}), QStringList{"1"});
    }
};

QTEST_APPLESS_MAIN(TestHotkey)
#include "tst_hotkey.moc"
