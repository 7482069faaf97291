/*
 * Turns an optional language into one tag, falling back to English, and builds both the resource
 * path and the export file name from it, so the two agree. Saving reads the whole resource before
 * the target is opened.
 */
#include "localefile.h"

#include "core/errors.h"

#include <QFile>
#include <QSaveFile>

namespace {
QString tagOrEnglish(std::optional<AppLocale> locale)
{
    return appLocaleTag(locale.value_or(AppLocale::en));
}
} // namespace

QString packagedLocaleFile(std::optional<AppLocale> locale)
{
    return QStringLiteral(":/i18n/") + tagOrEnglish(locale) + QStringLiteral(".json");
}

QString languageFileName(const QString &exportTitle, std::optional<AppLocale> locale)
{
    return exportTitle + QStringLiteral(" (") + tagOrEnglish(locale) + QStringLiteral(").json");
}

void savePackagedLocaleFile(std::optional<AppLocale> locale, const QString &path)
{
    QFile asset(packagedLocaleFile(locale));
    if (!asset.open(QIODevice::ReadOnly))
        throw AppException(asset.errorString(), QStringLiteral("FileSystemException"));
    const QByteArray bytes = asset.readAll();
    QSaveFile out(path);
    // QSaveFile leaves the target alone until commit, so a failed open or short write stops the
    // chain before anything is replaced.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw AppException(out.errorString(), QStringLiteral("FileSystemException"));
}
