#pragma once
// For the Wine tests that start the runner program (with the test engine) as
// a process of its own and follow it from outside.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hostprocess {

inline constexpr DWORD kStartTimeout = 15000;

// The runner program beside the running test program.
std::wstring hostProgram();

// Starts it with the given command-line tail; null when it could not start.
HANDLE start(const std::wstring &arguments);

// Waits for the process to end and closes its handle; empty when it did not end in time.
std::optional<DWORD> exitCode(HANDLE process, DWORD timeout = kStartTimeout);

bool waitFor(const std::function<bool()> &condition, DWORD timeout = kStartTimeout);

// The running instance's panel window, if one runs.
HWND runningWindow();

// The file the test engine of the started runner appends its events to
// (BRINDLEWICK_TEST_ENGINE_LOG, set for the processes this one starts).
class EngineLog {
public:
    // Starts with no file under a name of the temporary folder.
    explicit EngineLog(const std::wstring &name);
    ~EngineLog();

    void clear() const;
    std::vector<std::string> lines() const;
    std::size_t count(const std::string &line) const;
    std::size_t countPrefix(const std::string &prefix) const;

private:
    std::wstring m_path;
};

} // namespace hostprocess
