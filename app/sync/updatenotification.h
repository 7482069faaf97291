#pragma once
// Change notices: the tables one committed write touched, and for some of
// them the ids of the rows it touched (the others may have changed
// anywhere). A raw notice holds SQLite's names (the sync core's internal
// "ps_data__..." tables), a mapped notice the app's table names.

#include "sync/tablechanges.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <optional>

class UpdateNotification {
public:
    enum class Kind { raw, mapped };
    UpdateNotification() = default;
    UpdateNotification(TableChanges changes, Kind kind) : m_changes(std::move(changes)), m_kind(kind) {}
    UpdateNotification(QSet<QString> tables, Kind kind) : UpdateNotification(TableChanges{std::move(tables), {}}, kind)
    {
    }
    static UpdateNotification raw(QSet<QString> t) { return {std::move(t), Kind::raw}; }
    static UpdateNotification mapped(QSet<QString> t) { return {std::move(t), Kind::mapped}; }

    const QSet<QString> &tables() const { return m_changes.tables; }
    const TableChanges &changes() const { return m_changes; }
    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_changes.isEmpty(); }
    UpdateNotification toMapped() const;
    // Union (of row ids too); raw when this one is raw, else mapped.
    UpdateNotification combined(const UpdateNotification &other) const;
    // Whether any of the wanted (app) table names is touched.
    bool touchesAny(const QSet<QString> &wanted) const;
    QString toString() const;

    // Equal when they name the same tables.
    friend bool operator==(const UpdateNotification &a, const UpdateNotification &b)
    {
        return a.m_changes.tables == b.m_changes.tables;
    }

private:
    TableChanges m_changes;
    Kind m_kind = Kind::raw;
};

// "ps_data_local__x" and "ps_data__x" become "x"; other "ps_" tables drop.
QSet<QString> userTableNamesFromInternal(const QSet<QString> &names);

// Merges bursts: the first notice after a quiet spell passes at once, later
// ones are combined and let through at most once per window.
class NoticeThrottle : public QObject {
    Q_OBJECT
public:
    static constexpr int kWindowMs = 10;
    explicit NoticeThrottle(std::optional<UpdateNotification> initial = std::nullopt, QObject *parent = nullptr);

    // Emits the initial value (when given) now.
    void start();
    void push(const UpdateNotification &notice);
    void pause();
    void resume();
    // Emits what is pending, for the end of the source.
    void flush();

signals:
    void notice(const UpdateNotification &notice);

private:
    void emitPending();

    std::optional<UpdateNotification> m_initial;
    std::optional<UpdateNotification> m_pending;
    QTimer m_window;
    bool m_paused = false;
    bool m_windowOpenAtPause = false;
};
