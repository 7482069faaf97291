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
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>

namespace {

using FileStamp = std::pair<std::uintmax_t, std::filesystem::file_time_type>;

// What a load needs of the file: whether it is there and opens, and its parsed document (its bytes too when
// they are no JSON object, for the copy kept aside).
struct FileRead {
    bool exists = false;
    bool opened = false;
    QString openError;
    QByteArray bytes;
    QJsonDocument doc;
    QString parseError;
    // The file as it was read, to tell whether it changed since.
    std::optional<FileStamp> stamp;
};

// A file's size and modification time, to tell whether it changed; nothing when they cannot be read. (Not
// QFileInfo's: it makes them local times, and the C library's time zone set-up then runs on two threads.)
std::optional<FileStamp> stampOf(const QString &path)
{
    const std::filesystem::path file(path.toStdU16String());
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return std::make_pair(size, modified);
}

FileRead readFile(const QString &path)
{
    FileRead read;
    QFile file(path);
    if (!file.exists())
        return read;
    read.exists = true;
    read.stamp = stampOf(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.openError = file.errorString();
        return read;
    }
    read.opened = true;
    read.bytes = file.readAll();
    QJsonParseError error{};
    read.doc = QJsonDocument::fromJson(read.bytes, &error);
    if (read.doc.isObject())
        read.bytes.clear();
    else
        read.parseError = read.doc.isNull() ? error.errorString() : QStringLiteral("not a JSON object");
    return read;
}

struct ReadAhead {
    QString path;
    std::future<FileRead> result;
};

std::mutex &readAheadMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<ReadAhead> &pendingReadAhead()
{
    static std::optional<ReadAhead> pending;
    return pending;
}

// The read started ahead for path, once; nothing when none was or the file changed since it was read.
std::optional<FileRead> takeReadAhead(const QString &path)
{
    std::optional<ReadAhead> ahead;
    {
        const std::lock_guard lock(readAheadMutex());
        if (!pendingReadAhead() || pendingReadAhead()->path != path)
            return std::nullopt;
        ahead = std::move(pendingReadAhead());
        pendingReadAhead().reset();
    }
    FileRead read = ahead->result.get();
    // A missing file has no stamp: one there now has changed, as has one whose stamp could not be read.
    if ((read.exists && !read.stamp) || stampOf(path) != read.stamp)
        return std::nullopt;
    return read;
}

// Appends text as a JSON string. A text of ASCII without a quote, backslash or control character (every id is
// one) is copied byte for byte, another plain text (no surrogate either) as UTF-8; any other is written by Qt's
// own writer.
void appendJsonString(QByteArray &out, const QString &text)
{
    const auto plain = [](char16_t u) { return u >= 0x20 && u != u'"' && u != u'\\' && !QChar::isSurrogate(u); };
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    char *to = out.data() + start;
    *to++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || !plain(u)) {
            out.truncate(start);
            if (std::all_of(text.cbegin(), text.cend(), [&plain](QChar other) { return plain(other.unicode()); })) {
                out += '"';
                out += text.toUtf8();
                out += '"';
                return;
            }
            const QByteArray one = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
            out.append(one.constData() + 1, one.size() - 2);
            return;
        }
        *to++ = char(u);
    }
    *to = '"';
}

// The file's bytes: the values as Qt writes them, with the lists of texts added as members of the same object.
// Qt's writer took about 30 ms for 100,000 collapsed ids (made into a JSON array first) on every collapse of a
// card; copied here they take a third of that, most of it reaching each id's text in memory.
QByteArray preferencesBytes(const QJsonObject &values, const QHash<QString, QStringList> &lists)
{
    QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
    if (lists.isEmpty())
        return bytes;
    // Indented, an object ends in "}\n" and each member in a line break of its own.
    const qsizetype close = bytes.lastIndexOf('}');
    const QByteArray end = bytes.mid(close);
    bytes.truncate(close);
    qsizetype texts = 0;
    for (const QStringList &list : lists)
        for (const QString &text : list)
            texts += text.size() + 12;
    bytes.reserve(bytes.size() + texts + end.size() + 64 * lists.size());
    QStringList keys = lists.keys();
    std::sort(keys.begin(), keys.end());
    bool first = values.isEmpty();
    for (const QString &key : std::as_const(keys)) {
        if (!std::exchange(first, false)) {
            bytes.chop(1);
            bytes += ",\n";
        }
        bytes += "    ";
        appendJsonString(bytes, key);
        bytes += ": [";
        const QStringList &list = lists[key];
        for (qsizetype i = 0; i < list.size(); ++i) {
            bytes += i ? ",\n        " : "\n        ";
            appendJsonString(bytes, list[i]);
        }
        bytes += "\n    ]\n";
    }
    bytes += end;
    return bytes;
}

