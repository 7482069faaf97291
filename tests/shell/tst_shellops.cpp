// The screens' kit: small shared operations, colour schemes, the category
// looks and the start-up gate the first-run pages hold.
#include "shell/categorystyle.h"
#include "shell/colorscheme.h"
#include "shell/pendingstartupwork.h"
#include "shell/platformchecks.h"
#include "shell/shelloperations.h"
#include "testsupport.h"

class TestShellOps final : public QObject {
    Q_OBJECT

private slots:
    void smallOperations()
    {
        QCOMPARE(rgbWithoutAlpha(0xFFF44336), 0xF44336);
        const auto c = newPromptCategory("Work", 0xF44336, 983627);
        QCOMPARE(c.id, c.originId);
        QCOMPARE(c.id.size(), 36);
        QVERIFY(isOutsideTrash(c));
        model::PromptCategory trashedCategory = c;
        trashedCategory.whenDeleted = DateTime();
        QVERIFY(!isOutsideTrash(trashedCategory));
        model::PromptEntry live;
        model::PromptEntry trashed;
        trashed.whenDeleted = DateTime();
        QVERIFY(isOutsideTrash(live));
        QVERIFY(!isOutsideTrash(trashed));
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
        QVERIFY(qAbs(toLch(light.primary).l - 40) < 1.0);
        QVERIFY(qAbs(toLch(dark.primary).l - 80) < 1.0);
        QVERIFY(qAbs(toLch(light.surface).l - 98) < 1.0);
        QVERIFY(qAbs(toLch(dark.surface).l - 6) < 1.0);
        QCOMPARE(light.onPrimary, QColor(255, 255, 255));
        QVERIFY(!light.dark && dark.dark);
        const Lch key = toLch(QColor::fromRgb(seed));
        if (key.c > 10) {
            const double hueDistance = qAbs(toLch(light.primary).h - key.h);
            QVERIFY2(qMin(hueDistance, 360 - hueDistance) < 8, qPrintable(QString::number(hueDistance)));
        }
    }

    void pendingGate()
    {
        QVERIFY(!isPendingStartupWorkOpen());
        runTask(awaitPendingStartupWork()); // no gate: at once
        resetPendingCompleter();
        QVERIFY(isPendingStartupWorkOpen());
        bool passed = false;
        auto waiter = [](bool &flag) -> QCoro::Task<void> {
            co_await awaitPendingStartupWork();
            flag = true;
        };
        auto task = waiter(passed);
        QCoreApplication::processEvents();
        QVERIFY(!passed);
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
        QTest::newRow("unknown") << qint64(0xF0001) << kDefaultCategoryIcon;
        QTest::newRow("none") << qint64(0) << kDefaultCategoryIcon;
        QTest::newRow("beyond int") << qint64(0x1000F024B) << kDefaultCategoryIcon;
    }
    void categoryIcons()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, drawn);
        QCOMPARE(categoryIconFromCode(stored), drawn);
    }
};

QTEST_GUILESS_MAIN(TestShellOps)
#include "tst_shellops.moc"
