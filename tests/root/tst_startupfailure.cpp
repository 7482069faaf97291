// A library file start-up cannot open ends start-up with a StartupFailure
// that names the file and what the user can do, and the file stays as it was.
#include "core/log.h"
#include "data/appdatabase.h"
#include "i18n/translationregistry.h"
#include "root/startupfailure.h"
#include "root/startupsequence.h"
#include "sync/closedfileseal.h"
#include "sync/sqliteconnection.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Name, size and digest of every file start-up may have touched: the
// library and the files SQLite keeps beside it.
QStringList libraryState(const QString &folder)
{
    // Two of these lists are equal only if the same files exist with the same bytes, so a journal
    // or WAL left behind shows up as well as a changed library. Sorting by name keeps the order
    // stable between the two calls. A folder adds just its name and a slash, and an empty list
    // means that nothing matched.
    QStringList state;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("brindle_wick.db*")}, QDir::AllEntries | QDir::Hidden,
                                                   QDir::Name)) {
        QString line = info.fileName() + (info.isDir() ? QStringLiteral("/") : QString());
        QFile file(info.filePath());
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            line += u' ' + QString::number(info.size()) + u' '
                    + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        state << line;
    }
    return state;
}

// QVERIFY and QCOMPARE return from this helper alone: a failure is recorded, but the calling test
// runs on. Existing content is replaced, and empty bytes leave a file of zero length.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A plain (rollback-journal) SQLite file of several pages.
void writeSqliteFile(const QString &path, int userVersion, const QString &extraSql = {})
{
    SqliteOpenOptions options;
    // Without WAL the content is all in the one file, which the tests then cut, garble or digest
    // by itself.
    options.wal = false;
    auto c = SqliteConnection::open(path, options);
    c->executeScript(QStringLiteral("CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)"));
    // 200 rows of 400 letters make 80,000 characters, about 20 pages of 4096 bytes or more. That
    // leaves table pages behind the first one for the tests to damage.
    for (int i = 0; i < 200; ++i)
        c->execute(QStringLiteral("INSERT INTO notes(body) VALUES (?)"), {QString(400, QChar(u'a' + i % 26))});
    c->executeScript(QStringLiteral("PRAGMA user_version = %1").arg(userVersion));
    if (!extraSql.isEmpty())
        c->executeScript(extraSql);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A program that is missing, runs past ten seconds, crashes or exits with another code gives
    // false, so callers need just one test for "not possible here".
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestStartupFailure final : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_folder = 0;
    QStringList m_mounts;

    QString freshFolder()
    {
        // The counter goes up before use, giving folders "1", "2" and so on. No two tests or data
        // rows share a library, and m_dir removes them at the end.
        const QString folder = m_dir.filePath(QString::number(++m_folder));
        QDir().mkpath(folder);
        return folder;
    }

    // A small file system of its own, so that a full disk and a read-only
    // folder are real; skips where this machine cannot mount one.
    QString mountedFolder(const QString &options)
    {
        const QString folder = freshFolder();
        if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                           QStringLiteral("tmpfs"), folder}))
            return {};
        // Noted only after the mount succeeded, so that the clean-up unmounts nothing else.
        m_mounts << folder;
        return folder;
    }

    static std::optional<StartupProblem> startupProblem(const QString &folder)
    {
        StartupPlatform platform;
        platform.dataDirectory = folder;
        // StartupFailure alone is turned into a value. Another exception leaves this function and
        // fails the test, and std::nullopt means that start-up went through.
        try {
            runTask(runStartup({}, platform));
        } catch (const StartupFailure &f) {
            return f.problem();
        }
        return std::nullopt;
    }

