/*
 * Checks the hot-key value from several sides: reading it from stored JSON and writing it back,
 * comparing combinations, refusing keys that would get in the way of typing, and recording a Qt
 * key press. The last test checks the key table behind them. Usage codes are decimal in some tests
 * and hex in others: 458756 and 0x70004 are the same key.
 */
#include "settings/hotkey.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<HotkeyModifier>)

using M = HotkeyModifier;

class TestHotkey final : public QObject {
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("usage");
        QTest::addColumn<QList<HotkeyModifier>>("modifiers");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("stored");
        const QString ctrlShiftP = R"({"usageCode":458771,"modifiers":["control","shift"]})";
        const QList<M> cs{M::control, M::shift};
        QTest::newRow("empty text") << "" << 458771 << cs << "Ctrl+Shift+P" << ctrlShiftP;
        QTest::newRow("not JSON") << "{" << 458771 << cs << "Ctrl+Shift+P" << ctrlShiftP;
        QTest::newRow("an array") << "[1,2]" << 458771 << cs << "Ctrl+Shift+P" << ctrlShiftP;
        QTest::newRow("usage as text") << R"({"usageCode":"458771"})" << 458771 << cs << "Ctrl+Shift+P" << ctrlShiftP;
        // A bad usage code drops the whole record: the alt beside it is a valid name but goes too,
        // and the default comes back unmixed.
        QTest::newRow("unknown usage") << R"({"usageCode":1,"modifiers":["alt"]})" << 458771 << cs << "Ctrl+Shift+P"
                                       << ctrlShiftP;
        // Bad modifiers, unlike a bad usage code, are skipped one by one: "Ctrl" is not the name
        // "control" and 3 is not text, which leaves meta and alt. The display keeps that order,
        // while the stored form puts alt first.
        QTest::newRow("names compared exactly, record order kept")
            << R"({"usageCode":458756,"modifiers":["meta","Ctrl",3,"alt"]})" << 458756 << QList<M>{M::meta, M::alt}
            << "Win+Alt+A" << R"({"usageCode":458756,"modifiers":["alt","meta"]})";
        // A missing modifier list means no modifiers, not the default's, and is written back as an
        // empty array.
        QTest::newRow("no modifiers") << R"({"usageCode":458771})" << 458771 << QList<M>{} << "P"
                                      << R"({"usageCode":458771,"modifiers":[]})";
        QTest::newRow("function key") << R"({"usageCode":458810,"modifiers":["shift","alt"]})" << 458810
                                      << QList<M>{M::shift, M::alt} << "Shift+Alt+F1"
                                      << R"({"usageCode":458810,"modifiers":["alt","shift"]})";
        QTest::newRow("space") << R"({"usageCode":458796,"modifiers":["control"]})" << 458796 << QList<M>{M::control}
                               << "Ctrl+SPACE" << R"({"usageCode":458796,"modifiers":["control"]})";
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(int, usage);
        QFETCH(QList<HotkeyModifier>, modifiers);
        QFETCH(QString, display);
        QFETCH(QString, stored);
        const Hotkey parsed = parseHotkeyJson(text, defaultShowHideHotkey());
        QCOMPARE(parsed.usageCode, usage);
        QCOMPARE(parsed.modifiers, modifiers);
        QCOMPARE(hotkeyDisplayText(parsed), display);
        // The read-back below falls back to usage 0 instead of the default, so stored text that
        // fails to parse cannot pass by landing on Ctrl+Shift+P.
        QCOMPARE(encodeHotkeyJson(parsed), stored);
        // What was stored reads back as the same combination.
        QVERIFY(sameCombination(parseHotkeyJson(stored, makeHotkey(0, {})), parsed));
    }

    void combinationsIgnoreOrderAndRepeats()
    {
        QVERIFY(sameCombination(makeHotkey(458771, {M::shift, M::control}), makeHotkey(458771, {M::control, M::shift, M::shift})));
        QVERIFY(!sameCombination(makeHotkey(458771, {M::control}), makeHotkey(458771, {M::control, M::shift})));
        QVERIFY(!sameCombination(makeHotkey(458771, {M::control}), makeHotkey(458772, {M::control})));
        // Equal arguments still give two different identifiers, so an identifier cannot tell
        // whether two combinations match.
        QVERIFY(makeHotkey(1, {}).identifier != makeHotkey(1, {}).identifier);
    }

    void refusesKeysThatWouldSwallowTyping_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<QList<HotkeyModifier>>("modifiers");
        QTest::addColumn<bool>("refused");
        QTest::newRow("bare letter") << 0x70004 << QList<M>{} << true;
        QTest::newRow("bare digit") << 0x7001E << QList<M>{} << true;
        QTest::newRow("bare space") << 0x7002C << QList<M>{} << true;
        // Shift or caps lock is not enough, as the key still types a character with it; control,
        // alt or meta is.
        QTest::newRow("shift and a letter") << 0x70004 << QList<M>{M::shift} << true;
        QTest::newRow("caps lock and a comma") << 0x70036 << QList<M>{M::capsLock} << true;
        QTest::newRow("ctrl and a letter") << 0x70004 << QList<M>{M::control} << false;
        QTest::newRow("alt, shift and a digit") << 0x7001E << QList<M>{M::alt, M::shift} << false;
        QTest::newRow("win and a letter") << 0x70004 << QList<M>{M::meta} << false;
        QTest::newRow("bare F9") << 0x70042 << QList<M>{} << false;
        QTest::newRow("bare Pause") << 0x70048 << QList<M>{} << false;
    }
    void refusesKeysThatWouldSwallowTyping()
    {
        QFETCH(int, usage);
        QFETCH(QList<HotkeyModifier>, modifiers);
        QFETCH(bool, refused);
        // Only this one reason counts as refused; any other value would pass as accepted.
        QCOMPARE(hotkeyRefusal(makeHotkey(usage, modifiers)) == HotkeyRefusal::printableWithoutModifier, refused);
    }

    void recordsKeyPresses_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("qtModifiers");
        QTest::addColumn<QString>("display");
        QTest::newRow("ctrl+shift+p") << int(Qt::Key_P) << int(Qt::ControlModifier | Qt::ShiftModifier) << "Ctrl+Shift+P";
        // With shift held, Qt can report the shifted character, here the exclamation mark, and the
        // recorder has to map it back to the key that carries 1.
        QTest::newRow("shifted digit is the digit key") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier | Qt::AltModifier)
                                                      << "Alt+Shift+1";
        QTest::newRow("win+space") << int(Qt::Key_Space) << int(Qt::MetaModifier) << "Win+SPACE";
        // A press that records no hot key is compared as empty text; that is the result expected
        // for a modifier on its own and for a key without a table entry.
        QTest::newRow("lone modifier") << int(Qt::Key_Control) << int(Qt::ControlModifier) << "";
        QTest::newRow("key outside the table") << int(Qt::Key_VolumeUp) << 0 << "";
    }
    void recordsKeyPresses()
    {
        QFETCH(int, key);
        QFETCH(int, qtModifiers);
        QFETCH(QString, display);
        const std::optional<Hotkey> recorded = hotkeyFromKeyPress(key, qtModifiers);
        QCOMPARE(recorded ? hotkeyDisplayText(*recorded) : QString(), display);
    }

    void everyKeyHasOneEntry()
    {
        // The recorder, the display and the X11 grab read one table: no usage, Qt key or key symbol twice.
        QSet<int> usages, qtKeys;
        QSet<quint32> keysyms;
        // Walks 256 usage codes and skips those without an entry. An entry outside this range
        // would be neither checked nor counted.
        for (int usage = 0x70000; usage < 0x70100; ++usage) {
            const HotkeyKey *k = hotkeyKeyByUsage(usage);
            if (!k)
                continue;
            // Has to come before the inserts below, or each key would clash with itself.
            QVERIFY2(!qtKeys.contains(k->qtKey) && !keysyms.contains(k->keysym), k->label);
            usages << usage;
            qtKeys << k->qtKey;
            keysyms << k->keysym;
            QCOMPARE(hotkeyKeyByQtKey(k->qtKey)->usageCode, usage);
        }
        // Pins the size of the table: adding or removing a key in the range means changing this
        // number.
        QCOMPARE(usages.size(), 77);
    }
};

QTEST_APPLESS_MAIN(TestHotkey)
#include "tst_hotkey.moc"
