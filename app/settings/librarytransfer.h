#pragma once
// The screens' side of moving a library in and out: the readiness check of
// the two lists, the confirmation and messages around an import (from the
// settings screen's open dialog or a file dropped on the home screen), the
// check of what was dropped, and text shared into the app (on the desktop:
// plain text dropped on the window) becoming a new prompt.
//
// The work itself is in libraryexport.h and libraryimport.h. Each step that
// finds its screen gone shows nothing more; an import that was started
// completes all the same.

#include "core/log.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

// True when both lists have loaded; else shows "Data is still loading" and
// gives false.
bool ensureListsLoadedOrWarn();

// True when the name, or else the last segment of the path (split at "\"
// too), ends with ".json" once trimmed and lower-cased.
bool isJsonDrop(const QString &name, const QString &path);

// "3 prompts", "1 category" in the interface language.
QString promptCountText(int n);
QString categoryCountText(int n);

using ImportTextLoader = std::function<QCoro::Task<QByteArray>()>;

// Asks first; then loads, checks and imports the text and says how it went.
// Failures other than a bad file are logged on the logger when one is given.
// True when the library was replaced.
QCoro::Task<bool> confirmAndImportData(QPointer<QObject> screen, ImportTextLoader loadText,
                                       const logging::Logger *logger = nullptr);

// The home screen's drop of files: exactly one JSON file is imported.
QCoro::Task<void> handleDroppedFiles(QPointer<QObject> screen, QList<QUrl> files);

// Shared text opens the prompt editor with it as the body, after start-up
// is over; a default category is made first when no category is active.
QCoro::Task<void> handleSharedText(QString text);
