#pragma once
// Why start-up could not open the library, in terms the user can act on.
//
// Before the sync core touches the library file, checkLibraryFile() looks at
// it read-only (reading every page unless the app closed it whole and
// nothing wrote to it since, see sync/closedfileseal.h): a folder where the file belongs, a file that is not SQLite,
// a damaged file, one written by a schema version this build has no
// migration from (newer, older or never used) or one whose tables
// of another program stand where the library's belong end start-up with
// a StartupFailure and leave the file exactly as it was. A failure while
// opening or writing it later (a read-only folder, a full disk) is reported
// the same way, and so is a library that an instance of another login
// session holds (the runner finds its lock before anything is opened).

#include "core/errors.h"

#include <exception>

enum class StartupProblem {
    folderInPlace,
    notALibrary,
    damaged,
    newerVersion,
    unknownVersion, // an older schema version, or none that ever was: no migration reads it
    cannotOpen,
    libraryInUse, // another instance, in another login session, has the library open
};

class StartupFailure : public AppException {
public:
    StartupFailure(StartupProblem problem, QString path, QString details);
    StartupProblem problem() const { return m_problem; }
    const QString &path() const { return m_path; }
    const QString &details() const { return m_details; }

private:
    StartupProblem m_problem;
    QString m_path;
    QString m_details;
};

// Throws StartupFailure when the library file at path cannot be opened as
// it is; a missing or empty file is fine (a new library is made there).
// supportedVersion: the schema version this build reads (a new file is 0).
void checkLibraryFile(const QString &path, int supportedVersion);

// What the start-up error window says, in the current language.
struct StartupFailureText {
    QString title;
    QString problem; // what is wrong, with the path
    QString advice;  // what the user can do
    QString details; // the technical cause, one line below the advice
    QString quit;
    bool rightToLeft = false;
    bool dark = false; // the user chose the dark theme
};

// Start-up notes the chosen theme ("theme_mode") once the preferences are
// read, so that an error after that point shows in it.
void noteStartupThemeMode(const QString &mode);

// For any exception out of start-up; one that is not a StartupFailure is
// described as a library that could not be opened at databasePath.
StartupFailureText describeStartupFailure(std::exception_ptr error, const QString &databasePath);
