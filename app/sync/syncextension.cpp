/*
 * Locates the native sync core library, loads it and hands its entry point to SQLite, which then
 * runs it for each connection opened afterwards. Registration pulls the rest along:
 * registerSyncExtension resolves the entry point, which in turn asks syncCoreLibraryPath for the
 * file. The version functions stand apart from loading: one turns version text into three numbers,
 * another compares these with the supported range.
 */
#include "syncextension.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
constexpr ExtensionVersion kMinVersion{0, 4, 13};
// The upper bound itself is refused: 0.99.0 passes, 1.0.0 does not.
constexpr ExtensionVersion kMaxVersionExclusive{1, 0, 0};

#ifdef Q_OS_WIN
const char kLibraryName[] = "powersync_x64.dll";
#else
const char kLibraryName[] = "libpowersync.so";
#endif

using InitFunction = int (*)(sqlite3 *, char **, const sqlite3_api_routines *);

// The library handle is deliberately not closed on success: SQLite keeps the returned function
// pointer, so the code behind it has to stay mapped.
InitFunction resolveEntryPoint()
{
    const QByteArray path = QFile::encodeName(syncCoreLibraryPath());
#ifdef Q_OS_WIN
    HMODULE lib = LoadLibraryA(path.constData());
    if (!lib)
        throw SqliteException(SQLITE_ERROR, QStringLiteral("Could not load the sync core from ") + QString::fromLocal8Bit(path));
    auto fn = reinterpret_cast<InitFunction>(GetProcAddress(lib, "sqlite3_powersync_init"));
#else
    // RTLD_NOW binds all symbols here, so an unresolved one fails with a message instead of during
    // a later SQL call. RTLD_LOCAL keeps the core's symbols from satisfying lookups of libraries
    // loaded later.
    void *lib = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        throw SqliteException(SQLITE_ERROR, QStringLiteral("Could not load the sync core: ") + QString::fromLocal8Bit(dlerror()));
    auto fn = reinterpret_cast<InitFunction>(dlsym(lib, "sqlite3_powersync_init"));
#endif
    if (!fn)
        throw SqliteException(SQLITE_ERROR, QStringLiteral("The sync core has no sqlite3_powersync_init"));
    return fn;
}
} // namespace

namespace {
// The folder of the binary that holds this code: the app's shared library
// when it is one, else the program. The core ships beside it.
QString folderOfThisCode()
{
#ifdef Q_OS_WIN
    HMODULE module = nullptr;
    // The address of this very function identifies the module. The unchanged-refcount flag means
    // no reference is taken, so there is nothing to release.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&folderOfThisCode), &module))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    return n ? QFileInfo(QString::fromWCharArray(path, int(n))).absolutePath() : QString();
#else
    Dl_info info{};
    // An empty result is allowed; the caller skips empty folders.
    if (!dladdr(reinterpret_cast<void *>(&folderOfThisCode), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
}
} // namespace

QString syncCoreLibraryPath()
{
    // The override is returned without checking that the file exists, so a wrong path shows up as
    // a load error rather than falling back to the folders below.
    const QString fromEnv = qEnvironmentVariable("BRINDLEWICK_SYNC_CORE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QStringList folders{folderOfThisCode()};
    // applicationDirPath needs an application object; without one, this folder is left out.
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath());
#ifdef BW_BUILD_LIB_DIR
    // Programs of the build tree that link the code statically (tests,
    // benchmarks) find the core in the build's library folder.
    folders.append(QStringLiteral(BW_BUILD_LIB_DIR));
#endif
    // Folder order outranks subfolder order: all three places of one folder are tried before the
    // next folder. For /opt/app/bin these are /opt/app/bin, /opt/app/bin/lib and /opt/app/lib.
    for (const QString &folder : std::as_const(folders)) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        for (const QString &candidate : {dir.filePath(QLatin1String(kLibraryName)),
                                         dir.filePath(QStringLiteral("lib/") + QLatin1String(kLibraryName)),
                                         dir.filePath(QStringLiteral("../lib/") + QLatin1String(kLibraryName))}) {
            if (QFileInfo::exists(candidate))
                return QFileInfo(candidate).canonicalFilePath();
        }
    }
    // With no file found, the bare name leaves the search to the platform's loader.
    return QLatin1String(kLibraryName);
}

void registerSyncExtension()
{
    // Set only after everything succeeded, so a thread whose attempt threw tries again on its next
    // call.
    thread_local bool registered = false;
    if (registered)
        return;
    // Shared by all threads and initialised once, so the library is resolved a single time per
    // process. If resolving throws, the static stays uninitialised and the next call repeats it.
    static const InitFunction entry = resolveEntryPoint();
    int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        throw SqliteException(rc, QStringLiteral("Error returned by sqlite3_initialize"));
    // SQLite declares the parameter as a function without arguments but calls it with the three of
    // InitFunction, hence the cast. Adding the same entry point again from another thread is a
    // harmless no-op in SQLite.
    rc = sqlite3_auto_extension(reinterpret_cast<void (*)()>(entry));
    if (rc != SQLITE_OK)
        throw SqliteException(rc, QStringLiteral("Could not load extension"));
    registered = true;
}

ExtensionVersion parseExtensionVersion(const QString &text, const QString &details)
{
    // "0.4.13/abc" splits into 0, 4, 13 and abc; the first three are read and the rest is ignored.
    static const QRegularExpression separators(QStringLiteral("[./]"));
    const QStringList parts = text.split(separators);
    const auto fail = [&]() -> ExtensionVersion {
        throw SqliteException(1, QStringLiteral("Unsupported powersync extension version. Need >=0.2.0 <1.0.0, got: ")
                                     + text + QStringLiteral(". Details: ") + details);
    };
    if (parts.size() < 3)
        return fail();
    ExtensionVersion v{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[size_t(i)] = parts[i].toInt(&ok);
        // toInt also accepts a sign or leading spaces, so the first character is tested too: "+4"
        // converts but is refused. "13-beta" already fails the conversion.
        if (!ok || parts[i].isEmpty() || !parts[i].front().isDigit())
            return fail();
    }
    return v;
}

QString extensionVersionText(const ExtensionVersion &v)
{
    return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]);
}

void checkExtensionVersion(const ExtensionVersion &version)
{
    // Arrays compare element by element from the left, as numbers: 0.10.0 is accepted because 10
    // exceeds 4, while 0.4.9 is refused because 9 is below 13.
    if (version >= kMinVersion && version < kMaxVersionExclusive)
        return;
    throw SqliteException(1, QStringLiteral("Unsupported powersync extension version. This version of the PowerSync SDK needs >=")
                                 + extensionVersionText(kMinVersion) + QStringLiteral(" <")
                                 + extensionVersionText(kMaxVersionExclusive) + QStringLiteral(", but detected version ")
                                 + extensionVersionText(version) + QStringLiteral("."));
}
