#include "orderedidset.h"

OrderedIdSet::OrderedIdSet(const QStringList &ids)
{
    for (const QString &id : ids)
        insert(id);
}

bool OrderedIdSet::insert(const QString &id)
{
    if (m_members.contains(id))
        return false;
    m_members.insert(id);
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
