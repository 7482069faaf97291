#include "preferencesservice.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/ownerfiles.h"
#include "core/savefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

PreferencesService::PreferencesService(QString filePath, QObject *parent) : QObject(parent), m_path(std::move(filePath))
{
    load();
}

void PreferencesService::load()
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists())
        return;
    // A file written by an older build may be readable by everyone.
    if (!restrictToOwner(m_path))
        logging::logger(QStringLiteral("Preferences")).warning(QStringLiteral("Could not make the preferences file private: ") + m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        quarantine(QByteArray(), file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (doc.isObject()) {
        m_values = doc.object();
        return;
    }
    quarantine(bytes, doc.isNull() ? error.errorString() : QStringLiteral("not a JSON object"));
}

QJsonObject readPreferencesFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void PreferencesService::quarantine(const QByteArray &damaged, const QString &reason)
{
    const auto &log = logging::logger(QStringLiteral("Preferences"));
    // Keep the damaged file for the user or support to look at; start afresh.
    const QString aside =
        m_path + QStringLiteral(".damaged-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (!QFile::rename(m_path, aside))
        throw AppException(QStringLiteral("The preferences file %1 cannot be read (%2) and cannot be moved aside")
                               .arg(m_path, reason));
    m_quarantined = aside;
    restrictToOwner(aside);
    log.warning(QStringLiteral("The preferences file could not be read and was kept as ") + m_quarantined, reason);
    const QString deviceId = findDeviceIdIn(damaged);
    if (deviceId.isEmpty())
        return;
    QJsonObject fresh;
    fresh.insert(QStringLiteral("device_id"), deviceId);
    try {
        save(fresh, {});
    } catch (const AppException &e) {
        // The id still serves this run from memory.
        log.warning(QStringLiteral("Could not store the recovered device id"), e.toString());
    }
    m_values = fresh;
    m_recoveredDeviceId = deviceId;
    log.info(QStringLiteral("Kept the device id of the damaged preferences file"));
}

void PreferencesService::save(const QJsonObject &values, const QHash<QString, QStringList> &lists)
{
    if (m_path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    QJsonObject all = values;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        all.insert(it.key(), QJsonArray::fromStringList(it.value()));
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Indented);
    all = {};
    // Unbuffered, so that a full disk is seen (see writeAndCommit).
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        throw AppException(QStringLiteral("Cannot write the preferences file %1: %2").arg(m_path, why));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("cannot make the file private: ") + file.errorString());
    if (const auto why = writeAndCommit(file, m_path, bytes))
        fail(*why);
}

std::optional<QString> PreferencesService::getString(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> PreferencesService::getBool(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> PreferencesService::getInt(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return qint64(v.toDouble());
}

std::optional<double> PreferencesService::getDouble(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

QStringList PreferencesService::keys() const
{
    QStringList all = m_values.keys() + m_lists.keys();
    std::sort(all.begin(), all.end());
    return all;
}

std::optional<QStringList> PreferencesService::getStringList(const QString &key) const
{
    if (const auto held = m_lists.constFind(key); held != m_lists.cend())
        return *held;
    const QJsonValue v = m_values.value(key);
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray items = v.toArray();
    QStringList out;
    out.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

std::optional<QJsonArray> PreferencesService::getArray(const QString &key) const
{
    if (const auto held = m_lists.constFind(key); held != m_lists.cend())
        return QJsonArray::fromStringList(*held);
    const QJsonValue v = m_values.value(key);
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

std::optional<QStringList> PreferencesService::heldStringList(const QString &key) const
{
    if (const auto held = m_lists.constFind(key); held != m_lists.cend())
        return *held;
    return std::nullopt;
}

void PreferencesService::set(const QString &key, const QJsonValue &value)
{
    update({{key, value}});
}

void PreferencesService::setStringList(const QString &key, const QStringList &value)
{
    if (const auto held = m_lists.constFind(key);
        held != m_lists.cend() ? *held == value : m_values.value(key) == QJsonArray::fromStringList(value))
        return;
    QHash<QString, QStringList> nextLists = m_lists;
    nextLists.insert(key, value);
    QJsonObject next = m_values;
    next.remove(key);
    commit(std::move(next), std::move(nextLists), {key});
}

void PreferencesService::remove(const QString &key)
{
    if (containsKey(key))
        update({{key, QJsonValue()}});
}

bool PreferencesService::change(QJsonObject &next, QHash<QString, QStringList> &nextLists, const QString &key,
                                const QJsonValue &value) const
{
    const bool listed = nextLists.remove(key);
    if (value.isNull() || value.isUndefined()) {
        const bool there = listed || next.contains(key);
        next.remove(key);
        return there;
    }
    const bool same = listed ? QJsonArray::fromStringList(m_lists.value(key)) == value : next.value(key) == value;
    next.insert(key, value);
    return !same;
}

void PreferencesService::update(const QHash<QString, QJsonValue> &changes)
{
    QJsonObject next = m_values;
    QHash<QString, QStringList> nextLists = m_lists;
    QStringList touched;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        if (change(next, nextLists, it.key(), it.value()))
            touched << it.key();
    if (touched.isEmpty())
        return;
    commit(std::move(next), std::move(nextLists), touched);
}

void PreferencesService::commit(QJsonObject next, QHash<QString, QStringList> nextLists, const QStringList &touched)
{
    save(next, nextLists); // throws before anything changes in memory
    m_values = std::move(next);
    m_lists = std::move(nextLists);
    for (const QString &key : touched)
        ++m_revisions[key];
    for (const QString &key : touched)
        emit changed(key);
}

bool PreferencesService::holdStringList(const QString &key, const QStringList &texts, quint64 atRevision)
{
    if (atRevision != revision(key) || !containsKey(key))
        return false;
    m_values.remove(key);
    m_lists.insert(key, texts);
    return true;
}

bool PreferencesService::swapStringList(const QString &key, const QStringList &held, const QStringList &texts)
{
    const auto it = m_lists.find(key);
    if (it == m_lists.end() || !it->isSharedWith(held))
        return false;
    *it = texts;
    return true;
}

QString getOrCreateDeviceId(PreferencesService &prefs)
{
    const QString key = QStringLiteral("device_id");
    if (const auto id = prefs.getString(key); id && !id->isEmpty())
        return *id;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    try {
        prefs.setString(key, id);
    } catch (const AppException &e) {
        // The id still serves this run; the next start makes another.
        logging::logger(QStringLiteral("Preferences")).warning(QStringLiteral("Could not store the device id"), e.toString());
    }
    return id;
}

QString findDeviceIdIn(const QByteArray &bytes)
{
    // Only the id's own member is trusted, and only in the exact form the store writes.
    static const QRegularExpression pattern(QStringLiteral(
        R"re("device_id"\s*:\s*"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})")re"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(bytes));
    return match.hasMatch() ? match.captured(1) : QString();
}
