#pragma once
// Reading a library export file and putting its library in place of the
// user's. The whole file is read and checked before anything is written:
// a file that is not UTF-8, not JSON, too large, too deeply nested, or that
// holds a record of the wrong shape is an ImportFormatError and leaves the
// library as it was. The replacement then runs in one write transaction on
// the tables in force (the scope's rule, the same the lists follow): the
// user's rows go, the file's rows come, and a failure rolls all of it back.
//
// Ids are kept where they are safe to keep. An id that names a row of
// another user, or (in the synced tables) that is not already the user's
// own, gets a fresh id: the file may come from another account, and a row
// with a foreign id would be refused by the server for ever. The origin id
// stays, and prompts follow their category's new id.

#include "core/errors.h"
#include "data/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class PreferencesService;
class StoreScope;
namespace db {
class AppDatabase;
}

// What the user is told as "Invalid import file"; the message says why.
class ImportFormatError : public AppException {
public:
    explicit ImportFormatError(QString message) : AppException(std::move(message), QStringLiteral("FormatException")) {}
};

// Sizes beyond any library a person keeps; larger files are refused whole.
inline constexpr qint64 kMaxImportFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxImportTextChars = 1024 * 1024;
inline constexpr qsizetype kMaxImportIdChars = 256;
// The format nests three levels (file, list, record).
inline constexpr int kMaxImportNesting = 8;

struct ImportedLibrary {
    // Each list in first-appearance order of its ids.
    QList<model::PromptCategory> categories;
    QList<model::PromptEntry> prompts;
};

struct ImportCounts {
    int prompts = 0;
    int categories = 0;
};

// The file's bytes; a folder, an unreadable or an oversized file is a
// format error.
QByteArray readImportFile(const QString &path);
ImportedLibrary parseLibraryFile(const QByteArray &text);
QCoro::Task<void> replaceLibraryWithImport(ImportedLibrary library, db::AppDatabase &database, StoreScope &scope,
                                           PreferencesService &preferences);
QCoro::Task<ImportCounts> importLibraryFile(QByteArray text, db::AppDatabase &database, StoreScope &scope,
                                            PreferencesService &preferences);
