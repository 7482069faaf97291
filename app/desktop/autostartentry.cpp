/*
 * Keeps one desktop entry file in step with the start-at-login setting. The text builder escapes
 * the program path in two layers and the parser strips them in reverse, so both must change
 * together: if they disagreed, a path with special characters would never match and every apply
 * would rewrite the file. Applying reads the present entry first and writes only when it names
 * another program.
 */
#include "desktop/autostartentry.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Quoting of the desktop entry format: inside double quotes, ", `, $ and \ are escaped with a backslash,
// and the value itself escapes that backslash once more.
QString quotedArgument(const QString &path)
{
    // A path /opt/a$b is written as "/opt/a\\$b": unescapeValue makes the pair one backslash, and
    // the loop in autostartEntryProgram then drops that one and keeps the $.
    QString quoted;
    for (QChar c : path) {
        if (c == u'\\')
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\") + c;
        else
            quoted += c;
    }
    return u'"' + quoted + u'"';
}

QString unescapeValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u'\\') {
            out += u'\\';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

} // namespace

QString autostartEntryText(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brindlewick\n"
                          "Exec=%1 %2\n"
                          "Icon=brindlewick\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedArgument(programPath), QLatin1String(kStartupArgument));
}

std::optional<QString> autostartEntryProgram(const QString &entryText)
{
    for (const QString &line : entryText.split(u'\n')) {
        if (!line.startsWith(QLatin1String("Exec=")))
            continue;
        const QString command = unescapeValue(line.mid(5).trimmed());
        // Only the first Exec line counts. An unquoted command ends at its first space, and an
        // empty one gives an empty string rather than none.
        if (!command.startsWith(u'"'))
            return command.section(u' ', 0, 0);
        QString program;
        for (qsizetype i = 1; i < command.size(); ++i) {
            if (command[i] == u'\\' && i + 1 < command.size()) {
                program += command[++i];
            } else if (command[i] == u'"') {
                return program;
            } else {
                program += command[i];
            }
        }
        return program;
    }
    return std::nullopt;
}

QString defaultAutostartFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

void applyAutostartEntry(const QString &folder, const QString &programPath, bool enabled)
{
    const QString path = QDir(folder).filePath(QLatin1String(kAutostartFileName));
    QFile existing(path);
    if (!enabled) {
        if (existing.exists() && !existing.remove())
            throw AppException(QStringLiteral("Cannot remove ") + path + QStringLiteral(": ") + existing.errorString());
        return;
    }
    // An entry that already names this program stays untouched, along with whatever else was
    // edited in it. One that cannot be read, or has no Exec line, is written anew.
    if (existing.open(QIODevice::ReadOnly)) {
        const auto program = autostartEntryProgram(QString::fromUtf8(existing.readAll()));
        existing.close();
        if (program == programPath)
            return;
    }
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Cannot create ") + folder);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(autostartEntryText(programPath).toUtf8()) < 0 || !file.commit())
        throw AppException(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
}
