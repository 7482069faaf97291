// The screens' kit: small shared operations, colour schemes, the category
// looks and the start-up gate the first-run pages hold.
#include "shell/categorystyle.h"
#include "shell/colorscheme.h"
#include "shell/pendingstartupwork.h"
#include "shell/platformchecks.h"
#include "shell/shelloperations.h"
#include "testsupport.h"

#include <limits>

class TestShellOps final : public QObject {
    Q_OBJECT

private slots:
    void smallOperations()
    {
        // Only the top byte goes: 0xFFF44336 becomes 0xF44336.
        QCOMPARE(rgbWithoutAlpha(0xFFF44336), 0xF44336);
        const auto c = newPromptCategory("Work", 0xF44336, 983627);
        // A new category is its own origin. The 36 characters are those of a hyphenated UUID
        // without braces: 32 hex digits and 4 hyphens.
        QCOMPARE(c.id, c.originId);
        QCOMPARE(c.id.size(), 36);
        QVERIFY(isOutsideTrash(c));
        model::PromptCategory trashedCategory = c;
        // Assigning a default DateTime is enough to put the category in the trash, while one whose
        // whenDeleted was left alone counts as outside it.
        trashedCategory.whenDeleted = DateTime();
        QVERIFY(!isOutsideTrash(trashedCategory));
        model::PromptEntry live;
        model::PromptEntry trashed;
        trashed.whenDeleted = DateTime();
        QVERIFY(isOutsideTrash(live));
        QVERIFY(!isOutsideTrash(trashed));
        // These two depend on the machine that runs the test, so it passes only on a desktop
        // platform.
        QVERIFY(isDesktopPlatform());
        QVERIFY(!isMobilePlatform());
    }

