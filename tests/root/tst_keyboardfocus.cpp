// The keyboard on a real X server: keys come from xdotool through the XTEST
// extension into the app's window, as a user's keys do. Tab leaves a
// multi-line field of the send page for the buttons after it, and the
// control that Tab reaches carries a ring that stands out in both themes.
#include "appfixture.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "settings/settingscontroller.h"
#include "shell/apptheme.h"
#include "shell/navigator.h"
#include "shell/pagetransition.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using testsupport::findIn;
using testsupport::findVisibleItem;

void xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(p.waitForFinished(10000) && p.exitCode() == 0, qPrintable(p.readAllStandardError()));
}

void pressKey(const QString &key)
{
    xdotool({"key", "--delay", "0", key});
    // The key reaches the window through the X server: let it arrive.
    QTest::qWait(60);
}

model::PromptEntry promptRecord(const QString &id, const QString &title, const QString &body)
{
    return {id, id, title, body, QStringLiteral("c"), DateTime::nowUtc(), std::nullopt};
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestKeyboardFocus final : public QObject, AppFixture {
    Q_OBJECT

    PromptsProvider &prompts() { return *m_container->read(promptsProvider); }
    CategoriesProvider &categories() { return *m_container->read(categoriesProvider); }
    SettingsController &settings() { return *m_container->read(settingsControllerProvider); }
    QQuickItem *focused() const { return m_view->activeFocusItem(); }
    QQuickItem *ring() const { return findVisibleItem(m_view->contentItem(), QStringLiteral("focusRing")); }

    void clickAt(QQuickItem *item)
    {
        const QPoint at = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "1"});
        QTest::qWait(60);
    }
    // Presses Tab until the test holds for the focused item, at most count times.
    template <class Test>
    bool tabUntil(Test test, int count = 16)
    {
        for (int i = 0; i < count; ++i) {
            pressKey(QStringLiteral("Tab"));
            if (test(focused()))
                return true;
        }
        return false;
    }
    void shoot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("BW_FOCUS_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        m_view->grabWindow().save(folder + QStringLiteral("/focus-") + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs under an X server");
        testsupport::skipPlatformStartupTasks();
        openStore(kTestAccent);
        QVERIFY(showRoot({480, 800}));
        QVERIFY(waitForHomeLists());
        setDefaultPageTransition(PageTransition::fade());
        runTask(categories().upsertCategories({{"c", "c", "Writing", 0x2196F3, 983627, std::nullopt}}, false));
        runTask(prompts().upsertPrompts(
            {promptRecord("notes", "Meeting notes", "Sum up these notes:\n[Notes|textarea]\nKeep it short."),
             promptRecord("plain", "Proofread", "Fix the grammar of the text below."),
             promptRecord("third", "Quick reply", "Answer politely and briefly.")},
            false, true));
        QTRY_COMPARE(homeState()->promptModel()->rowCount(), 3);
        QVERIFY(activateView());
    }
    void cleanupTestCase()
    {
        while (Navigator::instance()->popPage()) {}
        m_view.reset();
        m_container.reset();
    }

    // Three Tabs on the home list land on a control that shows a ring in
    // the primary colour, plainly apart from what lies around it, in the
    // light and the dark theme (and in Arabic, mirrored).
    void theFocusRingIsPlain_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("Arabic") << false << true;
    }
    void theFocusRingIsPlain()
    {
        QFETCH(bool, dark);
        QFETCH(bool, arabic);
        runTask(settings().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
        runTask(settings().setLocale(arabic ? AppLocale::ar : AppLocale::en));
        QVERIFY(activateView());
        QQuickItem *home = findVisibleItem(m_view->rootObject(), QStringLiteral("homeScreen"));
        QVERIFY(home);
        home->forceActiveFocus();
        QTest::qWait(100);
        for (int i = 0; i < 3; ++i)
            pressKey(QStringLiteral("Tab"));
        QQuickItem *target = focused();
        QVERIFY(target && target != home);
        QQuickItem *mark = ring();
        QVERIFY2(mark, "no focus ring shown after three Tabs");
        // The ring lies around the focused control.
        const QRectF around = target->mapRectToScene(target->boundingRect());
        const QRectF drawn = mark->mapRectToScene(mark->boundingRect());
        QVERIFY2(drawn.contains(around.adjusted(1, 1, -1, -1)) && drawn.width() <= around.width() + 8,
                 qPrintable(QStringLiteral("ring %1,%2 %3x%4 around %5,%6 %7x%8")
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(around.x())
                                .arg(around.y())
                                .arg(around.width())
                                .arg(around.height())));
        QVERIFY(mark->property("border").value<QObject *>()->property("width").toReal() >= 2);
        // What the window shows where the ring is: the primary colour, in
        // contrast of at least 3:1 with the page's surface.
        QTest::qWait(200);
        const QImage shot = m_view->grabWindow();
        const qreal dpr = shot.devicePixelRatio();
        const QPoint onRing = (QPointF(drawn.center().x(), drawn.top() + 1) * dpr).toPoint();
        const QColor seen = shot.pixelColor(onRing);
        const QColor primary = AppTheme::instance()->primary();
        QVERIFY2(std::abs(seen.red() - primary.red()) + std::abs(seen.green() - primary.green())
                         + std::abs(seen.blue() - primary.blue())
                     < 30,
                 qPrintable(seen.name() + QStringLiteral(" where the ring is, not ") + primary.name()));
        QVERIFY2(contrast(primary, AppTheme::instance()->surface()) >= 3.0,
                 qPrintable(QString::number(contrast(primary, AppTheme::instance()->surface()))));
        shoot(QString::fromLatin1(QTest::currentDataTag()));
        runTask(settings().setThemeMode(ThemeMode::light));
        runTask(settings().setLocale(AppLocale::en));
    }

    // In a multi-line field Tab goes on to the next control instead of
    // typing a tab character, and further Tabs reach Copy and the services;
    // Shift+Tab comes back.
    void tabLeavesAMultiLineField()
    {
        Navigator::instance()->pushPage(QStringLiteral("PromptSendPage.qml"),
                                        {{"promptId", "notes"}, {"promptIds", QStringList{"notes", "plain", "third"}}});
        QObject *page = nullptr;
        QTRY_VERIFY((page = findIn(m_view->rootObject(), "promptSendPage")));
        QQuickItem *area = nullptr;
        QTRY_VERIFY((area = findVisibleItem(qobject_cast<QQuickItem *>(page), QStringLiteral("inputArea"))));
        QTest::qWait(400); // the page's fade
        QVERIFY(activateView());
        clickAt(area);
        QTRY_VERIFY(area->hasActiveFocus());
        xdotool({"type", "--delay", "0", "abc"});
        QTRY_COMPARE(area->property("text").toString(), QStringLiteral("abc"));

        pressKey(QStringLiteral("Tab"));
        QCOMPARE(area->property("text").toString(), QStringLiteral("abc"));
        QVERIFY2(!area->hasActiveFocus(), "Tab stayed in the field");
        QQuickItem *copy = findVisibleItem(qobject_cast<QQuickItem *>(page), QStringLiteral("copyTile"));
        QVERIFY(copy);
        QVERIFY2(tabUntil([copy](QQuickItem *at) { return at == copy; }), "Tab never reached Copy");
        QVERIFY(ring());
        shoot(QStringLiteral("send-copy"));
        QVERIFY(tabUntil([](QQuickItem *at) { return at && at->objectName().startsWith(u"serviceTile_"); }, 4));

        for (int i = 0; i < 16 && !area->hasActiveFocus(); ++i)
            pressKey(QStringLiteral("shift+Tab"));
        QVERIFY2(area->hasActiveFocus(), "Shift+Tab never came back to the field");
        QCOMPARE(area->property("text").toString(), QStringLiteral("abc"));
        QVERIFY(Navigator::instance()->popPage());
    }
};

QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboardfocus.moc"
