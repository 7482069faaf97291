// Import figures for a file of 20,000 prompts in 12 categories over a
// library of 5,000: reading and checking the file (on the worker thread, as
// the app does) beside a bare QJsonDocument parse of the same bytes, and
// writing the import (the stepped transaction) beside the store's batch
// upsert of the same rows after a plain delete of the old ones. For each,
// the longest time the main thread's event loop went without a turn while
// the work ran: the window's worst stall.

#include "../benchmain.h"
#include "../rounds.h"
#include "libraryfiles.h"
#include "settings/libraryexport.h"
#include "settings/libraryimport.h"
#include "storefixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

using namespace db;

namespace {

// The subject of both comparisons is checked against this count: a round that ends with another
// number of prompts returns -1 instead of its time.
constexpr int kFilePrompts = 20000;
constexpr int kLibraryPrompts = 5000;
constexpr int kCategories = 12;
// alternateRounds raises a smaller count to kMinRounds, which is also 5, so lowering this changes
// nothing.
constexpr int kRounds = 5;

// Measures the longest gap between turns of this thread's event loop while
// it lives.
class StallMeter {
public:
    StallMeter()
    {
        // An interval of 0 lets the timer fire on each turn of the event loop, so the time between
        // two timeouts is one gap. It fires only while this thread's event loop runs.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
            m_clock.restart();
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs()
    {
        // The gap still open at the time of reading counts too, or a stall that lasted to the end
        // of the work would be lost. With timeouts at 2 and 5 ms and a reading at 45 ms, the gaps
        // are 2, 3 and 40, and the result is 40.
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

// A fresh store holding the 5,000-prompt library of the device.
std::unique_ptr<StoreFixture> libraryStore()
{
    auto f = std::make_unique<StoreFixture>();
    f->open();
    f->seedLargeLibrary(true, f->deviceId(), kLibraryPrompts, kCategories);
    return f;
}

} // namespace

static int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    logging::setRootLevel(logging::kWarning);
    QTemporaryDir dir;
    const QByteArray bytes = largeLibraryFile(kFilePrompts, kCategories);
    const QString path = dir.filePath(QStringLiteral("library.json"));
    writeExportFile(path, bytes);
    std::printf("import_file_size: %.1f MB\n", bytes.size() / 1e6);

    Samples checkStall;
    const Rounds check = alternateRounds(
        kRounds,
        [&] {
            QElapsedTimer clock;
            clock.start();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
            // The -1 of a failed parse is kept as a sample: it shows as the minimum of the printed
            // range, and that round's ratio becomes 0 because its reference is not above 0.
            return doc.isObject() ? clock.nsecsElapsed() / 1e6 : -1;
        },
        [&] {
            StallMeter stall;
            QElapsedTimer clock;
            clock.start();
            const ImportedLibrary library = runTask(checkLibraryFile(path));
            const double ms = clock.nsecsElapsed() / 1e6;
            checkStall.add(stall.longestMs());
            return library.prompts.size() == kFilePrompts ? ms : -1;
        });
    printFigure("import_read_check_20000_ms", check.subject, "ms");
    printFigure("json_parse_reference_20000_ms", check.reference, "ms");
    printRatio("import_read_check_to_json_parse", check);
    printFigure("import_read_check_longest_gui_stall_ms", checkStall, "ms");

    // Parsed outside the clocks, so both sides of the write comparison start from the same parsed
    // library.
    const ImportedLibrary library = parseLibraryFile(bytes);
    Samples writeStall;
    const Rounds write = alternateRounds(
        kRounds,
        [&] {
            // Each round needs a store of its own, since the write replaces the 5,000 prompts it
            // is measured over. Seeding ends before the clock starts.
            auto f = libraryStore();
            const QString user = f->deviceId();
            QList<PromptCategoriesLocalCompanion> categories;
            QList<PromptEntriesLocalCompanion> prompts;
            const DateTime now = nowUtc();
            for (qsizetype i = 0; i < library.categories.size(); ++i) {
                const model::PromptCategory &c = library.categories.at(i);
                PromptCategoriesLocalCompanion row;
                row.id = c.id;
                row.userId = user;
                row.originId = c.originId;
                row.name = c.name;
                row.color = c.color;
                row.icon = c.icon;
                row.sortOrder = double(i);
                categories << row.withTimestamps(now, now);
            }
            for (qsizetype i = 0; i < library.prompts.size(); ++i) {
                const model::PromptEntry &p = library.prompts.at(i);
                PromptEntriesLocalCompanion row;
                row.id = p.id;
                row.userId = user;
                row.originId = p.originId;
                row.categoryId = p.categoryId;
                row.title = p.title;
                row.prompt = p.prompt;
                row.sortOrder = double(i);
                prompts << row.withTimestamps(p.timestamp, now);
            }
            // The rows are ready by now, so the reference counts only building the batch and
            // running it.
            QElapsedTimer clock;
            clock.start();
            Batch batch;
            // The deletes go in ahead of the upserts. Placed after them they would remove the new
            // rows as well, which carry the same user id.
            batch.deleteWhere(PromptEntriesLocalTable::tableName(), {QStringLiteral("\"user_id\" = ?"), {user}});
            batch.deleteWhere(PromptCategoriesLocalTable::tableName(), {QStringLiteral("\"user_id\" = ?"), {user}});
            addUpsertStatements<PromptCategoriesLocalTable>(batch, categories);
            addUpsertStatements<PromptEntriesLocalTable>(batch, prompts);
            runTask(f->db->run(std::move(batch)));
            return clock.nsecsElapsed() / 1e6;
        },
        [&] {
            auto f = libraryStore();
            // Made after the store, because its clock runs from construction and the seeding would
            // otherwise count as a stall.
            StallMeter stall;
            QElapsedTimer clock;
            clock.start();
            runTask(replaceLibraryWithImport(library, *f->db, *f->service, *f->prefs));
            const double ms = clock.nsecsElapsed() / 1e6;
            writeStall.add(stall.longestMs());
            // Exactly 20,000 rows must remain. Had the old 5,000 stayed beside the new ones, the
            // count would be 25,000 and the round would return -1.
            return f->count(PromptEntriesLocalTable::tableName()) == kFilePrompts ? ms : -1;
        });
    // The sizes in the figure names are plain text and do not follow the constants above.
    printFigure("import_write_20000_over_5000_ms", write.subject, "ms");
    printFigure("batch_upsert_reference_20000_over_5000_ms", write.reference, "ms");
    printRatio("import_write_to_batch_upsert", write);
    printFigure("import_write_longest_gui_stall_ms", writeStall, "ms");
    return 0;
}

int main(int argc, char **argv)
{
    return runBenchmark([&] { return benchMain(argc, argv); });
}
