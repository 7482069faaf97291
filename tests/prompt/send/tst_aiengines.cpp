/*
 * Checks, without a window, the services a prompt can be sent to, the addresses built for them,
 * the order of neighbouring prompts and the double tap tracker. Most tests take their rows from
 * the _data function of the same name and run once per row. The configured hosts are shared state
 * that outlives a single test: setAiServiceHosts writes them and findAiEngine returns addresses
 * that contain them. Opening a service goes through hooks that write into one log, so the order of
 * the side effects is part of what is compared.
 */
#include "core/busycounter.h"
#include "core/preferencesservice.h"
#include "prompt/send/aiengine.h"
#include "prompt/send/aienginechoice.h"
#include "prompt/send/aiengineopener.h"
#include "prompt/send/doubletaptracker.h"
#include "prompt/send/promptaddress.h"
#include "prompt/send/promptnavigation.h"
#include "settings/settingsnotifier.h"

#include "testsupport.h"

#include <QJsonArray>
#include <QtTest>

// A row value inside an expression.
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

using namespace send;

class TestAiEngines final : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row. A host left over from
    // configuredHosts would change the ChatGPT address that other tests expect.
    void cleanup() { setAiServiceHosts({}); }

    void tableOrderAndHosts()
    {
        // One string per service holds name, web address, app address and copy flag, so a moved
        // row or a changed flag shows up as a differing string.
        QStringList rows;
        for (const AiEngine &e : aiEngineTable())
            rows << e.name + QLatin1Char(' ') + e.webUrl + QLatin1Char(' ') + e.appUrl
                    + (e.copiesPrompt ? QStringLiteral(" copies") : QString());
        QCOMPARE(rows,
            QStringList({ "ChatGPT https://chatgpt.com/ chatgpt://", "Gemini https://gemini.google.com/app gemini:// copies",
                "Perplexity https://www.perplexity.ai/search perplexity://", "Claude https://claude.ai/new claude:// copies",
                "Grok https://grok.com/ grok:// copies",
                "Copilot https://copilot.microsoft.com/ microsoft-copilot:// copies" }));
        // The name is the key for lookups and for the stored choice, while the label is separate
        // text that may be longer.
        QCOMPARE(findAiEngine("Copilot")->label, QString("Microsoft Copilot"));
        // Lookup compares the exact case, so a lower-case name finds nothing.
        QVERIFY(!findAiEngine("chatgpt"));
    }

    // One glyph of the services' font per service, U+E900 onwards in table order.
    void iconsFollowTheTable()
    {
        // The list is compared whole, so a service added to or moved in the table needs the
        // matching change here and a glyph at that code point in the font.
        QList<char32_t> icons;
        for (const AiEngine &e : aiEngineTable())
            icons << e.icon;
        QCOMPARE(icons, QList<char32_t>({0xE900, 0xE901, 0xE902, 0xE903, 0xE904, 0xE905}));
    }

    void configuredHosts_data()
    {
        // Only a bare host replaces the built-in one. A value with a path, with a user part or
        // with no text leaves ChatGPT at chatgpt.com.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("web");
        QTest::newRow("other host") << "chat.example.org" << "https://chat.example.org/";
        QTest::newRow("path refused") << "evil.example/x" << "https://chatgpt.com/";
        QTest::newRow("userinfo refused") << "a@b.example" << "https://chatgpt.com/";
        QTest::newRow("empty refused") << "" << "https://chatgpt.com/";
    }
    void configuredHosts()
    {
        QFETCH(QString, host);
        setAiServiceHosts({ { "ChatGPT", host } });
        QCOMPARE(findAiEngine("ChatGPT")->webUrl, FETCHED(QString, web));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("web");
        // A blank becomes + and the ampersand becomes %26; left bare, it would end q and begin
        // another parameter.
        QTest::newRow("blank and ampersand") << "ChatGPT" << "a b&c" << "chatgpt://?q=a+b%26c"
                                             << "https://chatgpt.com/?q=a+b%26c";
        QTest::newRow("quotes hash percent") << "Perplexity" << "say \"hi\" #1 100%"
                                             << "perplexity://?q=say+%22hi%22+%231+100%25"
                                             << "https://www.perplexity.ai/search?q=say+%22hi%22+%231+100%25";
        // Other characters are encoded as their UTF-8 bytes, so é gives the two bytes C3 A9.
        QTest::newRow("non-ASCII") << "Claude" << "café 日本 'x'"
                                   << "claude://?q=caf%C3%A9+%E6%97%A5%E6%9C%AC+%27x%27"
                                   << "https://claude.ai/new?q=caf%C3%A9+%E6%97%A5%E6%9C%AC+%27x%27";
        // A plus in the text has to become %2B, since a bare + stands for a blank.
        QTest::newRow("unreserved kept, plus and slash encoded") << "Grok" << "a-b.c_d~e+f/g=h?"
                                                                 << "grok://?q=a-b.c_d~e%2Bf%2Fg%3Dh%3F"
                                                                 << "https://grok.com/?q=a-b.c_d~e%2Bf%2Fg%3Dh%3F";
        // Carriage return and line feed are encoded one by one; the pair is not reduced to a
        // single line break.
        QTest::newRow("line breaks") << "Copilot" << "a\r\nb" << "microsoft-copilot://?q=a%0D%0Ab"
                                     << "https://copilot.microsoft.com/?q=a%0D%0Ab";
        // Both Gemini addresses stay as they are in the table; its prompt travels by the
        // clipboard, as the opening rows show.
        QTest::newRow("gemini takes no prompt") << "Gemini" << "a b&c" << "gemini://"
                                                << "https://gemini.google.com/app";
    }
    void addresses()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        // Both this lookup and the app link below are dereferenced unchecked, so a row must name a
        // service that is in the table and has an app address.
        const AiEngine e = *findAiEngine(engine);
        QCOMPARE(*appLinkAddress(e, text), FETCHED(QString, app));
        QCOMPARE(webAddressWithPrompt(e, text), FETCHED(QString, web));
    }

    void queryParameterKeepsTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("result");
        // A new parameter goes behind the existing ones but before the fragment, which has to stay
        // last.
        QTest::newRow("others kept") << "https://x.example/p?a=1&b=2#top" << "https://x.example/p?a=1&b=2&q=v+w#top";
        QTest::newRow("same name replaced in place") << "https://x.example/?q=old&a=1" << "https://x.example/?q=v+w&a=1";
        // %71 is an encoded q: names are compared decoded, and the parameter is written back in
        // its plain form.
        QTest::newRow("encoded name matches") << "https://x.example/?%71=old" << "https://x.example/?q=v+w";
    }
    void queryParameterKeepsTheAddress()
    {
        QCOMPARE(addressWithQueryParameter(FETCHED(QString, address), "q", "v w"), FETCHED(QString, result));
    }

    void enabledInTableOrder_data()
    {
        // The choice decides which services appear and the table decides their order. An empty
        // choice gives no services rather than a default set, and names that match no row exactly
        // are dropped.
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("reversed choice") << QStringList{ "Perplexity", "ChatGPT" } << QStringList{ "ChatGPT", "Perplexity" };
        QTest::newRow("empty") << QStringList{} << QStringList{};
        QTest::newRow("unknown and case") << QStringList{ "chatgpt", "Grok", "Bard" } << QStringList{ "Grok" };
    }
    void enabledInTableOrder()
    {
        QStringList shown;
        for (const AiEngine &e : enabledAiEngines(FETCHED(QStringList, choice)))
            shown << e.name;
        QCOMPARE(shown, FETCHED(QStringList, shown));
    }

    void toggle_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: never stored
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("result");
        // With nothing stored the toggle starts from the default pair, ChatGPT and Perplexity, and
        // appends Claude to it.
        QTest::newRow("first choice adds at the end") << QVariant() << "Claude" << true
                                                      << QStringList{ "ChatGPT", "Perplexity", "Claude" };
        QTest::newRow("already on") << QVariant(QStringList{ "ChatGPT" }) << "ChatGPT" << true << QStringList{ "ChatGPT" };
        QTest::newRow("last one off") << QVariant(QStringList{ "Grok" }) << "Grok" << false << QStringList{};
        // A stored empty list is a choice of its own and does not bring the defaults back.
        QTest::newRow("empty stays empty") << QVariant(QStringList{}) << "Grok" << false << QStringList{};
        // The unknown x and the second Claude are removed before Gemini is added. Gemini lands
        // last although it precedes Claude in the table, so the stored list keeps the order of
        // adding.
        QTest::newRow("stored junk normalised") << QVariant(QStringList{ "Claude", "x", "Claude" }) << "Gemini" << true
                                                << QStringList{ "Claude", "Gemini" };
    }
    void toggle()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, result);
        PreferencesService prefs{ QString() };
        // Stored before the notifier is built on prefs, so the row's choice is in place from the
        // start. An invalid value leaves the key absent, which is not the same as an empty list.
        if (stored.isValid())
            prefs.setStringList("ai_engines", stored.toStringList());
        SettingsNotifier settings(prefs, AppLocale::en);
        toggleAiEngine(settings, FETCHED(QString, name), FETCHED(bool, on));
        // The stored list and the live settings have to agree after the toggle.
        QCOMPARE(*prefs.getStringList("ai_engines"), result);
        QCOMPARE(settings.current().aiEngines, result);
    }

    void opening_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("shellOk");
        QTest::addColumn<bool>("launcherOk");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("log");
        QTest::newRow("app link opened, no copy") << "ChatGPT" << true << true << true << "shell chatgpt://?q=a+b";
        // Claude's link carries the prompt, yet its table row also asks for a copy, so the
        // clipboard is filled and the notice follows.
        QTest::newRow("app link opened, copied") << "Claude" << true << true << true
                                                 << "shell claude://?q=a+b|copy a b|notice Prompt copied for Claude";
        QTest::newRow("web fallback") << "Perplexity" << false << true << true
                                      << "shell perplexity://?q=a+b|web https://www.perplexity.ai/search?q=a+b";
        // The copy comes before the browser opens, so the prompt can be pasted as soon as the page
        // is there.
        QTest::newRow("gemini by clipboard") << "Gemini" << false << true << true
                                             << "shell gemini://|copy a b|web https://gemini.google.com/app"
                                                "|notice Prompt copied for Gemini";
        // When both ways fail, the error takes the place of the notice.
        QTest::newRow("launcher fails") << "Claude" << false << false << true
                                        << "shell claude://?q=a+b|copy a b|web https://claude.ai/new?q=a+b"
                                           "|error Unable to open Claude";
        // With the page gone neither notice nor error is given, but the copy and the web attempt
        // still take place.
        QTest::newRow("page closed meanwhile") << "Grok" << false << false << false
                                               << "shell grok://?q=a+b|copy a b|web https://grok.com/?q=a+b";
    }
    void opening()
    {
        QFETCH(bool, shellOk);
        QFETCH(bool, launcherOk);
        QFETCH(bool, shown);
        // The hooks refer to locals of this function, so the opening has to be over before it
        // returns.
        QStringList log;
        AiEngineOpenHooks hooks;
        hooks.openWithShell = [&](const QString &a) { log << "shell " + a; return shellOk; };
        // The address is taken by value because a coroutine keeps such a parameter in its own
        // frame, where a reference could dangle after a suspension.
        hooks.openExternal = [&](QString a) -> QCoro::Task<bool> {
            log << "web " + a;
            co_return launcherOk;
        };
        hooks.copyText = [&](const QString &t) { log << "copy " + t; };
        hooks.isShown = [&] { return shown; };
        hooks.notice = [&](const QString &t) { log << "notice " + t; };
        hooks.errorMessage = [&](const QString &t) { log << "error " + t; };
        runTask(openAiEngineWithPrompt(*findAiEngine(FETCHED(QString, engine)), "a b", hooks));
        // Lowered again after the opening, whatever its outcome.
        QTRY_COMPARE(BusyCounter::instance().count(), 0);
        QCOMPARE(log.join('|'), FETCHED(QString, log));
    }

    void navigation_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("ids");
        // Prompts a, b, c, d exist; c is in the trash.
        QTest::newRow("order kept, trash skipped") << QStringList{ "d", "c", "b", "a" } << "b" << QStringList{ "d", "b", "a" };
        // A current prompt missing from the order is put at its end, so that it has a position to
        // step from.
        QTest::newRow("current appended") << QStringList{ "a" } << "d" << QStringList{ "a", "d" };
        QTest::newRow("unknown and repeated ids") << QStringList{ "x", "a", "a", "b" } << "a" << QStringList{ "a", "b" };
        QTest::newRow("trashed current not appended") << QStringList{ "a" } << "c" << QStringList{ "a" };
    }
    void navigation()
    {
        QList<model::PromptEntry> prompts;
        for (const char *id : { "a", "b", "c", "d" })
            prompts << model::PromptEntry{ id, id, id, "body", "c1", DateTime::nowUtc(), std::nullopt };
        // Index 2 is prompt c.
        prompts[2].whenDeleted = DateTime::nowUtc();
        QFETCH(QStringList, order);
        QFETCH(QString, current);
        QFETCH(QStringList, ids);
        QCOMPARE(navigablePromptIds(order, prompts, current), ids);
        // For the order d, c, b, a with current b, the ids are d, b, a and the position is 1: the
        // next is a, the previous d. A trashed current gives -1, and then neither neighbour may
        // exist.
        const qsizetype at = ids.indexOf(current);
        QCOMPARE(neighbourPromptId(order, prompts, current, 1),
            at >= 0 && at + 1 < ids.size() ? std::optional<QString>(ids.at(at + 1)) : std::nullopt);
        QCOMPARE(neighbourPromptId(order, prompts, current, -1),
            at > 0 ? std::optional<QString>(ids.at(at - 1)) : std::nullopt);
    }

    void doubleTap_data()
    {
        QTest::addColumn<qint64>("gapMs");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("moved");
        QTest::addColumn<bool>("secondOnControl");
        QTest::addColumn<bool>("doubleTap");
        // The first tap ends at 1050, so the second press comes at 1300 and 40 to the right, which
        // still counts.
        QTest::newRow("250 ms and 40 apart") << qint64(250) << 40.0 << 0.0 << false << true;
        QTest::newRow("400 ms apart") << qint64(400) << 0.0 << 0.0 << false << false;
        QTest::newRow("too far") << qint64(100) << 101.0 << 0.0 << false << false;
        // A press that moves 20 before its release is no longer a tap, so it cannot complete a
        // pair.
        QTest::newRow("moved 20 is no tap") << qint64(100) << 0.0 << 20.0 << false << false;
        QTest::newRow("second on a control") << qint64(100) << 0.0 << 0.0 << true << false;
    }
    void doubleTap()
    {
        QFETCH(qint64, gapMs);
        QFETCH(double, distance);
        QFETCH(double, moved);
        DoubleTapTracker tracker;
        tracker.pointerDown(1, true, false, { 10, 10 }, 1000);
        // A single tap must not report a double tap.
        QVERIFY(!tracker.pointerUp(1, 1050));
        const QPointF second(10 + distance, 10);
        // The gap runs from the release of the first tap to this press, and the release below
        // follows 50 ms after it.
        tracker.pointerDown(1, true, FETCHED(bool, secondOnControl), second, 1050 + gapMs);
        tracker.pointerMove(1, second + QPointF(0, moved));
        QCOMPARE(tracker.pointerUp(1, 1100 + gapMs), FETCHED(bool, doubleTap));
    }
};

// No GUI application is created, so code tested here must reach clipboard, shell and browser
// through the hooks.
QTEST_GUILESS_MAIN(TestAiEngines)
#include "tst_aiengines.moc"
