/*
 * Decides whether a status snapshot counts as settled; an error outweighs transfers still running.
 */
#include "sync/syncsettled.h"

#include "sync/syncstatus.h"

bool isSyncSettled(const SyncStatus &status)
{
    if (status.uploadError || status.downloadError)
        return true;
    return status.connected && !status.connecting && !status.downloading && !status.uploading;
}
