#pragma once
// Registration of the "brindlewick" URL scheme for the current user, so that
// opening a brindlewick:// link starts the program with the link as its only
// argument. On Linux: a desktop entry with MimeType=x-scheme-handler/brindlewick
// in the user's applications folder, made the scheme's default handler in the
// user's mimeapps.list. Each file is rewritten only when its content differs,
// and the rest of mimeapps.list is kept line for line. On Windows the runner
// writes the registry keys (runner/windows/urlprotocol.h).

#include <QString>

inline constexpr char kUrlScheme[] = "brindlewick";
inline constexpr char kDesktopEntryName[] = "brindlewick.desktop";

struct LinuxUrlProtocolPaths {
    // The folder of the desktop entries ($XDG_DATA_HOME/applications).
    QString applicationsDir;
    // $XDG_CONFIG_HOME/mimeapps.list.
    QString mimeAppsList;
};

LinuxUrlProtocolPaths defaultLinuxUrlProtocolPaths();

// The desktop entry text that starts programPath with a link.
QString desktopEntryText(const QString &programPath);
// The program path quoted as an Exec argument of the desktop entry spec.
QString quotedExecArgument(const QString &programPath);
// mimeapps.list with the scheme's default set to the entry, everything else kept.
QString withSchemeDefault(const QString &mimeApps);

// Writes what differs; throws AppException when a file cannot be written.
// Returns true when something was written.
bool registerLinuxUrlProtocol(const QString &programPath, const LinuxUrlProtocolPaths &paths);
