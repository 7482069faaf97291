#pragma once
// Change notices: the tables one committed write touched. A raw notice holds
// SQLite's names (the sync core's internal "ps_data__..." tables), a mapped
// notice the app's table names.

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <optional>

class UpdateNotification {
public:
    enum class Kind { raw, mapped };
    UpdateNotification() = default;
    UpdateNotification(QSet<QString> tables, Kind kind) : m_tables(std::move(tables)), m_kind(kind) {}
    static UpdateNotification raw(QSet<QString> t) { return {std::move(t), Kind::raw}; }
    static UpdateNotification mapped(QSet<QString> t) { return {std::move(t), Kind::mapped}; }

    const QSet<QString> &tables() const { return m_tables; }
    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_tables.isEmpty(); }
    UpdateNotification toMapped() const;
    // Union; raw when this one is raw, else mapped.
    UpdateNotification combined(const UpdateNotification &other) const;
    // Whether any of the wanted (app) table names is touched.
    bool touchesAny(const QSet<QString> &wanted) const;
    QString toString() const;

    friend bool operator==(const UpdateNotification &a, const UpdateNotification &b) { return a.m_tables == b.m_tables; }

private:
    QSet<QString> m_tables;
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
