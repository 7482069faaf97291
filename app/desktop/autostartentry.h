#pragma once
// Start at login on Linux: an XDG autostart entry (a desktop entry in
// $XDG_CONFIG_HOME/autostart) whose command runs this program with
// "/startup", so the panel stays hidden at login. Applying the setting makes
// the entry exist and name this program, or makes it go.

#include <QString>

#include <optional>

inline constexpr char kAutostartFileName[] = "brindlewick.desktop";
inline constexpr char kStartupArgument[] = "/startup";

// The entry's text for the program at that path.
QString autostartEntryText(const QString &programPath);
// The program an entry's Exec line starts (its first word, unquoted); none when it has no Exec line.
std::optional<QString> autostartEntryProgram(const QString &entryText);
// The user's autostart folder.
QString defaultAutostartFolder();

// Creates, rewrites (when it names another program) or removes the entry in
// the folder. Throws AppException when the file cannot be written or removed.
void applyAutostartEntry(const QString &folder, const QString &programPath, bool enabled);
