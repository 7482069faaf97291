#pragma once
// Small operations that the shell shares with the screens and other
// subsystems: records for new categories, colour and trash predicates, and
// readers of single preferences.

#include "settings/settingsstate.h"

#include <optional>

class PreferencesService;

// A category whose id and origin id are one new random version-4 UUID.
model::PromptCategory newPromptCategory(const QString &name, qint64 color, qint64 icon);
// The 24-bit RGB part of a 32-bit ARGB colour.
constexpr qint64 rgbWithoutAlpha(qint64 color) { return color & 0xFFFFFF; }
// A prompt or category that is not in the trash.
template <class Record>
constexpr bool isOutsideTrash(const Record &record)
{
    return !record.whenDeleted.has_value();
}
// The stored panel width in logical pixels; none when absent.
std::optional<double> readWindowWidth(const PreferencesService &prefs);
// A new random version-4 UUID in lower case.
QString newUuid();
