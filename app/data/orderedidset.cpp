#include "orderedidset.h"

OrderedIdSet::OrderedIdSet(const QStringList &ids) : m_members(ids.cbegin(), ids.cend())
{
    // Without repeats the list is the order as it is, shared rather than copied.
    if (m_members.size() == ids.size()) {
        m_order = ids;
        return;
    }
    m_members.clear();
    m_members.reserve(ids.size());
    m_order.reserve(ids.size());
    for (const QString &id : ids)
        insert(id);
}

bool OrderedIdSet::insert(const QString &id)
{
    // One look-up: the set grows only when the id was not in it.
    const qsizetype before = m_members.size();
    m_members.insert(id);
    if (m_members.size() == before)
        return false;
    m_order.append(id);
    return true;
}

bool OrderedIdSet::remove(const QString &id)
{
    if (!m_members.remove(id))
        return false;
    m_order.removeOne(id);
    return true;
}

void OrderedIdSet::clear()
{
    m_order.clear();
    m_members.clear();
}