private slots:
    void cleanupTestCase()
    {
        // This runs while m_dir still exists, so the mounts are gone before the temporary folder
        // is deleted. The -l detaches a mount even if something still holds it open.
        for (const QString &folder : std::as_const(m_mounts))
            run(QStringLiteral("umount"), {QStringLiteral("-l"), folder});
    }

    void aLibraryThatCannotBeOpenedEndsStartupAndStaysAsItWas_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("problem");
        QTest::newRow("a text file named as the library") << "text" << int(StartupProblem::notALibrary);
        QTest::newRow("a truncated copy") << "truncated" << int(StartupProblem::damaged);
        QTest::newRow("a folder in its place") << "folder" << int(StartupProblem::folderInPlace);
        QTest::newRow("written by a newer schema version") << "newer" << int(StartupProblem::newerVersion);
        // No migration reads them: without the check the lists would wait behind a spinner for ever.
        QTest::newRow("written by an older schema version") << "older" << int(StartupProblem::unknownVersion);
        QTest::newRow("a schema version that never was") << "negative" << int(StartupProblem::unknownVersion);
        QTest::newRow("a garbled page") << "garbled" << int(StartupProblem::damaged);
        QTest::newRow("another program's table in the way") << "foreign" << int(StartupProblem::notALibrary);
    }
    void aLibraryThatCannotBeOpenedEndsStartupAndStaysAsItWas()
    {
        QFETCH(QString, fixture);
        QFETCH(int, problem);
        const QString folder = freshFolder();
        const QString path = databasePath(folder);
        if (fixture == "text") {
            writeFile(path, "My prompts:\n- write a haiku\n");
        } else if (fixture == "truncated") {
            // The whole file is built in a folder of its own, so start-up finds nothing but the
            // cut copy.
            const QString whole = QDir(freshFolder()).filePath("whole.db");
            writeSqliteFile(whole, db::AppDatabase::kSchemaVersion);
            QFile file(whole);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The first third keeps the SQLite header but not the pages it counts. A file of 22
            // pages, 90,112 bytes, is cut to 30,037: seven full pages and part of an eighth.
            writeFile(path, file.read(file.size() / 3));
        } else if (fixture == "folder") {
            QVERIFY(QDir().mkpath(path));
            writeFile(QDir(path).filePath("inside.txt"), "kept");
        } else if (fixture == "newer") {
            writeSqliteFile(path, db::AppDatabase::kSchemaVersion + 1);
        } else if (fixture == "older") {
            // This needs a kSchemaVersion of at least 2: from 1 it would give 0, which SQLite also
            // reports for a file whose version was never set.
            writeSqliteFile(path, db::AppDatabase::kSchemaVersion - 1);
        } else if (fixture == "negative") {
            writeSqliteFile(path, -1);
        } else if (fixture == "foreign") {
            // Version 0 is what SQLite gives a file that never set one, so the number alone does
            // not tell this file from a new database; its tables do.
            writeSqliteFile(path, 0, "CREATE TABLE prompt_entries(id TEXT PRIMARY KEY, title TEXT)");
        } else if (fixture == "garbled") {
            writeSqliteFile(path, db::AppDatabase::kSchemaVersion);
            QFile file(path);
            // ReadWrite keeps the existing bytes, where WriteOnly alone would empty the file.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The second page onwards: the table's b-tree pages.
            QVERIFY(file.seek(4096));
            // Bytes 4096 to 12287 are overwritten, pages two and three at 4096 bytes each. Page
            // one stays whole, so the header and the schema version still read correctly and the
            // damage shows only further in.
            file.write(QByteArray(8192, '\x5a'));
        }
        // Taken after the fixture is complete and its files are closed, so a later difference can
        // only come from start-up.
        const QStringList before = libraryState(folder);
        QCOMPARE(startupProblem(folder), std::optional<StartupProblem>(StartupProblem(problem)));
        QCOMPARE(libraryState(folder), before);
    }

    void aFreshAndAReopenedLibraryPassTheCheck()
    {
        const QString folder = freshFolder();
        const QString path = databasePath(folder);
        // These calls have no QVERIFY around them: a refusal arrives as an exception, which fails
        // the test, and returning is the pass.
        checkLibraryFile(path, db::AppDatabase::kSchemaVersion); // missing: a new library is made
        writeFile(path, {});
        checkLibraryFile(path, db::AppDatabase::kSchemaVersion); // empty: the same
        QFile::remove(path);
        writeSqliteFile(path, db::AppDatabase::kSchemaVersion);
        checkLibraryFile(path, db::AppDatabase::kSchemaVersion);
        // A library the app closed: WAL mode, no journal files beside it.
        QFile::remove(path);
        // The connection is a temporary that ends with this statement. Closing the last connection
        // to a WAL database moves the log into the main file and deletes it, which the next line
        // confirms. The 3 has to be a version that the check accepts for kSchemaVersion.
        SqliteConnection::open(path)->executeScript(QStringLiteral("CREATE TABLE t(x); PRAGMA user_version = 3"));
        QVERIFY(!QFile::exists(path + "-wal"));
        checkLibraryFile(path, db::AppDatabase::kSchemaVersion);
    }

    // A library the app closed whole is not read page by page at the next start, which removes the note before
    // it writes; a change made since the close is found as before.
    void aLibraryClosedWholeIsReadAgainOnceChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("problem"); // -1: start-up goes on
        QTest::newRow("none") << "" << -1;
        QTest::newRow("a garbled page") << "garbled" << int(StartupProblem::damaged);
        QTest::newRow("cut short") << "truncated" << int(StartupProblem::damaged);
        QTest::newRow("a WAL left beside it") << "wal" << -1;
    }
    void aLibraryClosedWholeIsReadAgainOnceChanged()
    {
        QFETCH(QString, change);
        QFETCH(int, problem);
        const QString folder = freshFolder();
        const QString path = databasePath(folder);
        {
            // The inner block ends the container's life here, before the file is sealed below.
            StartupPlatform platform;
            platform.dataDirectory = folder;
            auto container = runTask(runStartup({}, platform));
        }
        QVERIFY(closedfileseal::seal(path));
        // Checked before any change, so that a false result further down is due to the change.
        QVERIFY(closedfileseal::holds(path));
        // A later write: the file system's clock moves on first.
        QTest::qWait(30);
        if (change == "garbled" || change == "truncated") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (change == "garbled") {
                // Page three, bytes 8192 to 12287, is overwritten in place. The file keeps its
                // size, so the size alone would not give the change away.
                QVERIFY(file.seek(2 * 4096));
                file.write(QByteArray(4096, '\x5a'));
            } else {
                QVERIFY(file.resize(file.size() - 4096));
            }
        } else if (change == "wal") {
            // The library itself is not touched; an empty WAL beside it is enough for the note to
            // stop holding. It has nothing to replay, so start-up still succeeds.
            writeFile(path + "-wal", {});
        }
        // Only the "none" row has an empty change, so it alone expects the note to hold.
        QCOMPARE(closedfileseal::holds(path), change.isEmpty());
        const QStringList before = libraryState(folder);
        const std::optional<StartupProblem> found = startupProblem(folder);
        // A refused library must be left byte for byte as it was. After a successful start the
        // file may differ, so there the test asks instead that the note is gone.
        if (problem >= 0) {
            QCOMPARE(found, std::optional<StartupProblem>(StartupProblem(problem)));
            QCOMPARE(libraryState(folder), before);
        } else {
            QCOMPARE(found, std::nullopt);
            QVERIFY(!QFile::exists(closedfileseal::notePath(path)));
        }
    }

    void aReadOnlyFolderEndsStartup()
    {
        const QString folder = mountedFolder(QStringLiteral("size=1m,mode=0700"));
        if (folder.isEmpty())
            QSKIP("cannot mount a file system here");
        // Mounted writable first and then switched to read-only. The folder holds no library, so
        // start-up would have to create one and cannot.
        QVERIFY(run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), folder}));
        QCOMPARE(startupProblem(folder), std::optional<StartupProblem>(StartupProblem::cannotOpen));
    }

    void aFullDiskEndsStartupAndKeepsTheLibrary()
    {
        const QString folder = mountedFolder(QStringLiteral("size=512k,mode=0700"));
        if (folder.isEmpty())
            QSKIP("cannot mount a file system here");
        const QString path = databasePath(folder);
        writeSqliteFile(path, 0);
        QFile filler(QDir(folder).filePath("filler"));
        // Unbuffered, so that each write reaches the file system and reports the full disk at
        // once. With a buffer, write() could count bytes that were never stored.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Ends at the first short or failed write, when no further block of 4096 bytes fits.
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        const QStringList before = libraryState(folder);
        // Any StartupProblem will do here; what counts is that start-up stops and the library
        // stays the same.
        QVERIFY(startupProblem(folder).has_value());
        QCOMPARE(libraryState(folder), before);
    }

    void theMessageNamesTheFileAndWhatToDo_data()
    {
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("advice");
        // The expected advice is read in the locale in force now, so the test has to run in the
        // same one. This is why the Arabic test sets English again.
        const auto &texts = currentTranslations().startupError();
        QTest::newRow("folder") << int(StartupProblem::folderInPlace) << texts.moveAside();
        QTest::newRow("not a library") << int(StartupProblem::notALibrary) << texts.moveAside();
        QTest::newRow("damaged") << int(StartupProblem::damaged) << texts.moveAside();
        QTest::newRow("newer") << int(StartupProblem::newerVersion) << texts.updateApp();
        QTest::newRow("unknown version") << int(StartupProblem::unknownVersion) << texts.moveAside();
        QTest::newRow("cannot open") << int(StartupProblem::cannotOpen) << texts.checkFolder();
        QTest::newRow("open in another session") << int(StartupProblem::libraryInUse) << texts.quitOtherSession();
    }
    void theMessageNamesTheFileAndWhatToDo()
    {
        QFETCH(int, problem);
        QFETCH(QString, advice);
        const QString path = "/home/ada/.local/share/Brindlewick/brindle_wick.db";
        // The second argument is a different path on purpose: the text has to name the path
        // carried by the failure.
        const StartupFailureText text = describeStartupFailure(
            std::make_exception_ptr(StartupFailure(StartupProblem(problem), path, "disk I/O error")), "/elsewhere");
        QVERIFY2(text.problem.contains(path), qPrintable(text.problem));
        QCOMPARE(text.advice, advice);
        QVERIFY(text.details.contains("disk I/O error"));
        QVERIFY(!text.rightToLeft);
    }

    void anyOtherFailureNamesTheLibraryItCouldNotOpen()
    {
        // An AppException carries no library path, so the one in the message can only come from
        // the second argument.
        const StartupFailureText text =
            describeStartupFailure(std::make_exception_ptr(AppException("no display")), "/data/brindle_wick.db");
        QVERIFY(text.problem.contains("/data/brindle_wick.db"));
        QVERIFY(text.details.contains("no display"));
    }

    void arabicReadsRightToLeft()
    {
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::ar));
        const StartupFailureText text = describeStartupFailure(
            std::make_exception_ptr(StartupFailure(StartupProblem::damaged, "/d/brindle_wick.db", "x")), {});
        // The locale is shared by the whole process. It is set back before the checks, because a
        // failing QVERIFY returns at once and would leave Arabic on for whatever runs next.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
        QVERIFY(text.rightToLeft);
        QVERIFY(text.problem.contains("/d/brindle_wick.db"));
        // The text was made in Arabic, while the title it is compared with is now the English one.
        QVERIFY(text.title != currentTranslations().startupError().title());
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestStartupFailure)
#include "tst_startupfailure.moc"
