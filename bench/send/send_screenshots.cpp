// Shows the send page for a prompt whose template uses every field kind and
// saves a picture of the window: send_screenshots <file.png> [light|dark]
// [locale] [date|time|color|services], the last opening one of the page's dialogs
// over it. Run it under Xvfb for the Material shadows.

#include "i18n/translationregistry.h"
#include "sendbenchsupport.h"
#include "settings/settingsnotifier.h"
#include "shell/dialogs.h"
#include "shell/navigator.h"
#include "shell/pagetransition.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    prepareQmlRuntime();
    // The arguments are told apart by position alone, so a dialog can be asked for only with the
    // theme and locale given before it, as in "out.png dark en date".
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: send_screenshots <file.png> [light|dark] [locale]\n");
        return 2;
    }
    SendHarness harness(480, 1000);
    // Only "ar" has an effect here; any other locale leaves the language as it is and takes the
    // English template.
    const bool arabic = args.size() > 3 && args.at(3) == QLatin1String("ar");
    if (arabic) {
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::ar));
        harness.library.add("p1", "نموذج بكل الحقول",
            "اكتب عن [الموضوع::القطط] بأسلوب [النبرة|dropdown:هادئ|عاجل] لجمهور [الجمهور|radio:أطفال|كبار].\n"
            "الصيغ [الصيغ|multiselect:قائمة|جدول|مخطط::قائمة] والطول [الطول|select:قصير|طويل].\n"
            "المزاج [المزاج|cycler:أ|ب|ج] [أمثلة|checkbox::true] [مصادر|switch] [غامق|toggle]\n"
            "الكلمات [الكلمات|number(min=0)::100] والخطوات [الخطوات|stepper(0,10)::5] والمستوى "
            "[المستوى|slider(0,100,5)::50].\n"
            "اللون [اللون|color(hex)::#3366CC] والتاريخ [التاريخ|date::2024-05-01] والوقت [الوقت|time::07:05] "
            "والبداية [البداية|datetime::2024-05-01 09:30].\n"
            "[*ملاحظات|textarea]");
    } else {
        // Both templates hold the same field kinds in the same order, so a change to one needs the
        // same change in the other for their pictures to stay comparable.
        harness.library.add("p1", "Every field kind",
            "Write about [Topic::cats] in a [Tone|dropdown:calm|urgent] tone for [Audience|radio:kids|adults].\n"
            "Formats [Formats|multiselect:list|table|chart::list] and length [Length|select:short|long].\n"
            "Mood [Mood|cycler:relaxed|neutral|tense] [Examples|checkbox::true] [Sources|switch] [Bold|toggle]\n"
            "Words [Words|number(min=0)::100], steps [Steps|stepper(0,10)::5], level [Level|slider(0,100,5)::50].\n"
            "Colour [Accent|color(hex)::#3366CC], due [Due|date::2024-05-01], at [At|time::07:05], "
            "start [Start|datetime::2024-05-01 09:30].\n"
            "[*Notes|textarea]");
    }
    // A second prompt, so that the page has a neighbour in promptIds.
    harness.library.add("p2", "Next", "Plain text.");
    SettingsNotifier &settings = *harness.container.read(settingsProvider);
    SettingsState next = settings.current();
    // Anything but "dark" gives the light theme, a missing or misspelt argument included.
    next.themeMode = args.size() > 2 && args.at(2) == QLatin1String("dark") ? ThemeMode::dark : ThemeMode::light;
    settings.changeSetting("theme_mode", themeModeName(next.themeMode), next);
    harness.view.show();
    if (!QTest::qWaitForWindowExposed(&harness.view)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    Navigator::instance()->push(QStringLiteral("PromptSendPage.qml"),
        { { "promptId", "p1" }, { "promptIds", QStringList{ "p1", "p2" } } }, PageTransition::fade());
    // A fixed wait for the page to load and its fade to end; a picture taken sooner could show it
    // half drawn.
    QTest::qWait(1200);
    // value() gives an empty string when there is no fifth argument, so no branch below matches
    // and the page is pictured alone. An unknown name opens nothing either, but still costs the
    // second wait.
    const QString dialog = args.value(4);
    if (dialog == QLatin1String("date")) {
        // The same day and time as the template's datetime field, 2024-05-01 09:30; the time
        // dialog below likewise repeats its 07:05.
        Dialogs::instance()->open(QStringLiteral("TemplateDateDialog.qml"), { { "selected", QDateTime(QDate(2024, 5, 1), QTime(9, 30)) } });
    } else if (dialog == QLatin1String("time")) {
        Dialogs::instance()->open(QStringLiteral("TemplateTimeDialog.qml"), { { "hour", 7 }, { "minute", 5 } });
    } else if (dialog == QLatin1String("color")) {
        Dialogs::instance()->open(QStringLiteral("TemplateColorDialog.qml"), { { "withAlpha", true } });
    } else if (dialog == QLatin1String("services")) {
        // The dialog works on the model of the open page, so the page is looked up first. If it is
        // not found, the dialog gets an invalid QVariant and no null pointer is followed.
        QObject *page = findNamed(harness.view.rootObject(), QStringLiteral("promptSendPage"));
        Dialogs::instance()->open(QStringLiteral("AiServicesDialog.qml"),
            { { "sendModel", page ? page->property("model") : QVariant() } });
    }
    if (!dialog.isEmpty())
        QTest::qWait(600);
    const QImage image = harness.view.grabWindow();
    // QImage picks the format from the file's suffix, so an unknown suffix fails here just as an
    // unwritable path does.
    if (!image.save(args.at(1))) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
