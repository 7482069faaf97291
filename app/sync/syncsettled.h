#pragma once
// When a manual sync may report its outcome: an upload or download error is
// present, or the client is connected and neither connecting, downloading
// nor uploading.

struct SyncStatus;

bool isSyncSettled(const SyncStatus &status);
