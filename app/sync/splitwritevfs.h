#pragma once
// A thin file layer over SQLite's default one that hands statement journals
// their writes in pieces the default layer accepts.
//
// Statement journals stay in memory up to a spill size (see third_party) and
// are then written to a temporary file, one in-memory chunk per write. Each
// chunk is as large as the spill size, but the unix layer writes at most
// 128 KiB per call: it cuts the length to 17 bits, so a 1 MiB chunk became a
// write of nothing, reported as "database or disk is full". Any statement
// whose journal outgrew memory failed that way (an update or delete of about
// 1,500 rows through the synced views). This layer passes every other file
// through untouched and splits statement-journal writes (and those of temporary
// databases' journals, which spill alike) into 64 KiB pieces.

// Makes the layer the process's default; idempotent and thread-safe. Called
// before the first connection opens. Throws SqliteException on failure.
void registerSplitWriteVfs();

// The layer's name, as sqlite3_vfs_find knows it.
inline constexpr char kSplitWriteVfsName[] = "bw-split-write";
