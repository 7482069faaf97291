/*
 * Feeds single key presses straight to a HotkeyRecorder, with no window or dialog. Each row gets a
 * fresh recorder on its default combination, then checks the return value, the shown text and the
 * problem text together. Whatever the press, the recorder must end up holding a usable hot key.
 */
#include "desktop/hotkeyrecorder.h"

#include <QTest>

class TestHotkeyRecorder final : public QObject {
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("display");
        // Kept apart from "taken", since a press that is not taken may be refused with a message
        // (bare K) or silently awaited (Shift alone).
        QTest::addColumn<bool>("problem");
        QTest::newRow("ctrl+alt+k") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::AltModifier) << true << "Alt+Ctrl+K"
                                    << false;
        QTest::newRow("F8 alone") << int(Qt::Key_F8) << 0 << true << "F8" << false;
        QTest::newRow("a bare letter is refused") << int(Qt::Key_K) << 0 << false << "Ctrl+Shift+P" << true;
        QTest::newRow("a lone modifier waits") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false << "Ctrl+Shift+P"
                                               << false;
    }
    void records()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, taken);
        QFETCH(QString, display);
        QFETCH(bool, problem);
        HotkeyRecorder recorder;
        // An empty stored form falls back to Ctrl+Shift+P, which the rows that take nothing expect
        // to see again.
        recorder.setInitialHotkey(QString());
        QCOMPARE(recorder.displayText(), QStringLiteral("Ctrl+Shift+P"));
        QCOMPARE(recorder.record(key, modifiers), taken);
        QCOMPARE(recorder.displayText(), display);
        QCOMPARE(!recorder.problem().isEmpty(), problem);
        QVERIFY(recorder.hasHotkey());
        // The second argument has usage code 0, so a parse that merely returned it would fail the
        // check.
        QCOMPARE(parseHotkeyJson(recorder.hotkeyJson(), makeHotkey(0, {})).usageCode > 0, true);
    }
};

QTEST_GUILESS_MAIN(TestHotkeyRecorder)
#include "tst_hotkeyrecorder.moc"
