#pragma once
// How a sync connection behaves. The retry delay is the wait after a failed
// sync iteration or upload pass, and the least wait before a failed worker
// is started again; tests shorten it.

#include <chrono>

struct SyncOptions {
    static constexpr std::chrono::milliseconds kDefaultRetryDelay{5000};

    std::chrono::milliseconds retryDelay = kDefaultRetryDelay;
};
