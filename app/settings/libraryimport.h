#pragma once
// Reading a library export file and putting its library in place of the
// user's. The whole file is read and checked before anything is written:
// a file that is not UTF-8, not JSON, too large, too deeply nested, or that
// holds a record of the wrong shape is an ImportFormatError, which names the
// record and the member at fault, and leaves the library as it was. Reading
// and checking touch no shared state, so they run on a worker thread
// (checkLibraryFile) while the GUI thread goes on drawing.
//
// What the file holds is brought into what the app can show: a colour or an
// icon that no category can have becomes the default one (categorylooks.h),
// and titles and names lose the control and bidirectional-override
// characters no single line of text should hold (bodies keep their line
// breaks and tabs).
//
// The replacement then runs in one write transaction on the tables in force
// (the scope's rule, the same the lists follow): the user's rows go, the
// file's rows come, and a failure rolls all of it back. The transaction is
// written in steps that give the event loop a turn in between, holding the
// write lock throughout, so a large library neither freezes the window nor
// lets another write in half-way.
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

#include <functional>

class PreferencesService;
class StoreScope;
namespace db {
class AppDatabase;
}

// Why a file was refused.
enum class ImportProblem {
    notJson,         // not UTF-8 or not JSON (an empty file included)
    notAnExport,     // JSON, but not an object
    missingLists,    // no "categories" or no "prompts" list
    nestedTooDeeply, // arrays or objects nested beyond any export
    tooLarge,        // more bytes than kMaxImportFileBytes
    folder,          // a folder in the file's place
    unreadable,      // the system would not read it
    notAnObject,     // a record that is not an object
    missingOriginId, // a record without a usable "originId"
    emptyId,         // a category whose "id" is blank
    invalidField,    // a member missing or of the wrong kind
    fieldTooLong,    // a text or id beyond its limit
};

// Where in the file the problem is.
enum class ImportRecordKind { file, category, prompt };

struct ImportRefusal {
    ImportProblem problem = ImportProblem::notJson;
    ImportRecordKind record = ImportRecordKind::file;
    // The record's place in its list, from 0.
    qsizetype index = -1;
    // The member at fault, as the file names it.
    QString field;
    // The system's own words where it gave any (a read error); for the log.
    QString detail;
};

// What the user is told as "Invalid import file" with the reason; the
// message is the reason in English, for the log.
class ImportFormatError : public AppException {
public:
    explicit ImportFormatError(ImportRefusal refusal);
    const ImportRefusal &refusal() const { return m_refusal; }

private:
    ImportRefusal m_refusal;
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

// How far a long step has come: prompts done of the prompts in the file.
using ImportProgressSink = std::function<void(qsizetype done, qsizetype total)>;

// The file's bytes; a folder, an unreadable or an oversized file is a
// format error.
QByteArray readImportFile(const QString &path);
// Checks the text; the sink (called on the same thread) hears of the
// prompts checked now and then.
ImportedLibrary parseLibraryFile(const QByteArray &text, const ImportProgressSink &progress = {});
// Reads and checks the file on a worker thread; the sink hears of the
// progress on the calling thread, whose event loop runs meanwhile.
QCoro::Task<ImportedLibrary> checkLibraryFile(QString path, ImportProgressSink progress = {});
// The sink hears of the prompts written.
QCoro::Task<void> replaceLibraryWithImport(ImportedLibrary library, db::AppDatabase &database, StoreScope &scope,
                                           PreferencesService &preferences, ImportProgressSink progress = {});
QCoro::Task<ImportCounts> importLibraryFile(QByteArray text, db::AppDatabase &database, StoreScope &scope,
                                            PreferencesService &preferences);
