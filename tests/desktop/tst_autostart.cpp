/*
 * Checks the autostart entry in two layers: first the text made for a program path and the program
 * read back out of it, then the file that applyAutostartEntry leaves in a folder. The text tests
 * touch no disk. The others work in a fresh temporary directory, put down a starting file where
 * one is wanted, apply the setting and look at the result.
 */
#include "desktop/autostartentry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A missing file and an empty one both read as an empty string, which applies() takes to mean that
// there is no entry.
QString readEntry(const QString &folder)
{
    QFile f(QDir(folder).filePath(QLatin1String(kAutostartFileName)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
void writeEntry(const QString &folder, const QString &text)
{
    // QFile creates no folders, and the one applies() uses lies two levels below the temporary
    // directory.
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QLatin1String(kAutostartFileName)));
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}
} // namespace

class TestAutostart final : public QObject {
    Q_OBJECT

private slots:
    void entryNamesTheProgram_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("plain") << "/opt/brindlewick/bin/brindlewick"
                               << "Exec=\"/opt/brindlewick/bin/brindlewick\" /startup";
        QTest::newRow("blank in the path") << "/home/a b/brindlewick" << "Exec=\"/home/a b/brindlewick\" /startup";
        // Two rounds of escaping add up: quoting puts a backslash before each of the three
        // characters, then every backslash is doubled. So the quote and the dollar get two
        // backslashes in front, and the single backslash becomes four.
        QTest::newRow("quote, dollar and backslash")
            << "/tmp/x\"$y\\z/brindlewick" << "Exec=\"/tmp/x\\\\\"\\\\$y\\\\\\\\z/brindlewick\" /startup";
    }
    void entryNamesTheProgram()
    {
        QFETCH(QString, path);
        QFETCH(QString, execLine);
        const QString text = autostartEntryText(path);
        QVERIFY2(text.split(u'\n').contains(execLine), qPrintable(text));
        QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
        QCOMPARE(autostartEntryProgram(text), std::optional<QString>(path));
    }

    void readsOtherEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("program");
        QTest::newRow("unquoted") << "[Desktop Entry]\nExec=/usr/bin/brindlewick /startup\n" << "/usr/bin/brindlewick";
        QTest::newRow("no Exec line") << "[Desktop Entry]\nName=x\n" << "";
    }
    void readsOtherEntries()
    {
        QFETCH(QString, text);
        QFETCH(QString, program);
        QCOMPARE(autostartEntryProgram(text).value_or(QString()), program);
    }

    void applies_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("present");
        QTest::newRow("enable with no entry") << "" << true << true;
        QTest::newRow("enable over another program's entry") << "[Desktop Entry]\nExec=\"/old/place/brindlewick\" /startup\n"
                                                            << true << true;
        // The entry names /x, not the program that applies() passes: disabling removes it all the
        // same.
        QTest::newRow("disable removes the entry") << "[Desktop Entry]\nExec=/x\n" << false << false;
        QTest::newRow("disable with no entry") << "" << false << false;
    }
    void applies()
    {
        QFETCH(QString, before);
        QFETCH(bool, enabled);
        QFETCH(bool, present);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config/autostart"));
        if (!before.isEmpty())
            writeEntry(folder, before);
        const QString program = QStringLiteral("/usr/lib/brindlewick/brindlewick");
        applyAutostartEntry(folder, program, enabled);
        const QString after = readEntry(folder);
        QCOMPARE(!after.isEmpty(), present);
        if (present) {
            QCOMPARE(after, autostartEntryText(program));
            QCOMPARE(autostartEntryProgram(after), std::optional<QString>(program));
        }
    }

    // Enabling must not rewrite an entry that already names this program: freshly made text lacks
    // the extra last line, so a rewrite would lose it.
    void anEntryOfThisProgramIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString program = QStringLiteral("/usr/lib/brindlewick/brindlewick");
        // The user's own additions to the entry stay.
        const QString own = autostartEntryText(program) + QStringLiteral("X-Added-By-User=true\n");
        writeEntry(dir.path(), own);
        applyAutostartEntry(dir.path(), program, true);
        QCOMPARE(readEntry(dir.path()), own);
    }

    void anUnwritableFolderFails()
    {
        QTemporaryDir dir;
        // A plain file stands where the folder should be, so creating an entry in it fails
        // whatever the user's rights, even for root.
        QFile blocker(dir.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, applyAutostartEntry(blocker.fileName(), QStringLiteral("/p"), true));
    }
};

QTEST_APPLESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
