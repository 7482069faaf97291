#pragma once
// The screens' side of moving a library in and out: the readiness check of
// the two lists, the check, confirmation, progress and messages around an
// import (from the settings screen's open dialog or a file dropped on the
// home screen), the check of what was dropped, and text shared into the app
// (on the desktop: plain text dropped on the window) becoming a new prompt.
//
// The work itself is in libraryexport.h and libraryimport.h. Each step that
// finds its screen gone shows nothing more; an import that was started
// completes all the same.

#include "core/datetime.h"
#include "core/log.h"
#include "data/records.h"
#include "settings/workerjob.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <memory>
#include <optional>

// True when both lists have loaded; else shows "Data is still loading" and
// gives false.
bool ensureListsLoadedOrWarn();

// True when the name, or else the last segment of the path (split at "\"
// too), ends with ".json" once trimmed and lower-cased.
bool isJsonDrop(const QString &name, const QString &path);

// "3 prompts", "1 category" in the interface language.
QString promptCountText(int n);
QString categoryCountText(int n);

struct ImportRefusal;

// Reads and checks the file first (on a worker thread, with a progress
// notice while that takes long); a refused file is named with its reason
// and nothing more happens. Only a file that can be imported is asked
// about, with the numbers of prompts and categories it holds; then the
// library is replaced (a progress notice again) and the outcome told.
// Failures other than a bad file are logged on the logger when one is
// given. One import runs at a time: a second one asked for meanwhile gives
// false at once. True when the library was replaced.
QCoro::Task<bool> confirmAndImportData(QPointer<QObject> screen, QString path, const logging::Logger *logger = nullptr);
bool importInProgress();
// The reason of a refused file in the interface language.
QString importRefusalText(const ImportRefusal &refusal);
// How long work goes on before its progress notice shows (so a small file
// shows none); tests set 0.
inline constexpr std::chrono::milliseconds kImportProgressDelay{400};
void setImportProgressDelay(std::chrono::milliseconds delay);

// An export of the lists as they are at an instant. Its file is built on a
// worker thread from the moment it is made, while the user still picks
// where it goes; write() then shows a progress notice while the rest of the
// build and the write take long, and throws as writeExportFile. An export
// dropped unwritten lets its build run out and keeps nothing.
class BackgroundExport {
public:
    BackgroundExport(QList<model::PromptCategory> categories, QList<model::PromptEntry> prompts, DateTime instant);
    QCoro::Task<void> write(QString path);

private:
    qsizetype m_promptCount = 0;
    // Where the build's progress goes: nowhere until write() shows its notice.
    std::shared_ptr<WorkerProgress> m_progress;
    std::optional<QCoro::Task<QByteArray>> m_building;
};

// The home screen's drop of files: exactly one JSON file is imported.
QCoro::Task<void> handleDroppedFiles(QPointer<QObject> screen, QList<QUrl> files);

// Shared text opens the prompt editor with it as the body, after start-up
// is over; a default category is made first when no category is active.
QCoro::Task<void> handleSharedText(QString text);
