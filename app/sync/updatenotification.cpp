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
    return mapped(userTableNamesFromInternal(m_tables));
}

UpdateNotification UpdateNotification::combined(const UpdateNotification &other) const
{
    if (m_kind == Kind::raw)
        return raw(m_tables | other.m_tables);
    return mapped(m_tables | other.toMapped().m_tables);
}

bool UpdateNotification::touchesAny(const QSet<QString> &wanted) const
{
    if (m_kind == Kind::raw)
        return m_tables.intersects(wanted);
    return m_tables.intersects(userTableNamesFromInternal(wanted));
}

QString UpdateNotification::toString() const
{
    QStringList list(m_tables.cbegin(), m_tables.cend());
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
    m_pending.reset();
    m_window.start();
    emit notice(n);
}

void NoticeThrottle::push(const UpdateNotification &n)
{
    m_pending = m_pending ? m_pending->combined(n) : n;
    if (!m_window.isActive() && !m_paused)
        emitPending();
}

void NoticeThrottle::pause()
{
    m_paused = true;
    m_windowOpenAtPause = m_window.isActive();
    m_window.stop();
}

void NoticeThrottle::resume()
{
    m_paused = false;
    if (m_windowOpenAtPause)
        m_window.start();
    else if (m_pending)
        emitPending();
}

void NoticeThrottle::flush()
{
    if (m_pending) {
        const UpdateNotification n = *m_pending;
        m_pending.reset();
        emit notice(n);
    }
}
