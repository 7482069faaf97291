#pragma once

#include <cstdint>

namespace runner {

// What `startEdgeMonitor` configures; each field has its default when the call does not carry it.
struct EdgeMonitorSettings {
    bool onRight = true;
    // Width of the edge band in physical pixels, counted from the edge column, inclusive.
    std::int32_t threshold = 4;
    // How long the pointer must rest in the band; 0 or less fires on entering it.
    std::int32_t dwellMs = 120;
    // Least time between two triggers.
    std::int32_t cooldownMs = 800;

    friend bool operator==(const EdgeMonitorSettings &, const EdgeMonitorSettings &) = default;
};

} // namespace runner
