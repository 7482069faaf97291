/*
 * Starts the runner program as a process of its own and observes it through its exit code, its
 * window and the log its engine writes. An EngineLog has to be created before start(), because the
 * new process inherits the log's environment variable at its start. The handle from start() stays
 * with the caller until exitCode() has seen the process end.
 */
#include "hostprocess.h"

#include "panelmessages.h"
#include "urlprotocol.h"

#include <algorithm>
#include <cstdio>

namespace hostprocess {

namespace {

constexpr DWORD kPoll = 20;

} // namespace

std::wstring hostProgram()
{
    const std::wstring self = runner::currentProgramPath();
    // Without a separator find_last_of returns npos, and npos + 1 is 0, which leaves the bare file
    // name.
    return self.substr(0, self.find_last_of(L"\\/") + 1) + L"brindlewick_wine_host.exe";
}

HANDLE start(const std::wstring &arguments)
{
    const std::wstring program = hostProgram();
    // Not const, because CreateProcessW may write into the command-line buffer.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

std::optional<DWORD> exitCode(HANDLE process, DWORD timeout)
{
    // On a timeout the handle stays open, so the caller can wait again.
    if (!process || WaitForSingleObject(process, timeout) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
}

bool waitFor(const std::function<bool()> &condition, DWORD timeout)
{
    const DWORD begin = GetTickCount();
    while (!condition()) {
        // The unsigned difference stays right when the tick count wraps round to 0.
        if (GetTickCount() - begin >= timeout)
            return false;
        Sleep(kPoll);
    }
    return true;
}

HWND runningWindow() { return FindWindowExW(nullptr, nullptr, runner::kWindowClassName, nullptr); }

EngineLog::EngineLog(const std::wstring &name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + name;
    clear();
    SetEnvironmentVariableW(L"BRINDLEWICK_TEST_ENGINE_LOG", m_path.c_str());
}

EngineLog::~EngineLog() { clear(); }

void EngineLog::clear() const { DeleteFileW(m_path.c_str()); }

std::vector<std::string> EngineLog::lines() const
{
    std::vector<std::string> lines;
    FILE *file = _wfopen(m_path.c_str(), L"rb");
    // No file yet simply means no events, so a test can poll before the runner has written
    // anything.
    if (!file)
        return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), file)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

std::size_t EngineLog::count(const std::string &line) const
{
    const auto all = lines();
    return std::size_t(std::count(all.begin(), all.end(), line));
}

std::size_t EngineLog::countPrefix(const std::string &prefix) const
{
    std::size_t count = 0;
    // rfind with position 0 tests the start of the line only.
    for (const auto &line : lines())
        count += line.rfind(prefix, 0) == 0;
    return count;
}

} // namespace hostprocess
