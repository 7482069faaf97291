#pragma once
// The records that screens, lists and store commands work with, and their
// mappers: map form (the export file's form too), decoding from a map,
// copy with changes, equality, hash and printing.

#include "core/applocale.h"
#include "core/datetime.h"
#include "core/errors.h"
#include "core/orderedmap.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace model {

struct PromptEntry {
    QString id;
    QString originId;
    QString title;
    QString prompt;
    QString categoryId;
    DateTime timestamp;
    std::optional<DateTime> whenDeleted;
    friend bool operator==(const PromptEntry &, const PromptEntry &) = default;
};

struct PromptCategory {
    QString id;
    QString originId;
    QString name;
    qint64 color = 0;
    qint64 icon = 0;
    std::optional<DateTime> whenDeleted;
    friend bool operator==(const PromptCategory &, const PromptCategory &) = default;
};

} // namespace model

enum class ThemeMode { system, light, dark };
QString themeModeName(ThemeMode mode);
std::optional<ThemeMode> themeModeFromName(const QString &name);

struct SettingsState {
    ThemeMode themeMode = ThemeMode::system;
    std::optional<quint32> primaryColor;
    std::optional<AppLocale> locale;
    bool autostart = false;
    bool keepOnTop = false;
    bool windowOnRight = false;
    bool edgeTrigger = false;
    bool slideAnimation = true;
    QString showHideHotkey;
    bool newOnTop = true;
    bool expandDef = false;
    bool rememberInputs = true;
    bool hideTopBarOnScroll = false;
    bool hideBottomBarOnScroll = false;
    QStringList aiEngines;
    friend bool operator==(const SettingsState &, const SettingsState &) = default;
};

class MapperException : public AppException {
public:
    explicit MapperException(QString message) : AppException(std::move(message), QStringLiteral("MapperException")) {}
};

template <class R>
class Mapper {
public:
    QString typeName() const;
    OrderedMap toMap(const R &record) const;
    // Throws MapperException naming the key of a missing or bad value.
    R fromMap(const QVariantMap &map) const;
    // Each key present in changes takes its value (null included).
    R copyWith(const R &record, const QVariantMap &changes) const;
    bool equals(const R &a, const R &b) const { return a == b; }
    size_t hash(const R &record) const;
    QString toString(const R &record) const;
};

const Mapper<model::PromptEntry> &ensurePromptEntryMapper();
const Mapper<model::PromptCategory> &ensurePromptCategoryMapper();
const Mapper<SettingsState> &settingsStateMapper();

// Each record type's mapper is written out in records.cpp.
#define BW_DECLARE_MAPPER(R)                                                                                         \
    template <> QString Mapper<R>::typeName() const;                                                                 \
    template <> OrderedMap Mapper<R>::toMap(const R &) const;                                                        \
    template <> R Mapper<R>::fromMap(const QVariantMap &) const;                                                     \
    template <> R Mapper<R>::copyWith(const R &, const QVariantMap &) const;                                         \
    template <> size_t Mapper<R>::hash(const R &) const;                                                             \
    template <> QString Mapper<R>::toString(const R &) const;
BW_DECLARE_MAPPER(model::PromptEntry)
BW_DECLARE_MAPPER(model::PromptCategory)
BW_DECLARE_MAPPER(SettingsState)
#undef BW_DECLARE_MAPPER