// Replaces the file at path with the store's values and lists; throws when it cannot.
void writePreferencesFile(const QString &path, const QJsonObject &values, const QHash<QString, QStringList> &lists)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = preferencesBytes(values, lists);
    // Unbuffered, so that a full disk is seen (see writeAndCommit).
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        throw AppException(QStringLiteral("Cannot write the preferences file %1: %2").arg(path, why));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("cannot make the file private: ") + file.errorString());
    if (const auto why = writeAndCommit(file, path, bytes))
        fail(*why);
}

} // namespace

void readPreferencesAhead(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    const std::lock_guard lock(readAheadMutex());
    // One read waits at a time: an earlier one for a store never made gives way.
    pendingReadAhead() = ReadAhead{filePath, std::async(std::launch::async, readFile, filePath)};
}

PreferencesService::PreferencesService(QString filePath, QObject *parent) : QObject(parent), m_path(std::move(filePath))
{
    // One thread, so that writes behind run one after another; it ends when it has nothing to write.
    m_writer.setMaxThreadCount(1);
    load();
}

PreferencesService::~PreferencesService() { waitForWrites(); }

void PreferencesService::waitForWrites()
{
    m_writer.waitForDone();
    // Whatever the writer did is seen from here on: it wrote under the file's lock.
    const std::lock_guard file(m_fileMutex);
}

void PreferencesService::load()
{
    if (m_path.isEmpty())
        return;
    std::optional<FileRead> ahead = takeReadAhead(m_path);
    FileRead read = ahead ? std::move(*ahead) : readFile(m_path);
    if (!read.exists)
        return;
    // A file written by an older build may be readable by everyone.
    if (!restrictToOwner(m_path))
        logging::logger(QStringLiteral("Preferences")).warning(QStringLiteral("Could not make the preferences file private: ") + m_path);
    // A file its owner could not read opens now.
    if (!read.opened)
        read = readFile(m_path);
    if (!read.exists)
        return;
    if (!read.opened) {
        quarantine(QByteArray(), read.openError);
        return;
    }
    if (read.doc.isObject()) {
        m_values = read.doc.object();
        return;
    }
    quarantine(read.bytes, read.parseError);
}

QJsonObject readPreferencesFile(const QString &path) { return readFile(path).doc.object(); }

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
    const std::lock_guard file(m_fileMutex);
    // This write holds every change made so far, those waiting to be written behind with them. Should it fail,
    // they wait again.
    std::optional<Snapshot> waiting;
    {
        const std::lock_guard lock(m_waitingMutex);
        waiting = std::exchange(m_waiting, std::nullopt);
    }
    try {
        writePreferencesFile(m_path, values, lists);
    } catch (...) {
        if (waiting)
            writeBehind(std::move(*waiting));
        throw;
    }
}

void PreferencesService::writeBehind(Snapshot snapshot)
{
    const std::lock_guard lock(m_waitingMutex);
    // A snapshot still waiting is older than this one, which holds its changes too.
    m_waiting = std::move(snapshot);
    if (!std::exchange(m_writerCalled, true))
        m_writer.start([this] { writeWaiting(); });
}

void PreferencesService::writeWaiting()
{
    const std::lock_guard file(m_fileMutex);
    std::optional<Snapshot> snapshot;
    {
        const std::lock_guard lock(m_waitingMutex);
        snapshot = std::exchange(m_waiting, std::nullopt);
        m_writerCalled = false;
    }
    // A write now may have taken its place.
    if (!snapshot)
        return;
    try {
        writePreferencesFile(m_path, snapshot->values, snapshot->lists);
    } catch (...) {
        logging::logger(QStringLiteral("Preferences"))
            .warning(QStringLiteral("A change could not be written behind; the next write writes it"),
                     describeCurrentException());
    }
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

void PreferencesService::setStringList(const QString &key, const QStringList &value, Write write)
{
    if (const auto held = m_lists.constFind(key);
        held != m_lists.cend() ? *held == value : m_values.value(key) == QJsonArray::fromStringList(value))
        return;
    QHash<QString, QStringList> nextLists = m_lists;
    nextLists.insert(key, value);
    QJsonObject next = m_values;
    next.remove(key);
    commit(std::move(next), std::move(nextLists), {key}, write);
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

void PreferencesService::commit(QJsonObject next, QHash<QString, QStringList> nextLists, const QStringList &touched,
                                Write write)
{
    if (write == Write::Now)
        save(next, nextLists); // throws before anything changes in memory
    else if (!m_path.isEmpty())
        writeBehind({next, nextLists});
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
