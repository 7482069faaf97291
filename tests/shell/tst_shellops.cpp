#include "core/log.h"
#include "shell/applinks.h"
#include "shell/appenums.h"
#include "shell/colorscheme.h"
#include "shell/pagetransition.h"
#include "shell/pendingstartupwork.h"
#include "shell/platformchecks.h"
#include "shell/shelloperations.h"
#include "shell/startupsanity.h"
#include "shell/urlprotocol.h"
#include "testsupport.h"

#include <QFile>

namespace {

QString jwt(const QByteArray &claims)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".sig");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestShellOps final : public QObject {
    Q_OBJECT

private slots:
    void maskText_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("none") << std::optional<QString>() << "<empty>";
        QTest::newRow("empty") << std::optional<QString>("") << "<empty>";
        QTest::newRow("six") << std::optional<QString>("abcdef") << "a***";
        QTest::newRow("seven") << std::optional<QString>("abcdefg") << "abcdef***fg";
        QTest::newRow("twenty") << std::optional<QString>("abcdefghijklmnopqrst") << "abcdef***st";
    }
    void maskText()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, masked);
        QCOMPARE(::maskText(text), masked);
    }

    void maskedHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("masked");
        QTest::newRow("three labels") << "https://abcdefghijkl.supabase.co" << "abcdef***kl.supabase.co";
        QTest::newRow("loopback") << "http://127.0.0.1:54321" << "1***.0.0.1";
        QTest::newRow("not configured") << "" << "<not-configured>";
        QTest::newRow("no host") << "file:///tmp/x" << "<not-configured>";
    }
    void maskedHost()
    {
        QFETCH(QString, url);
        QFETCH(QString, masked);
        QCOMPARE(maskedBackendHost(url), masked);
    }

    void expiry_data()
    {
        QTest::addColumn<QVariant>("exp");
        QTest::addColumn<QString>("iso");
        QTest::newRow("seconds") << QVariant(1700000000) << "2023-11-14T22:13:20.000Z";
        QTest::newRow("fraction dropped") << QVariant(1700000000.9) << "2023-11-14T22:13:20.000Z";
        QTest::newRow("text") << QVariant("1700000000") << "<unknown>";
        QTest::newRow("absent") << QVariant() << "<unknown>";
        QTest::newRow("beyond range") << QVariant(9e15) << "<invalid-exp>";
    }
    void expiry()
    {
        QFETCH(QVariant, exp);
        QFETCH(QString, iso);
        QCOMPARE(expiryIso(exp), iso);
    }

    void jwtClaims_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("object") << jwt("{\"sub\":\"u1\",\"exp\":1}") << true;
        QTest::newRow("no dot") << "abc" << false;
        QTest::newRow("not base64") << "a.%%%.c" << false;
        QTest::newRow("an array") << jwt("[1,2]") << false;
        QTest::newRow("bad utf-8") << jwt("{\"sub\":\"\xff\xfe\"}") << false;
    }
    void jwtClaims()
    {
        QFETCH(QString, token);
        QFETCH(bool, decoded);
        QCOMPARE(decodeJwtClaims(token).has_value(), decoded);
    }

    void sanityLines_data()
    {
        QTest::addColumn<BackendSnapshot>("backend");
        QTest::addColumn<QStringList>("lines");
        const QString head = "Startup sanity [t]: ";
        QTest::newRow("not initialised") << BackendSnapshot{} << QStringList{head + "Supabase not initialized"};
        QTest::newRow("no session") << BackendSnapshot{true, "https://abcdefgh.supabase.co", std::nullopt}
                                    << QStringList{head + "host=abcdef***gh.supabase.co sessionPresent=false"};
        QTest::newRow("undecodable token")
            << BackendSnapshot{true, "https://abcdefgh.supabase.co", QString("x")}
            << QStringList{head + "host=abcdef***gh.supabase.co sessionPresent=true", head + "failed to decode JWT claims"};
        QTest::newRow("issuer elsewhere")
            << BackendSnapshot{true, "https://abcdefgh.supabase.co",
                               jwt("{\"iss\":\"https://other.example/auth/v1\",\"aud\":\"authenticated\",\"exp\":1700000000,\"sub\":\"0123456789abcdef\"}")}
            << QStringList{head + "host=abcdef***gh.supabase.co sessionPresent=true",
                           head + "iss=https://other.example/auth/v1 aud=authenticated exp=1700000000 "
                                  "expIso=2023-11-14T22:13:20.000Z sub=012345***ef",
                           head + "host/issuer mismatch configuredHost=abcdefgh.supabase.co issuerHost=other.example. "
                                  "Edge Function JWT verification may fail. Consider using the project-ref Supabase URL."};
        QTest::newRow("same host, no sub")
            << BackendSnapshot{true, "https://abcdefgh.supabase.co", jwt("{\"iss\":\"https://abcdefgh.supabase.co/auth/v1\"}")}
            << QStringList{head + "host=abcdef***gh.supabase.co sessionPresent=true",
                           head + "iss=https://abcdefgh.supabase.co/auth/v1 aud=null exp=null expIso=<unknown> sub=<empty>"};
    }
    void sanityLines()
    {
        QFETCH(BackendSnapshot, backend);
        QFETCH(QStringList, lines);
        QStringList seen;
        const int id = logging::onRecord([&seen](const logging::LogRecord &r) {
            if (r.loggerName == "SupabaseService")
                seen << r.message;
        });
        startupSanity("t", backend);
        logging::unsubscribe(id);
        QCOMPARE(seen, lines);
        for (const QString &line : seen)
            QVERIFY(!line.contains("eyJ")); // the token never shows
    }

    void enumsPrint_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tab") << enumText(HomeTab::prompts) << "HomeTab.prompts";
        QTest::newRow("mode") << enumText(HomeTabMode::reorderDrag) << "HomeTabMode.reorderDrag";
        QTest::newRow("sel") << enumText(SelMenu::invert) << "_SelMenu.invert";
        QTest::newRow("tray") << enumText(TrayEntry::close) << "TrayEntry.close";
        QTest::newRow("auth") << enumText(AuthSheetResult::signedIn) << "AuthSheetResult.signedIn";
        QTest::newRow("delete") << enumText(DeleteDataAction::dataOnly) << "DeleteDataAction.dataOnly";
        QTest::newRow("import") << enumText(ImportLocalDataChoice::importData) << "ImportLocalDataChoice.import";
        QTest::newRow("menu") << enumText(PromptMenu::moveToTrash) << "_PromptMenu.moveToTrash";
        QTest::newRow("slide") << enumText(SlideDirection::bottomToTop) << "SlideDirection.bottomToTop";
    }
    void enumsPrint()
    {
        QFETCH(QString, printed);
        QFETCH(QString, expected);
        QCOMPARE(printed, expected);
    }

    void positions()
    {
        QCOMPARE(int(PromptMenu::moveToTrash), 4);
        QCOMPARE(int(PromptMenu::restore), 6);
        QCOMPARE(homeTabAt(2), std::optional<HomeTab>(HomeTab::settings));
        QCOMPARE(homeTabAt(3), std::optional<HomeTab>());
    }

    void trayKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<TrayEntry>>("entry");
        QTest::newRow("open") << "open" << std::optional<TrayEntry>(TrayEntry::open);
        QTest::newRow("close") << "close" << std::optional<TrayEntry>(TrayEntry::close);
        QTest::newRow("other") << "quit" << std::optional<TrayEntry>();
        QTest::newRow("case") << "Open" << std::optional<TrayEntry>();
    }
    void trayKeys()
    {
        QFETCH(QString, key);
        QFETCH(std::optional<TrayEntry>, entry);
        QCOMPARE(trayMenuItemFor(key), entry);
    }

    void smallOperations()
    {
        QCOMPARE(rgbWithoutAlpha(0xFFF44336), 0xF44336);
        const auto c = newPromptCategory("Work", 0xF44336, 983627);
        QCOMPARE(c.id, c.originId);
        QCOMPARE(c.id.size(), 36);
        QVERIFY(isOptionalFieldNull(c));
        model::PromptEntry live;
        model::PromptEntry trashed;
        trashed.whenDeleted = DateTime();
        QVERIFY(!hasLivePrompts({trashed}));
        QVERIFY(hasLivePrompts({trashed, live}));
        QVERIFY(isDesktopPlatform());
        QVERIFY(!isMobilePlatform());
    }

    void slideOffsets()
    {
        QCOMPARE(slideStartOffset(3).y, 1.0);
        QCOMPARE(slideStartOffset(3).x, 0.0);
        QCOMPARE(slideStartOffset(0).x, 1.0);
        QCOMPARE(slideStartOffset(1).x, -1.0);
        QCOMPARE(slideStartOffset(2).y, -1.0);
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

    void desktopEntryAndMimeApps()
    {
        QTemporaryDir dir;
        const LinuxUrlProtocolPaths paths{dir.filePath("data/applications"), dir.filePath("config/mimeapps.list")};
        QDir().mkpath(dir.filePath("config"));
        QFile list(paths.mimeAppsList);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nimage/png=gimp.desktop;\n");
        list.close();
        QVERIFY(registerLinuxUrlProtocol("/opt/Brindle Wick/brindlewick", paths));
        const QByteArray entry = readAll(paths.applicationsDir + "/brindlewick.desktop");
        QVERIFY(entry.contains("\nExec=\"/opt/Brindle Wick/brindlewick\" %u\n"));
        QVERIFY(entry.contains("\nMimeType=x-scheme-handler/brindlewick;\n"));
        QCOMPARE(readAll(paths.mimeAppsList),
                 QByteArray("[Default Applications]\ntext/html=firefox.desktop\n"
                            "x-scheme-handler/brindlewick=brindlewick.desktop\n\n"
                            "[Added Associations]\nimage/png=gimp.desktop;\n"));
        // Nothing differs: nothing is written.
        QVERIFY(!registerLinuxUrlProtocol("/opt/Brindle Wick/brindlewick", paths));
        // Another handler chosen meanwhile is replaced; the program moved: the entry is rewritten.
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\nx-scheme-handler/brindlewick=other.desktop\n");
        list.close();
        QVERIFY(registerLinuxUrlProtocol("/usr/bin/brindlewick", paths));
        QCOMPARE(readAll(paths.mimeAppsList),
                 QByteArray("[Default Applications]\nx-scheme-handler/brindlewick=brindlewick.desktop\n"));
        QVERIFY(readAll(paths.applicationsDir + "/brindlewick.desktop").contains("Exec=\"/usr/bin/brindlewick\" %u"));
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/usr/bin/bw" << "\"/usr/bin/bw\"";
        QTest::newRow("reserved") << "/a\"b`c$d\\e" << "\"/a\\\"b\\`c\\$d\\\\e\"";
        QTest::newRow("percent") << "/100%/bw" << "\"/100%%/bw\"";
    }
    void execQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, quoted);
        QCOMPARE(quotedExecArgument(path), quoted);
    }

    void mimeAppsWithoutGroup()
    {
        QCOMPARE(withSchemeDefault(""), QString("[Default Applications]\nx-scheme-handler/brindlewick=brindlewick.desktop\n"));
        QCOMPARE(withSchemeDefault("[Added Associations]\na=b\n"),
                 QString("[Added Associations]\na=b\n\n[Default Applications]\n"
                         "x-scheme-handler/brindlewick=brindlewick.desktop\n"));
    }

    void appLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("link") << "brindlewick://open/x" << true;
        QTest::newRow("capitals") << "BRINDLEWICK://open/x" << true;
        QTest::newRow("other scheme") << "https://example.com" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("control char") << QString("brindlewick://open/\x01x") << false;
        QTest::newRow("too long") << "brindlewick://" + QString(3000, 'a') << false;
        QTest::newRow("empty") << "" << false;
    }
    void appLinks()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(parseAppLink(text).has_value(), accepted);
    }

    void loggedLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain") << "brindlewick://open/x" << "brindlewick://open/x";
        QTest::newRow("sign-in code") << "brindlewick://login-callback?code=secret#frag" << "brindlewick://login-callback";
        QTest::newRow("user and password") << "brindlewick://ann:hunter2@host/x?code=1" << "brindlewick://***@host/x";
        QTest::newRow("user only") << "brindlewick://ann@host/x" << "brindlewick://***@host/x";
    }
    void loggedLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, logged);
        QCOMPARE(loggableLink(QUrl(link)), logged);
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
};

QTEST_GUILESS_MAIN(TestShellOps)
#include "tst_shellops.moc"
