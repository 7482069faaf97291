#pragma once
// Registration of the app's URL scheme "brindlewick" for the current user,
// so that the shell starts the runner with a link as its only argument:
//   HKCU\Software\Classes\brindlewick             (default) "URL:brindlewick Protocol", "URL Protocol" ""
//   ...\brindlewick\DefaultIcon                    (default) "<program>",1
//   ...\brindlewick\shell\open\command             (default) "<program>" "%1"
// The command is written only when it differs from the stored one; the other
// values are written at every start. The app calls this at start-up and logs
// a failure on its `WindowsProtocolHelper` logger as
// "Failed to register Windows protocol" with the returned error; start-up
// goes on.

#include <optional>
#include <string>

namespace runner {

// The full path of the running program.
std::wstring currentProgramPath();

// Empty on success, else the step that failed and its Windows error code.
std::optional<std::string> registerUrlProtocol(const std::wstring &programPath);

} // namespace runner
