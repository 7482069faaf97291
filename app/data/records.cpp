#include "records.h"

#include "data/rows.h"

#include <QHashFunctions>

#include <cmath>

namespace {

QVariant encodeTime(const std::optional<DateTime> &t) { return t ? QVariant(t->toUtc().toIsoUtc()) : QVariant(); }

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void missing(const char *key)
{
    throw MapperException(QStringLiteral("Parameter %1 is missing.").arg(QLatin1String(key)));
}

// Field readers; `optional` fields give nothing for null or a missing key.
struct Decoder {
    const QVariantMap &map;

    QVariant raw(const char *key) const { return map.value(QLatin1String(key)); }

    std::optional<QString> optText(const char *key) const
    {
        const QVariant v = raw(key);
        if (isNullValue(v))
            return std::nullopt;
        if (v.metaType().id() == QMetaType::Double && std::floor(v.toDouble()) == v.toDouble())
            return QString::number(qint64(v.toDouble()));
        return v.toString();
    }
    QString text(const char *key) const
    {
        auto t = optText(key);
        if (!t)
            missing(key);
        return *t;
    }
    std::optional<qint64> optInteger(const char *key) const
    {
        const QVariant v = raw(key);
        if (isNullValue(v))
            return std::nullopt;
        if (isNumber(v))
            return qint64(std::trunc(v.toDouble()));
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw MapperException(QStringLiteral("Parameter %1 is not a number: %2").arg(QLatin1String(key), v.toString()));
        return qint64(std::trunc(d));
    }
    qint64 integer(const char *key) const
    {
        auto i = optInteger(key);
        if (!i)
            missing(key);
        return *i;
    }
    bool boolean(const char *key, bool fallback) const
    {
        const QVariant v = raw(key);
        if (isNullValue(v))
            return fallback;
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool();
        if (isNumber(v))
            return v.toDouble() != 0;
        return v.toString() == QLatin1String("true");
    }
    std::optional<DateTime> optTime(const char *key) const
    {
        const QVariant v = raw(key);
        if (isNullValue(v))
            return std::nullopt;
        if (isNumber(v))
            return DateTime::fromMillis(qint64(v.toDouble()), false);
        if (v.metaType().id() == QMetaType::QString) {
            const auto parsed = DateTime::parseIso(v.toString());
            if (!parsed)
                throw MapperException(QStringLiteral("Parameter %1 is not a date-time: %2").arg(QLatin1String(key), v.toString()));
            return parsed;
        }
        throw MapperException(QStringLiteral("Parameter %1 expects a text or a number, found %2")
                                  .arg(QLatin1String(key), QLatin1String(v.typeName())));
    }
    DateTime time(const char *key) const
    {
        auto t = optTime(key);
        if (!t)
            missing(key);
        return *t;
    }
};

QVariantMap merged(const OrderedMap &current, const QVariantMap &changes)
{
    QVariantMap m = current.toVariantMap();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

QString printNullable(const QVariant &v) { return isNullValue(v) ? QStringLiteral("null") : v.toString(); }

QString join(const QString &type, const QStringList &fields)
{
    return type + QLatin1Char('(') + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString timeText(const std::optional<DateTime> &t) { return t ? t->toDisplayString() : QStringLiteral("null"); }

} // namespace

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

std::optional<ThemeMode> themeModeFromName(const QString &name)
{
    for (ThemeMode m : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (themeModeName(m) == name)
            return m;
    }
    return std::nullopt;
}

// ---- PromptEntry

template <>
QString Mapper<model::PromptEntry>::typeName() const
{
    return QStringLiteral("PromptEntry");
}

template <>
OrderedMap Mapper<model::PromptEntry>::toMap(const model::PromptEntry &r) const
{
    return {{QStringLiteral("id"), r.id},
            {QStringLiteral("originId"), r.originId},
            {QStringLiteral("title"), r.title},
            {QStringLiteral("prompt"), r.prompt},
            {QStringLiteral("categoryId"), r.categoryId},
            {QStringLiteral("timestamp"), encodeTime(r.timestamp)},
            {QStringLiteral("whenDeleted"), encodeTime(r.whenDeleted)}};
}

template <>
model::PromptEntry Mapper<model::PromptEntry>::fromMap(const QVariantMap &map) const
{
    const Decoder d{map};
    model::PromptEntry r;
    r.id = d.text("id");
    r.originId = d.text("originId");
    r.title = d.text("title");
    r.prompt = d.text("prompt");
    r.categoryId = d.text("categoryId");
    r.timestamp = d.time("timestamp");
    r.whenDeleted = d.optTime("whenDeleted");
    return r;
}

template <>
size_t Mapper<model::PromptEntry>::hash(const model::PromptEntry &r) const
{
    return qHashMulti(0, r.id, r.originId, r.title, r.prompt, r.categoryId, r.timestamp,
                      r.whenDeleted ? qHash(*r.whenDeleted) : 0);
}

template <>
QString Mapper<model::PromptEntry>::toString(const model::PromptEntry &r) const
{
    return join(typeName(), {QStringLiteral("id: ") + r.id, QStringLiteral("originId: ") + r.originId,
                             QStringLiteral("title: ") + r.title, QStringLiteral("prompt: ") + r.prompt,
                             QStringLiteral("categoryId: ") + r.categoryId,
                             QStringLiteral("timestamp: ") + r.timestamp.toDisplayString(),
                             QStringLiteral("whenDeleted: ") + timeText(r.whenDeleted)});
}

template <>
model::PromptEntry Mapper<model::PromptEntry>::copyWith(const model::PromptEntry &r, const QVariantMap &changes) const
{
    // Times keep their UTC flag through the copy: re-decode only what changed.
    model::PromptEntry out = fromMap(merged(toMap(r), changes));
    if (!changes.contains(QStringLiteral("timestamp")))
        out.timestamp = r.timestamp;
    if (!changes.contains(QStringLiteral("whenDeleted")))
        out.whenDeleted = r.whenDeleted;
    return out;
}

// ---- PromptCategory

template <>
QString Mapper<model::PromptCategory>::typeName() const
{
    return QStringLiteral("PromptCategory");
}

template <>
OrderedMap Mapper<model::PromptCategory>::toMap(const model::PromptCategory &r) const
{
    return {{QStringLiteral("id"), r.id},
            {QStringLiteral("originId"), r.originId},
            {QStringLiteral("name"), r.name},
            {QStringLiteral("color"), r.color},
            {QStringLiteral("icon"), r.icon},
            {QStringLiteral("whenDeleted"), encodeTime(r.whenDeleted)}};
}

template <>
model::PromptCategory Mapper<model::PromptCategory>::fromMap(const QVariantMap &map) const
{
    const Decoder d{map};
    model::PromptCategory r;
    r.id = d.text("id");
    r.originId = d.text("originId");
    r.name = d.text("name");
    r.color = d.integer("color");
    r.icon = d.integer("icon");
    r.whenDeleted = d.optTime("whenDeleted");
    return r;
}

template <>
size_t Mapper<model::PromptCategory>::hash(const model::PromptCategory &r) const
{
    return qHashMulti(0, r.id, r.originId, r.name, r.color, r.icon, r.whenDeleted ? qHash(*r.whenDeleted) : 0);
}

template <>
QString Mapper<model::PromptCategory>::toString(const model::PromptCategory &r) const
{
    return join(typeName(), {QStringLiteral("id: ") + r.id, QStringLiteral("originId: ") + r.originId,
                             QStringLiteral("name: ") + r.name, QStringLiteral("color: ") + QString::number(r.color),
                             QStringLiteral("icon: ") + QString::number(r.icon),
                             QStringLiteral("whenDeleted: ") + timeText(r.whenDeleted)});
}

template <>
model::PromptCategory Mapper<model::PromptCategory>::copyWith(const model::PromptCategory &r,
                                                              const QVariantMap &changes) const
{
    model::PromptCategory out = fromMap(merged(toMap(r), changes));
    if (!changes.contains(QStringLiteral("whenDeleted")))
        out.whenDeleted = r.whenDeleted;
    return out;
}

// ---- SettingsState

template <>
QString Mapper<SettingsState>::typeName() const
{
    return QStringLiteral("SettingsState");
}

template <>
OrderedMap Mapper<SettingsState>::toMap(const SettingsState &s) const
{
    return {{QStringLiteral("themeMode"), themeModeName(s.themeMode)},
            {QStringLiteral("primaryColor"), s.primaryColor ? QVariant(qint64(*s.primaryColor)) : QVariant()},
            {QStringLiteral("locale"), s.locale ? QVariant(appLocaleTag(*s.locale)) : QVariant()},
            {QStringLiteral("autostart"), s.autostart},
            {QStringLiteral("keepOnTop"), s.keepOnTop},
            {QStringLiteral("windowOnRight"), s.windowOnRight},
            {QStringLiteral("edgeTrigger"), s.edgeTrigger},
            {QStringLiteral("slideAnimation"), s.slideAnimation},
            {QStringLiteral("showHideHotkey"), s.showHideHotkey},
            {QStringLiteral("newOnTop"), s.newOnTop},
            {QStringLiteral("expandDef"), s.expandDef},
            {QStringLiteral("rememberInputs"), s.rememberInputs},
            {QStringLiteral("hideTopBarOnScroll"), s.hideTopBarOnScroll},
            {QStringLiteral("hideBottomBarOnScroll"), s.hideBottomBarOnScroll},
            {QStringLiteral("aiEngines"), QVariant(s.aiEngines)}};
}

template <>
SettingsState Mapper<SettingsState>::fromMap(const QVariantMap &map) const
{
    const Decoder d{map};
    SettingsState s;
    const auto mode = d.optText("themeMode");
    if (!mode)
        missing("themeMode");
    s.themeMode = themeModeFromName(*mode).value_or(ThemeMode::system);
    if (auto c = d.optInteger("primaryColor"))
        s.primaryColor = quint32(*c);
    if (auto l = d.optText("locale"))
        s.locale = appLocaleFromTag(*l);
    s.autostart = d.boolean("autostart", s.autostart);
    s.keepOnTop = d.boolean("keepOnTop", s.keepOnTop);
    s.windowOnRight = d.boolean("windowOnRight", s.windowOnRight);
    s.edgeTrigger = d.boolean("edgeTrigger", s.edgeTrigger);
    s.slideAnimation = d.boolean("slideAnimation", s.slideAnimation);
    s.showHideHotkey = d.optText("showHideHotkey").value_or(QString());
    s.newOnTop = d.boolean("newOnTop", s.newOnTop);
    s.expandDef = d.boolean("expandDef", s.expandDef);
    s.rememberInputs = d.boolean("rememberInputs", s.rememberInputs);
    s.hideTopBarOnScroll = d.boolean("hideTopBarOnScroll", s.hideTopBarOnScroll);
    s.hideBottomBarOnScroll = d.boolean("hideBottomBarOnScroll", s.hideBottomBarOnScroll);
    s.aiEngines = d.raw("aiEngines").toStringList();
    return s;
}

template <>
size_t Mapper<SettingsState>::hash(const SettingsState &s) const
{
    return qHashMulti(0, int(s.themeMode), s.primaryColor.value_or(0), s.primaryColor.has_value(),
                      s.locale ? int(*s.locale) : -1, s.autostart, s.keepOnTop, s.windowOnRight, s.edgeTrigger,
                      s.slideAnimation, s.showHideHotkey, s.newOnTop, s.expandDef, s.rememberInputs,
                      s.hideTopBarOnScroll, s.hideBottomBarOnScroll, s.aiEngines);
}

template <>
QString Mapper<SettingsState>::toString(const SettingsState &s) const
{
    QStringList fields;
    for (const auto &[key, value] : toMap(s).entries()) {
        QString text;
        if (key == QLatin1String("themeMode"))
            text = QStringLiteral("ThemeMode.") + value.toString();
        else if (key == QLatin1String("aiEngines"))
            text = QLatin1Char('[') + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(']');
        else if (value.metaType().id() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else
            text = printNullable(value);
        fields << key + QStringLiteral(": ") + text;
    }
    return join(typeName(), fields);
}

template <>
SettingsState Mapper<SettingsState>::copyWith(const SettingsState &s, const QVariantMap &changes) const
{
    return fromMap(merged(toMap(s), changes));
}


const Mapper<model::PromptEntry> &ensurePromptEntryMapper()
{
    static const Mapper<model::PromptEntry> m;
    return m;
}
const Mapper<model::PromptCategory> &ensurePromptCategoryMapper()
{
    static const Mapper<model::PromptCategory> m;
    return m;
}
const Mapper<SettingsState> &settingsStateMapper()
{
    static const Mapper<SettingsState> m;
    return m;
}
