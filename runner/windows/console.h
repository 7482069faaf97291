#pragma once

namespace runner {

// Prints into the parent's console when there is one; under a debugger without one, opens a console of its own.
void attachConsole();

} // namespace runner
