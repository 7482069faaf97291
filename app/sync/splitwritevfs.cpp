/*
 * Registers an SQLite file layer that forwards to the previous default one and steps in for two
 * kinds of journal. splitOpen() chooses by the open flags: for those journals it puts a SplitFile
 * ahead of the inner file in SQLite's one buffer and installs kSplitMethods; for other files the
 * inner layer fills the buffer itself, and its own methods are used from then on. registerOnce()
 * fills g_vfs before SQLite sees it, because base() reads the wrapped layer from pAppData.
 */
#include "splitwritevfs.h"

#include "core/errors.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace {

// Well below the 128 KiB a single write of the unix layer can carry.
constexpr int kWritePiece = 64 * 1024;

// SQLite keeps the pointer it is given at registration, so this lives as long as the process.
sqlite3_vfs g_vfs{};

sqlite3_vfs *base() { return static_cast<sqlite3_vfs *>(g_vfs.pAppData); }

// A statement journal (or a temporary database's journal, which spills the
// same way): our methods in front, the default layer's file behind.
struct SplitFile {
    // Must stay the first member: SQLite hands back a sqlite3_file pointer that innerOf() casts to
    // SplitFile.
    sqlite3_file head;
    sqlite3_file *inner;
};

sqlite3_file *innerOf(sqlite3_file *f) { return reinterpret_cast<SplitFile *>(f)->inner; }

int splitClose(sqlite3_file *f)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
}
// The forwarders pass the inner file and not the wrapper, because the inner methods expect their
// own struct at that address.
int splitRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xRead(inner, buffer, amount, offset);
}
// A write of 150,000 bytes goes down as pieces of 65,536, 65,536 and 18,928, each at the offset
// where the one before ended. An amount of zero makes no call and returns SQLITE_OK.
int splitWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *inner = innerOf(f);
    const char *bytes = static_cast<const char *>(buffer);
    while (amount > 0) {
        const int piece = std::min(amount, kWritePiece);
        const int rc = inner->pMethods->xWrite(inner, bytes, piece, offset);
        // The inner layer's code ends the loop; pieces written before it stay in the file.
        if (rc != SQLITE_OK)
            return rc;
        bytes += piece;
        offset += piece;
        amount -= piece;
    }
    return SQLITE_OK;
}
int splitTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xTruncate(inner, size);
}
int splitSync(sqlite3_file *f, int flags)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xSync(inner, flags);
}
int splitFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xFileSize(inner, size);
}
int splitLock(sqlite3_file *f, int level)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xLock(inner, level);
}
int splitUnlock(sqlite3_file *f, int level)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xUnlock(inner, level);
}
int splitCheckReservedLock(sqlite3_file *f, int *out)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xCheckReservedLock(inner, out);
}
int splitFileControl(sqlite3_file *f, int op, void *arg)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xFileControl(inner, op, arg);
}
int splitSectorSize(sqlite3_file *f)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xSectorSize(inner);
}
int splitDeviceCharacteristics(sqlite3_file *f)
{
    sqlite3_file *inner = innerOf(f);
    return inner->pMethods->xDeviceCharacteristics(inner);
}

// Journals use neither shared memory nor memory maps: version 1 is enough.
const sqlite3_io_methods kSplitMethods = {
    1,
    splitClose,
    splitRead,
    splitWrite,
    splitTruncate,
    splitSync,
    splitFileSize,
    splitLock,
    splitUnlock,
    splitCheckReservedLock,
    splitFileControl,
    splitSectorSize,
    splitDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Rounds up to a multiple of 8 (8 stays 8, 9 becomes 16), so the inner file behind the wrapper is
// aligned for 8-byte members.
constexpr int roundUp8(int n) { return (n + 7) & ~7; }

int splitOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // The database, its WAL and its shared memory go to the default layer
    // as they are, in the same buffer.
    if ((flags & (SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TEMP_JOURNAL)) == 0)
        return base()->xOpen(base(), name, file, flags, outFlags);
    auto *split = reinterpret_cast<SplitFile *>(file);
    // Null until the inner open has succeeded: SQLite may call xClose after a failed open if
    // pMethods is set.
    split->head.pMethods = nullptr;
    // With 8-byte pointers SplitFile takes 16 bytes, so the inner file starts at offset 16.
    // registerOnce() reserves room by the same formula; the two must change together.
    split->inner = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + roundUp8(sizeof(SplitFile)));
    // Cleared because the test after a failed open reads it, and the inner layer may fail before
    // setting it.
    split->inner->pMethods = nullptr;
    const int rc = base()->xOpen(base(), name, split->inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        // Closed here, since the null head keeps SQLite from calling splitClose() for this file.
        if (split->inner->pMethods)
            split->inner->pMethods->xClose(split->inner);
        return rc;
    }
    split->head.pMethods = &kSplitMethods;
    return SQLITE_OK;
}

