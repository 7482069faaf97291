/*
 * Builds the texts of a desktop entry and of mimeapps.list, compares them with what is on disk and
 * writes back what differs. registerLinuxUrlProtocol ties the parts together: the entry is written
 * first, then the list that names it as the scheme's handler. The text builders work on strings
 * alone; readFile and writeIfDifferent do the disk work and throw AppException when a file cannot
 * be opened or written.
 */
#include "urlprotocol.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kDefaultGroup = QStringLiteral("[Default Applications]");

QString schemeKey() { return QStringLiteral("x-scheme-handler/") + QLatin1String(kUrlScheme); }

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

bool writeIfDifferent(const QString &path, const QByteArray &bytes)
{
    // A missing file reads as nullopt, which equals no byte array, so it is created even for empty
    // bytes. A file that exists but cannot be opened throws here, before it could be replaced.
    if (readFile(path) == bytes)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves the old content. A folder that mkpath could not make shows up as a failed open.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace

LinuxUrlProtocolPaths defaultLinuxUrlProtocolPaths()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {data + QStringLiteral("/applications"), config + QStringLiteral("/mimeapps.list")};
}

QString quotedExecArgument(const QString &programPath)
{
    QString quoted;
    for (const QChar c : programPath) {
        // Inside quotes the desktop entry format reserves these four; a percent sign is a field code anywhere.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // Doubling keeps the percent sign literal: /opt/50%/app becomes "/opt/50%%/app", quotes
        // included.
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// The user's entry has the name of the package's own and so hides it in the desktop's menus: it carries the
// package's icon.
QString desktopEntryText(const QString &programPath)
{
    // Both values go in through one arg call: with two chained calls, a "%2" inside the program
    // path would be taken for the second placeholder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brindlewick\n"
                          "Comment=Personal prompt library\n"
                          "Exec=%1 %u\n"
                          "Icon=brindlewick\n"
                          "Terminal=false\n"
                          "Categories=Utility;\n"
                          "MimeType=x-scheme-handler/%2;\n")
        .arg(quotedExecArgument(programPath), QLatin1String(kUrlScheme));
}

QString withSchemeDefault(const QString &mimeApps)
{
    const QString entryLine = schemeKey() + u'=' + QLatin1String(kDesktopEntryName);
    QStringList lines = mimeApps.split(u'\n');
    // The text "a\nb\n" splits into "a", "b" and an empty string; that last one goes, because the
    // joins below add the final line break themselves.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int group = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == kDefaultGroup) {
            group = i;
            break;
        }
    }
    if (group < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << kDefaultGroup << entryLine;
        return lines.join(u'\n') + u'\n';
    }
    int end = group + 1;
    while (end < lines.size() && !lines[end].trimmed().startsWith(u'['))
        ++end;
    // A line with the scheme's key is replaced whole, so other handlers it listed are gone
    // afterwards.
    for (int i = group + 1; i < end; ++i) {
        const QString key = lines[i].section(u'=', 0, 0).trimmed();
        if (key == schemeKey()) {
            lines[i] = entryLine;
            return lines.join(u'\n') + u'\n';
        }
    }
    // After the group's last entry, before any blank lines that end it.
    int insertAt = end;
    while (insertAt > group + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, entryLine);
    return lines.join(u'\n') + u'\n';
}

bool registerLinuxUrlProtocol(const QString &programPath, const LinuxUrlProtocolPaths &paths)
{
    const QString entryPath = paths.applicationsDir + u'/' + QLatin1String(kDesktopEntryName);
    bool wrote = writeIfDifferent(entryPath, desktopEntryText(programPath).toUtf8());
    const QString current = QString::fromUtf8(readFile(paths.mimeAppsList).value_or(QByteArray()));
    // The call stands left of || so that it runs even when the entry was already written.
    wrote = writeIfDifferent(paths.mimeAppsList, withSchemeDefault(current).toUtf8()) || wrote;
    return wrote;
}