    // Tones are CIE L*: the roles land on their tones, inside sRGB, with the seed's hue.
    void schemeTones_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("teal") << 0xFF0097A7u;
        QTest::newRow("blue") << 0xFF007AFFu;
        QTest::newRow("red") << 0xFFF44336u;
        QTest::newRow("grey") << 0xFF808080u;
        QTest::newRow("yellow") << 0xFFFFEB3Bu;
    }
    void schemeTones()
    {
        QFETCH(uint, seed);
        const ColorScheme light = colorSchemeFromSeed(seed, false);
        const ColorScheme dark = colorSchemeFromSeed(seed, true);
        // Primary sits at tone 40 in the light scheme and 80 in the dark one, surface at 98 and 6,
        // each within 1 whatever the seed.
        QVERIFY(qAbs(toLch(light.primary).l - 40) < 1.0);
        QVERIFY(qAbs(toLch(dark.primary).l - 80) < 1.0);
        QVERIFY(qAbs(toLch(light.surface).l - 98) < 1.0);
        QVERIFY(qAbs(toLch(dark.surface).l - 6) < 1.0);
        QCOMPARE(light.onPrimary, QColor(255, 255, 255));
        QVERIFY(!light.dark && dark.dark);
        const Lch key = toLch(QColor::fromRgb(seed));
        // A colour with almost no chroma has no meaningful hue, so the comparison is skipped for
        // seeds such as the grey row, whose three channels are equal.
        if (key.c > 10) {
            const double hueDistance = qAbs(toLch(light.primary).h - key.h);
            // Hue is an angle, so the shorter way round counts: hues 358 and 3 differ by 355, and
            // min(355, 5) gives 5, which passes.
            QVERIFY2(qMin(hueDistance, 360 - hueDistance) < 8, qPrintable(QString::number(hueDistance)));
        }
    }

    void pendingGate()
    {
        // The gate is state shared by the whole process. This test needs it closed at the start
        // and leaves it closed at the end.
        QVERIFY(!isPendingStartupWorkOpen());
        runTask(awaitPendingStartupWork()); // no gate: at once
        resetPendingCompleter();
        QVERIFY(isPendingStartupWorkOpen());
        bool passed = false;
        // The lambda captures nothing and takes the flag as a parameter, so the suspended
        // coroutine doesn't depend on the closure. The flag itself must outlive the task, which it
        // does as a local of this test.
        auto waiter = [](bool &flag) -> QCoro::Task<void> {
            co_await awaitPendingStartupWork();
            flag = true;
        };
        auto task = waiter(passed);
        // The task has already run up to the gate by now; turning the event loop once gives it the
        // chance to slip through, and the flag shows that it didn't.
        QCoreApplication::processEvents();
        QVERIFY(!passed);
        // Opening the way must come before runTask, which would otherwise wait for a task that
        // nothing releases.
        completePendingStartupWork();
        runTask(std::move(task));
        QVERIFY(passed);
        QVERIFY(!isPendingStartupWorkOpen());
    }

    // A stored icon outside the editor's choices draws as the default folder.
    void categoryIcons_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("drawn");
        QTest::newRow("offered") << qint64(984270) << qint64(984270);
        QTest::newRow("sample category icon") << qint64(984479) << qint64(984479);
        // This code is inside the font's range, as categoryLooksInRange shows, but not among the
        // icons offered, so this stricter lookup replaces it.
        QTest::newRow("unknown") << qint64(0xF0001) << kDefaultCategoryIcon;
        QTest::newRow("none") << qint64(0) << kDefaultCategoryIcon;
        // Cut to 32 bits this would be 0xF024B, or 983627, an ordinary icon code; the lookup has
        // to judge the full 64-bit value.
        QTest::newRow("beyond int") << qint64(0x1000F024B) << kDefaultCategoryIcon;
    }
    void categoryIcons()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, drawn);
        QCOMPARE(categoryIconFromCode(stored), drawn);
    }

    // What any stored colour and icon become before a screen draws them:
    // a colour of at most 32 bits loses its alpha, anything else is the
    // default; an icon the shipped font lacks is the default icon.
    void categoryLooksInRange_data()
    {
        QTest::addColumn<qint64>("color");
        QTest::addColumn<int>("rgb");
        QTest::addColumn<qint64>("icon");
        QTest::addColumn<qint64>("kept");
        const int red = int(kDefaultCategoryColor);
        QTest::newRow("24-bit, an icon of the font")
            << qint64(0x2196F3) << 0x2196F3 << qint64(983401) << qint64(983401);
        QTest::newRow("ARGB, the font's first and last")
            << qint64(0xFF2196F3) << 0x2196F3 << qint64(0xF0001) << qint64(0xF0001);
        // Zero is a real colour, black, and is kept, while zero as an icon falls below the range
        // and becomes the default, as a later row shows. 0xF1D17 is the last code kept and 0xF1D18
        // the first refused.
        QTest::newRow("black, the last icon") << qint64(0) << 0 << qint64(0xF1D17) << qint64(0xF1D17);
        QTest::newRow("-1, -99999") << qint64(-1) << red << qint64(-99999) << kDefaultCategoryIcon;
        // 2^32 is the first value that needs 33 bits. Its low 32 bits are all zero, so truncating
        // it would give black instead of the default colour.
        QTest::newRow("2^32, past the font") << qint64(0x100000000) << red << qint64(0xF1D18) << kDefaultCategoryIcon;
        QTest::newRow("2^40, 2^40") << (qint64(1) << 40) << red << (qint64(1) << 40) << kDefaultCategoryIcon;
        QTest::newRow("2^53, 0") << (qint64(1) << 53) << red << qint64(0) << kDefaultCategoryIcon;
        // Both ends of the 64-bit range go through, so the range checks must not overflow on them.
        QTest::newRow("the extremes") << std::numeric_limits<qint64>::min() << red << std::numeric_limits<qint64>::max()
                                      << kDefaultCategoryIcon;
    }
    void categoryLooksInRange()
    {
        QFETCH(qint64, color);
        QFETCH(int, rgb);
        QFETCH(qint64, icon);
        QFETCH(qint64, kept);
        QCOMPARE(categoryRgb(color), rgb);
        QCOMPARE(categoryIconInRange(icon), kept);
        // The icon drawn is always one the font has.
        QCOMPARE(categoryIconFromCode(categoryIconInRange(icon)), categoryIconFromCode(kept));
    }
};

QTEST_GUILESS_MAIN(TestShellOps)
#include "tst_shellops.moc"