// The layer-wide calls from here on ignore the pointer they receive, which is g_vfs, and pass
// base() so that the inner layer gets its own struct.
int splitDelete(sqlite3_vfs *, const char *name, int syncDir) { return base()->xDelete(base(), name, syncDir); }
int splitAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return base()->xAccess(base(), name, flags, out);
}
int splitFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return base()->xFullPathname(base(), name, size, out);
}
void *splitDlOpen(sqlite3_vfs *, const char *name) { return base()->xDlOpen(base(), name); }
void splitDlError(sqlite3_vfs *, int size, char *out) { base()->xDlError(base(), size, out); }
void (*splitDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return base()->xDlSym(base(), handle, symbol);
}
void splitDlClose(sqlite3_vfs *, void *handle) { base()->xDlClose(base(), handle); }
int splitRandomness(sqlite3_vfs *, int size, char *out) { return base()->xRandomness(base(), size, out); }
int splitSleep(sqlite3_vfs *, int micros) { return base()->xSleep(base(), micros); }
int splitCurrentTime(sqlite3_vfs *, double *out) { return base()->xCurrentTime(base(), out); }
int splitGetLastError(sqlite3_vfs *, int size, char *out)
{
    // Answers 0 when the inner layer has no such method.
    return base()->xGetLastError ? base()->xGetLastError(base(), size, out) : 0;
}
int splitCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out) { return base()->xCurrentTimeInt64(base(), out); }
int splitSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call)
{
    return base()->xSetSystemCall(base(), name, call);
}
sqlite3_syscall_ptr splitGetSystemCall(sqlite3_vfs *, const char *name) { return base()->xGetSystemCall(base(), name); }
const char *splitNextSystemCall(sqlite3_vfs *, const char *name) { return base()->xNextSystemCall(base(), name); }

int registerOnce()
{
    int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        return rc;
    // Null asks for the current default. It has to be fetched before g_vfs takes that place, or
    // base() would be g_vfs itself and its calls would recurse without end.
    sqlite3_vfs *inner = sqlite3_vfs_find(nullptr);
    if (!inner)
        return SQLITE_ERROR;
    // Capped at 3, the newest version whose methods are filled in below. A lower inner version is
    // kept, so SQLite does not call methods the inner layer lacks.
    g_vfs.iVersion = std::min(inner->iVersion, 3);
    // SQLite allocates this many bytes per file, so it must hold the wrapper and the inner file
    // together: an inner size of 120 with a 16-byte SplitFile gives 136.
    g_vfs.szOsFile = std::max(inner->szOsFile, roundUp8(sizeof(SplitFile)) + inner->szOsFile);
    g_vfs.mxPathname = inner->mxPathname;
    g_vfs.zName = kSplitWriteVfsName;
    g_vfs.pAppData = inner;
    g_vfs.xOpen = splitOpen;
    g_vfs.xDelete = splitDelete;
    g_vfs.xAccess = splitAccess;
    g_vfs.xFullPathname = splitFullPathname;
    g_vfs.xDlOpen = splitDlOpen;
    g_vfs.xDlError = splitDlError;
    g_vfs.xDlSym = splitDlSym;
    g_vfs.xDlClose = splitDlClose;
    g_vfs.xRandomness = splitRandomness;
    g_vfs.xSleep = splitSleep;
    g_vfs.xCurrentTime = splitCurrentTime;
    g_vfs.xGetLastError = splitGetLastError;
    if (g_vfs.iVersion >= 2)
        g_vfs.xCurrentTimeInt64 = splitCurrentTimeInt64;
    if (g_vfs.iVersion >= 3) {
        g_vfs.xSetSystemCall = splitSetSystemCall;
        g_vfs.xGetSystemCall = splitGetSystemCall;
        g_vfs.xNextSystemCall = splitNextSystemCall;
    }
    // The 1 makes this layer the default, used by connections that name none.
    return sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace

void registerSplitWriteVfs()
{
    static std::once_flag once;
    static int result = SQLITE_OK;
    // A failure stays in result, so later calls throw the same code instead of registering again.
    std::call_once(once, [] { result = registerOnce(); });
    if (result != SQLITE_OK)
        throw SqliteException(result, QStringLiteral("Could not register the database file layer"));
}
