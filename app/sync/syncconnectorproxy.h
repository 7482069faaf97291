#pragma once
// The connector as the sync worker sees it: each call is a request to the
// main thread, which runs the app's connector and answers.

#include "sync/powersynccredentials.h"

#include <QCoro/QCoroTask>

#include <optional>

class SyncConnectorProxy {
public:
    virtual ~SyncConnectorProxy() = default;
    virtual QCoro::Task<std::optional<PowerSyncCredentials>> getCredentialsCached() = 0;
    virtual QCoro::Task<std::optional<PowerSyncCredentials>> prefetchCredentials(bool invalidate) = 0;
    virtual QCoro::Task<void> uploadCrud() = 0;
};
