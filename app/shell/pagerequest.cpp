/*
 * Carries a page's result from finish to its waiters through a shared outcome, which can outlive
 * the request.
 */
#include "pagerequest.h"

#include "core/coro.h"

#include <QFileInfo>

PageRequest::PageRequest(QUrl url, QVariantMap properties, PageTransition transition, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_properties(std::move(properties)), m_transition(transition)
{
}

QString PageRequest::routeName() const { return QFileInfo(m_url.path()).completeBaseName(); }

void PageRequest::finish(const QVariant &result)
{
    if (m_outcome->event.isSet())
        return;
    // The result is stored before the event is set, so a resumed waiter finds it in place.
    m_outcome->result = result;
    m_outcome->event.set();
    emit finished(result);
}

QCoro::Task<QVariant> PageRequest::wait()
{
    // This copy keeps event and result alive if the request is deleted during the wait.
    const std::shared_ptr<Outcome> outcome = m_outcome;
    co_await outcome->event.wait();
    co_return copyOf(outcome->result);
}
