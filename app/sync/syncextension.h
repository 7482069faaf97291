#pragma once
// Loading the sync core and the checks of its version.

#include <QString>

#include <array>

// Where the core library is looked for: $BRINDLEWICK_SYNC_CORE, else beside
// the binary holding this code, then beside the program (each also in its
// lib/ and ../lib/ folders), then in the build tree's library folder.
QString syncCoreLibraryPath();

// Registers the core with SQLite so that every later connection has its SQL
// functions. Once per thread; throws SqliteException on failure.
void registerSyncExtension();

using ExtensionVersion = std::array<int, 3>;

// Reads "x.y.z" (further parts after "." or "/" are ignored). Throws
// SqliteException(1) naming ">=0.2.0 <1.0.0" when it does not parse.
ExtensionVersion parseExtensionVersion(const QString &text, const QString &details = {});
// Accepts at least 0.4.13 and below 1.0.0; throws SqliteException(1).
void checkExtensionVersion(const ExtensionVersion &version);
QString extensionVersionText(const ExtensionVersion &version);
