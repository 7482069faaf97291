#include "startupfailure.h"

#include "data/tables.h"
#include "i18n/translationregistry.h"
#include "settings/settingsstore.h"
#include "sync/closedfileseal.h"
#include "sync/sqliteconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Every SQLite database file starts with these 16 bytes.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QString &startupThemeMode()
{
    static QString mode;
    return mode;
}

} // namespace

StartupFailure::StartupFailure(StartupProblem problem, QString path, QString details)
    : AppException(QStringLiteral("The library at %1 cannot be opened: %2").arg(path, details),
                   QStringLiteral("StartupFailure")),
      m_problem(problem), m_path(std::move(path)), m_details(std::move(details))
{
}

void noteStartupThemeMode(const QString &mode) { startupThemeMode() = mode; }

void checkLibraryFile(const QString &path, int supportedVersion)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir())
        throw StartupFailure(StartupProblem::folderInPlace, path, QStringLiteral("a folder is in the file's place"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StartupFailure(StartupProblem::cannotOpen, path, file.errorString());
    const QByteArray head = file.read(kSqliteHeader.size());
    if (head.isEmpty() && file.atEnd() && file.size() == 0)
        return;
    if (head != kSqliteHeader)
        throw StartupFailure(StartupProblem::notALibrary, path, QStringLiteral("the file is not an SQLite database"));
    file.close();
    // Looked at before the check's own connection opens the file.
    const bool sealed = closedfileseal::holds(path);

    // A read-only connection leaves the WAL and the shared memory it made beside the file (it may not
    // checkpoint); they hold nothing, and go once it has closed, so that the check leaves the folder as it was.
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    const bool hadWal = QFileInfo::exists(wal);
    const bool hadShm = QFileInfo::exists(shm);
    const auto tidy = qScopeGuard([&] {
        if (!hadWal && QFileInfo(wal).size() == 0)
            QFile::remove(wal);
        if (!hadShm && !QFileInfo::exists(wal))
            QFile::remove(shm);
    });

    // Read-only, so that nothing is written to a file that may be damaged.
    SqliteOpenOptions options;
    options.readOnly = true;
    options.synchronousNormal = false;
    options.recursiveTriggers = false;
    std::unique_ptr<SqliteConnection> connection;
    try {
        connection = SqliteConnection::open(path, options);
    } catch (const SqliteException &e) {
        throw StartupFailure(StartupProblem::cannotOpen, path, e.message());
    }
    try {
        // Every page is read unless the app closed the file whole and nothing wrote to it since.
        if (!sealed) {
            const auto check = connection->query(QStringLiteral("PRAGMA quick_check"));
            QStringList faults;
            for (const SqlRow &row : check) {
                const QString line = row.at(0).toText();
                if (line != QLatin1String("ok"))
                    faults << line;
            }
            if (!faults.isEmpty())
                throw StartupFailure(StartupProblem::damaged, path, faults.join(u"; "));
        }
        const auto row = connection->queryOne(QStringLiteral("PRAGMA user_version"));
        const qint64 version = row ? row->at(0).toInteger().value_or(0) : 0;
        // A new file is 0; the library opens only at the version it was made
        // with. Any other would fail on the first query, behind a spinner.
        if (version != 0 && version != supportedVersion)
            throw StartupFailure(version > supportedVersion ? StartupProblem::newerVersion
                                                            : StartupProblem::unknownVersion,
                                 path,
                                 QStringLiteral("No migration exists for the stored schema version %1").arg(version));
        // The sync core shows the library's tables as views over its own
        // tables; a real table of that name belongs to another program.
        for (const QString &name : db::allTableNames()) {
            if (connection->queryOne(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                     {name}))
                throw StartupFailure(StartupProblem::notALibrary, path,
                                     QStringLiteral("the file holds a table \"%1\" of another program").arg(name));
        }
    } catch (const SqliteException &e) {
        // SQLITE_CORRUPT and SQLITE_NOTADB (and their extended codes) mean a damaged file.
        const int primary = e.resultCode() & 0xff;
        const bool broken = primary == 11 || primary == 26;
        throw StartupFailure(broken ? StartupProblem::damaged : StartupProblem::cannotOpen, path, e.message());
    }
}

StartupFailureText describeStartupFailure(std::exception_ptr error, const QString &databasePath)
{
    StartupProblem problem = StartupProblem::cannotOpen;
    QString path = databasePath;
    QString details;
    try {
        std::rethrow_exception(error);
    } catch (const StartupFailure &f) {
        problem = f.problem();
        path = f.path();
        details = f.details();
    } catch (...) {
        details = describeCurrentException();
    }
    const auto &texts = currentTranslations().startupError();
    StartupFailureText text;
    text.title = texts.title();
    text.details = texts.detailsLine(details);
    text.quit = texts.quit();
    text.rightToLeft = isRightToLeftLanguage(TranslationRegistry::instance().currentLocaleTag());
    text.dark = startupThemeMode() == QLatin1String("dark");
    // Isolated left to right, so that a right-to-left text keeps the path's slashes in place.
    const QString shown = QChar(0x2066) + QDir::toNativeSeparators(path) + QChar(0x2069);
    switch (problem) {
    case StartupProblem::folderInPlace:
        text.problem = texts.folderInPlace(shown);
        text.advice = texts.moveAside();
        break;
    case StartupProblem::notALibrary:
        text.problem = texts.notALibrary(shown);
        text.advice = texts.moveAside();
        break;
    case StartupProblem::damaged:
        text.problem = texts.damaged(shown);
        text.advice = texts.moveAside();
        break;
    case StartupProblem::newerVersion:
        text.problem = texts.newerVersion(shown);
        text.advice = texts.updateApp();
        break;
    case StartupProblem::unknownVersion:
        text.problem = texts.unknownVersion(shown);
        text.advice = texts.moveAside();
        break;
    case StartupProblem::cannotOpen:
        text.problem = texts.cannotOpen(shown);
        text.advice = texts.checkFolder();
        break;
    case StartupProblem::libraryInUse:
        text.problem = texts.inUseElsewhere(shown);
        text.advice = texts.quitOtherSession();
        break;
    }
    return text;
}
