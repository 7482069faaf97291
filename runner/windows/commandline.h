#pragma once
// The runner's command line as the app receives it: UTF-8 strings, one per
// argument, the program path excluded.

#include <string>
#include <vector>

namespace runner {

// Empty for a null input and for text that is not valid UTF-16 (an unpaired surrogate).
std::string utf8FromUtf16(const wchar_t *text);
std::wstring utf16FromUtf8(const std::string &text);

// Arguments 1 to n-1 of the process's command line; empty when it cannot be split.
std::vector<std::string> commandLineArguments();

} // namespace runner
