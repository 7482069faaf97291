/*
 * Translates change notices from internal table names to app names and limits how often they are
 * delivered. NoticeThrottle sends the first notice at once, opens a window, and merges whatever is
 * pushed meanwhile into one pending notice, sent when the window ends.
 */
#include "updatenotification.h"

#include <QStringList>

namespace {
const QString kLocalPrefix = QStringLiteral("ps_data_local__");
const QString kSyncedPrefix = QStringLiteral("ps_data__");
const QString kCorePrefix = QStringLiteral("ps_");
} // namespace

QSet<QString> userTableNamesFromInternal(const QSet<QString> &names)
{
    QSet<QString> out;
    for (const QString &n : names) {
        if (n.startsWith(kLocalPrefix))
            out.insert(n.mid(kLocalPrefix.size()));
        else if (n.startsWith(kSyncedPrefix))
            out.insert(n.mid(kSyncedPrefix.size()));
        else if (!n.startsWith(kCorePrefix))
            out.insert(n);
    }
    return out;
}

UpdateNotification UpdateNotification::toMapped() const
{
    if (m_kind == Kind::mapped)
        return *this;
    // Table by table, so that two internal tables of one name unite their rows.
    TableChanges out;
    for (const QString &table : m_changes.tables) {
        const QSet<QString> name = userTableNamesFromInternal({table});
        if (name.isEmpty())
            continue;
        const QSet<QString> *ids = m_changes.rowIdsOf(table);
        TableChanges one{name, {}};
        // Left without ids, the table counts as whole, and unite() then keeps it whole.
        if (ids)
            one.rowIds.insert(*name.cbegin(), *ids);
        out.unite(one);
    }
    return {std::move(out), Kind::mapped};
}

UpdateNotification UpdateNotification::combined(const UpdateNotification &other) const
{
    TableChanges out = m_changes;
    // The result keeps this notice's kind, so a mapped one maps the other first.
    out.unite(m_kind == Kind::raw ? other.m_changes : other.toMapped().m_changes);
    return {std::move(out), m_kind};
}

bool UpdateNotification::touchesAny(const QSet<QString> &wanted) const
{
    if (m_kind == Kind::raw)
        return m_changes.tables.intersects(wanted);
    // The wanted names are mapped as well, so either form matches; a name such as ps_crud maps to
    // nothing and never does.
    return m_changes.tables.intersects(userTableNamesFromInternal(wanted));
}

QString UpdateNotification::toString() const
{
    QStringList list(m_changes.tables.cbegin(), m_changes.tables.cend());
    list.sort();
    return QStringLiteral("UpdateNotification<{") + list.join(QStringLiteral(", ")) + QStringLiteral("}>");
}

NoticeThrottle::NoticeThrottle(std::optional<UpdateNotification> initial, QObject *parent)
    : QObject(parent), m_initial(std::move(initial))
{
    m_window.setSingleShot(true);
    m_window.setInterval(kWindowMs);
    connect(&m_window, &QTimer::timeout, this, [this] {
        if (m_pending && !m_paused)
            emitPending();
    });
}

void NoticeThrottle::start()
{
    if (m_initial) {
        emit notice(*m_initial);
        m_initial.reset();
        m_window.start();
    }
}

void NoticeThrottle::emitPending()
{
    const UpdateNotification n = *m_pending;
    // Cleared, and the window opened, before emitting: a listener that pushes again then starts a
    // new pending notice for the next window.
    m_pending.reset();
    m_window.start();
    emit notice(n);
}

void NoticeThrottle::push(const UpdateNotification &n)
{
    // With A pushed while idle, then B and C inside the window, A goes out at once and B and C go
    // out together at its end.
    m_pending = m_pending ? m_pending->combined(n) : n;
    if (!m_window.isActive() && !m_paused)
        emitPending();
}

void NoticeThrottle::pause()
{
    m_paused = true;
    // Read before stop(), which makes the timer inactive.
    m_windowOpenAtPause = m_window.isActive();
    m_window.stop();
}

void NoticeThrottle::resume()
{
    m_paused = false;
    // The window restarts at full length, and its timeout delivers what was pending.
    if (m_windowOpenAtPause)
        m_window.start();
    else if (m_pending)
        emitPending();
}

// Delivers the pending notice at once, even while paused or inside a window, and opens no new
// window.
void NoticeThrottle::flush()
{
    if (m_pending) {
        const UpdateNotification n = *m_pending;
        m_pending.reset();
        emit notice(n);
    }
}
