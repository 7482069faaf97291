#pragma once
// What start-up leaves for the screens: values it sets once per process,
// before the first frame, that the home screen's first-frame work reads.
// The start-up sequence itself sits above the screens (root/startupsequence.h).

// Values that start-up sets once per process.
struct StartupFlags {
    // The preferences had no `version` key at this start.
    bool firstLaunch = false;
    // Desktop: false when started with "/startup" or "-startup".
    bool showWindowOnStart = true;
};
StartupFlags &startupFlags();
