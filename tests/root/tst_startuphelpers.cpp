// The start-up helpers: the sanity lines and their masking, the URL scheme's
// desktop entry and mimeapps.list, and the app links a second start hands over.
#include "core/log.h"
#include "root/applinks.h"
#include "root/startupsanity.h"
#include "root/urlprotocol.h"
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

class TestStartupHelpers final : public QObject {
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
        // The same icon as the installed package's entry, which this one hides.
        QVERIFY(entry.contains("\nIcon=brindlewick\n"));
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
};

QTEST_GUILESS_MAIN(TestStartupHelpers)
#include "tst_startuphelpers.moc"
