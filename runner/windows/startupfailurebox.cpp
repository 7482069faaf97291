#include "startupfailurebox.h"

#include "urlprotocol.h"

#include <initializer_list>
#include <iterator>

namespace runner {

namespace {

constexpr const wchar_t *kDialogClassName = L"#32770";
constexpr const wchar_t *kEngineFailureTitle = L"Brindlewick could not start";

std::wstring folderOf(const std::wstring &path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

struct BoxSearch {
    const std::wstring *title = nullptr;
    HWND found = nullptr;
};

BOOL CALLBACK matchBox(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<BoxSearch *>(parameter);
    wchar_t className[16] = {};
    GetClassNameW(window, className, int(std::size(className)));
    if (std::wstring(className) != kDialogClassName)
        return TRUE;
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    if (text != *search->title)
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

std::wstring startupFailureText(const StartupFailureReport &report)
{
    std::wstring text = report.problem;
    if (!report.path.empty() && report.problem.find(report.path) == std::wstring::npos)
        text += L"\n\n" + report.path;
    for (const std::wstring *part : {&report.advice, &report.details}) {
        if (!part->empty())
            text += L"\n\n" + *part;
    }
    return text;
}

StartupFailureReport engineStartFailure(const EngineProject &project)
{
    StartupFailureReport report;
    report.title = kEngineFailureTitle;
    // The project's paths are relative to the program's folder.
    report.path = folderOf(currentProgramPath()) + project.appLibraryPath;
    report.problem = L"The app could not be loaded from " + report.path + L".";
    report.advice = L"Install Brindlewick again, or check that this file and the folder beside it are complete "
                    L"and can be read.";
    report.details = L"The UI engine did not start.";
    return report;
}

void showStartupFailureBox(const StartupFailureReport &report)
{
    UINT style = MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST;
    if (report.rightToLeft)
        style |= MB_RTLREADING | MB_RIGHT;
    MessageBoxW(nullptr, startupFailureText(report).c_str(), report.title.c_str(), style);
}

HWND findStartupFailureBox(const std::wstring &title)
{
    BoxSearch search{&title, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), matchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace runner
