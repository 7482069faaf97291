// The engine of the test runner program: the test engine, logging to the file named by
// BRINDLEWICK_TEST_ENGINE_LOG, so that a test in another process can follow what the running instance sees.
// BRINDLEWICK_TEST_ENGINE_FAIL names a library file over which the app's start-up fails;
// BRINDLEWICK_TEST_ENGINE_NONE makes the engine itself fail to start.
#include "testengine.h"

#include <windows.h>

namespace runner {

std::unique_ptr<Engine> createEngine(const EngineProject &project, int width, int height)
{
    if (GetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_NONE", nullptr, 0) > 0)
        return nullptr;
    wchar_t path[MAX_PATH] = {};
    TestEngine::Options options;
    if (GetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_LOG", path, MAX_PATH) > 0)
        options.logPath = path;
    if (GetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_FAIL", path, MAX_PATH) > 0)
        options.failurePath = path;
    return std::make_unique<TestEngine>(project, width, height, options);
}

} // namespace runner
