#pragma once

#include "engine.h"

namespace runner {

// The runner from start to end: console, COM, single instance (a second start hands over a link and a show
// request and ends with 0), the hidden panel window and the message loop. Returns the exit code: 0, or 1 when
// the app could not start (the window or the engine could not be created, or the app reported a failed
// start-up), once the user closed the error window.
int runRunner(const EngineFactory &engineFactory);

} // namespace runner
