#pragma once
// The library export file: one JSON object with "type", "version",
// "exportedAt", "categories" and "prompts", in that order, indented by two
// spaces per level; each record in its map form (records.h), times in UTC.
// The file name and "exportedAt" come from one instant, both in UTC, so the
// name never depends on the device's time zone.
//
// Writing goes through a temporary file that replaces the target only once
// every byte is on disk: a failed export (a full disk) leaves an existing
// file as it was. A large library is built and written on a worker thread
// (exportLibraryFile), so that the window goes on drawing meanwhile.

#include "core/datetime.h"
#include "core/orderedmap.h"
#include "data/records.h"
#include "settings/workerjob.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline const QString kExportFileType = QStringLiteral("brindle_wick_data");
inline constexpr int kExportFileVersion = 1;

// progress, when given, gets the number of prompts built so far now and then.
QByteArray buildExportJson(const QList<model::PromptCategory> &categories, const QList<model::PromptEntry> &prompts,
                           const DateTime &instant, const WorkerProgress &progress = {});
// "<title>_YYYYMMDD_HHMMSS.json" of the instant in UTC.
QString exportFileName(const QString &title, const DateTime &instant);
// Replaces the file at path with the bytes, or throws and leaves it as it was.
void writeExportFile(const QString &path, const QByteArray &bytes);
// Builds the file and writes it to path on worker threads (the two halves
// below); progress gets, on the calling thread, the prompts built so far.
// Throws as writeExportFile.
QCoro::Task<void> exportLibraryFile(QList<model::PromptCategory> categories, QList<model::PromptEntry> prompts,
                                    DateTime instant, QString path, WorkerProgress progress = {});
// The two halves of exportLibraryFile, each on a worker thread of its own:
// the build starts at the call (a caller may ask where the file goes
// meanwhile), the write replaces the file at path with the bytes.
QCoro::Task<QByteArray> buildExportInBackground(QList<model::PromptCategory> categories,
                                                QList<model::PromptEntry> prompts, DateTime instant,
                                                WorkerProgress progress = {});
QCoro::Task<void> writeExportInBackground(QString path, QByteArray bytes);
