#include "libraryexport.h"

#include "core/errors.h"
#include "core/savefiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantList>

namespace {

// How often building the file notes its progress, in prompts.
constexpr qsizetype kExportProgressEvery = 2000;
// Prompts whose bodies are read from the database together.
constexpr qsizetype kExportBodiesInOneRead = 500;

} // namespace

QByteArray buildExportJson(const QList<model::PromptCategory> &categories, const QList<model::PromptEntry> &prompts,
                           const DateTime &instant, const WorkerProgress &progress)
{
    // Room for the texts and the keys and times around them: the file grows in place, without copies.
    qsizetype room = 1024;
    for (const model::PromptEntry &p : prompts)
        room += p.title.size() + p.prompt.size() + 320;
    QByteArray out;
    out.reserve(room + 256 * categories.size());
    // The records are written straight from their fields, in their mappers' order (the same text as toMap's JSON).
    JsonWriter w(out, true);
    w.beginObject();
    w.key(QLatin1StringView("type"));
    w.value(kExportFileType);
    w.key(QLatin1StringView("version"));
    w.value(qint64(kExportFileVersion));
    w.key(QLatin1StringView("exportedAt"));
    w.value(instant.toUtc().toIsoUtc());
    w.key(QLatin1StringView("categories"));
    w.beginArray();
    for (const model::PromptCategory &c : categories)
        ensurePromptCategoryMapper().writeJson(w, c);
    w.endArray();
    w.key(QLatin1StringView("prompts"));
    w.beginArray();
    const auto &mapper = ensurePromptEntryMapper();
    const qsizetype total = prompts.size();
    // The bodies a list keeps in the database are read a slice at a time, each with one read.
    QList<model::PromptEntry> slice;
    for (qsizetype i = 0; i < total; ++i) {
        if (progress && i % kExportProgressEvery == 0)
            progress(i, total);
        const qsizetype at = i % kExportBodiesInOneRead;
        if (at == 0) {
            slice = prompts.mid(i, kExportBodiesInOneRead);
            QList<CompactText> bodies;
            bodies.reserve(slice.size());
            for (const model::PromptEntry &p : std::as_const(slice))
                bodies.append(p.prompt);
            CompactText::readEach(bodies);
            for (qsizetype k = 0; k < slice.size(); ++k)
                slice[k].prompt = bodies.at(k);
        }
        mapper.writeJson(w, slice.at(at));
    }
    if (progress)
        progress(total, total);
    w.endArray();
    w.endObject();
    return out;
}

QString exportFileName(const QString &title, const DateTime &instant)
{
    const QDateTime utc = instant.toUtc().toQDateTime().toUTC();
    return title + u'_' + utc.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".json");
}

void writeExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        throw AppException(QStringLiteral("Cannot write the export file %1: %2").arg(path, why),
                           QStringLiteral("FileSystemException"));
    };
    if (QFileInfo(path).isDir())
        fail(QStringLiteral("a folder is in its place"));
    // Unbuffered, so that a write the disk cannot take fails here and not
    // unseen in the flush of commit(), which would leave an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    if (const auto why = writeAndCommit(file, path, bytes))
        fail(*why);
}

QCoro::Task<void> exportLibraryFile(QList<model::PromptCategory> categories, QList<model::PromptEntry> prompts,
                                    DateTime instant, QString path, WorkerProgress progress)
{
    auto building = buildExportInBackground(std::move(categories), std::move(prompts), instant, std::move(progress));
    QByteArray bytes = co_await std::move(building);
    auto writing = writeExportInBackground(std::move(path), std::move(bytes));
    co_await std::move(writing);
}

QCoro::Task<QByteArray> buildExportInBackground(QList<model::PromptCategory> categories,
                                                QList<model::PromptEntry> prompts, DateTime instant,
                                                WorkerProgress progress)
{
    // The worker gets copies of its own: the lists share their rows with the caller's until either changes.
    // The bytes are written by the worker before it ends, read here once it has (the job's mailbox orders the two).
    auto bytes = std::make_shared<QByteArray>();
    auto building = runWorkerJob(
        [categories = std::move(categories), prompts = std::move(prompts), instant,
         bytes](const WorkerProgress &report) { *bytes = buildExportJson(categories, prompts, instant, report); },
        std::move(progress));
    co_await std::move(building);
    co_return std::move(*bytes);
}

QCoro::Task<void> writeExportInBackground(QString path, QByteArray bytes)
{
    auto writing = runWorkerJob([path = std::move(path), bytes = std::move(bytes)](const WorkerProgress &) {
        writeExportFile(path, bytes);
    });
    co_await std::move(writing);
}
