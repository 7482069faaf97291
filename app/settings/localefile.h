#pragma once
// The packaged interface-text file of a language and saving a copy of it
// where the user chose, byte for byte, for translators to work on.

#include "core/applocale.h"

#include <QString>

#include <optional>

// ":/i18n/<tag>.json"; English when no language is chosen.
QString packagedLocaleFile(std::optional<AppLocale> locale);
// The export title, then " (<tag>).json"; "en" when no language is chosen.
QString languageFileName(const QString &exportTitle, std::optional<AppLocale> locale);
// Copies the packaged file to the path, replacing a file there. Throws
// AppException with the reason when the asset cannot be read or the copy not
// written; a failed write leaves any earlier file at the path as it was.
void savePackagedLocaleFile(std::optional<AppLocale> locale, const QString &path);
