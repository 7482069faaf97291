#pragma once
// The app's key-value preferences: one JSON object in a file of the app data
// folder. Every change is written with an atomic replace (QSaveFile), so a
// crash never leaves a half-written file. A change is written through at once
// unless its caller asks for it to be written behind (Write): written through,
// it is on disk when the call returns, and a write that fails (a full disk
// included) leaves memory and file as they were and throws. The file is readable by its
// owner only, and an older file is tightened so at load. A file that cannot be read is kept aside under a new
// name, never overwritten, and the fresh store keeps the damaged file's
// device id when one can still be found in it: the device id is the owner of
// the signed-out library, and a new one would hide every local prompt.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>

#include <mutex>
#include <optional>

class PreferencesService : public QObject {
    Q_OBJECT
public:
    // Loads the file when it exists. An empty path keeps everything in memory.
    explicit PreferencesService(QString filePath, QObject *parent = nullptr);
    ~PreferencesService() override;

    const QString &filePath() const { return m_path; }
    bool containsKey(const QString &key) const { return m_values.contains(key) || m_lists.contains(key); }
    QStringList keys() const;

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    // The stored array as it is (a list of 100,000 ids is not made into texts and back).
    std::optional<QJsonArray> getArray(const QString &key) const;
    // The list of texts when the store holds it as one (set by setStringList or held by holdStringList), without
    // making it from JSON; else nothing.
    std::optional<QStringList> heldStringList(const QString &key) const;

    void setString(const QString &key, const QString &value) { set(key, value); }
    void setBool(const QString &key, bool value) { set(key, value); }
    void setInt(const QString &key, qint64 value) { set(key, value); }
    void setDouble(const QString &key, double value) { set(key, value); }
    // How a change reaches the file. Now: the call returns once it is on disk, and throws (with nothing
    // changed) when it cannot be written. Behind: memory changes and listeners hear of it at once, and the
    // store's writer thread writes the file after the call; a change that can wait uses it where a large store
    // would hold the window (100,000 collapsed prompt ids take tens of milliseconds to write). Writes reach
    // the file in the order made, as each writes the whole store: a write now waits for one behind that is
    // under way, and takes the place of those still waiting. A write behind that fails is logged, and the
    // store's next write writes it too.
    enum class Write { Now, Behind };

    // Held as the list given (it shares the list's texts), not as JSON: 100,000 ids took 10 MB as a JSON array
    // beside the same ids in the list's own set.
    void setStringList(const QString &key, const QStringList &value, Write write = Write::Now);
    void setArray(const QString &key, const QJsonArray &value) { set(key, value); }
    void remove(const QString &key);
    // Several changes written as one file replace; a null value removes.
    void update(const QHash<QString, QJsonValue> &changes);

    // Counts the changes made to key since the store was loaded.
    quint64 revision(const QString &key) const { return m_revisions.value(key); }
    // Holds texts in place of the stored value of key, without a write and without telling anyone: texts must be
    // that value's texts as it was at the key's revision given (read on another thread, say). False, with nothing
    // changed, when the key changed since.
    bool holdStringList(const QString &key, const QStringList &texts, quint64 atRevision);
    // Holds texts in place of the list held for key while that list is still held itself (shared, not copied):
    // texts must be held's texts, each one swapped for an equal text at most (so that the store shares them with
    // whoever swapped them). False, with nothing changed, when the store holds another list by now.
    bool swapStringList(const QString &key, const QStringList &held, const QStringList &texts);

    // Returns once every write behind made so far is on disk, or has failed. The store's destructor waits so.
    void waitForWrites();

    // Where a damaged file was moved, when one was found at load.
    const QString &quarantinedFile() const { return m_quarantined; }
    // The device id carried over from the damaged file; empty when none.
    const QString &recoveredDeviceId() const { return m_recoveredDeviceId; }

signals:
    void changed(const QString &key);

private:
    void set(const QString &key, const QJsonValue &value);
    void load();
    void quarantine(const QByteArray &damaged, const QString &reason);
    void save(const QJsonObject &values, const QHash<QString, QStringList> &lists);
    // The whole store as a write behind takes it (it shares the store's values and lists).
    struct Snapshot {
        QJsonObject values;
        QHash<QString, QStringList> lists;
    };
    void writeBehind(Snapshot snapshot);
    // Run on the writer thread.
    void writeWaiting();
    // Changes a value into next and nextLists (a null value removes it); true when it changed.
    bool change(QJsonObject &next, QHash<QString, QStringList> &nextLists, const QString &key,
                const QJsonValue &value) const;
    void commit(QJsonObject next, QHash<QString, QStringList> nextLists, const QStringList &touched,
                Write write = Write::Now);

    QString m_path;
    QJsonObject m_values;
    // Lists of texts, each held as a list rather than in m_values: a key is in one of the two.
    QHash<QString, QStringList> m_lists;
    QHash<QString, quint64> m_revisions;
    QString m_quarantined;
    QString m_recoveredDeviceId;
    // Held while the file is written, by a write now or by the writer thread.
    std::mutex m_fileMutex;
    // The newest write behind not under way yet, and whether the writer has a turn to come for it.
    std::mutex m_waitingMutex;
    std::optional<Snapshot> m_waiting;
    bool m_writerCalled = false;
    // Last, so that it is gone (its turns run out) before anything they touch.
    QThreadPool m_writer;
};

// Starts reading and parsing the preferences file at filePath on a thread of its own, for the store made next
// over that path: a start reads it while the window is being set up (100,000 collapsed prompt ids come to
// 4.8 MB, about 10 ms to read and parse). The store reads the file itself when it changed since, or when no
// read-ahead was started for its path.
void readPreferencesAhead(const QString &filePath);

// The values of a preferences file, read and nothing else: no mode is
// tightened and a damaged file is not moved aside. Empty when the file is
// missing or holds no JSON object.
QJsonObject readPreferencesFile(const QString &path);

// The device id written in a preferences file's bytes, found without parsing
// the whole file: the first "device_id" member whose value is a UUID. Empty
// when there is none.
QString findDeviceIdIn(const QByteArray &bytes);

// The device id: the stored `device_id`, or a new random id that is stored.
QString getOrCreateDeviceId(PreferencesService &prefs);
