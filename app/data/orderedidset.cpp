/*
 * Keeps the id list and its position table in step. The table reads ids back through the list, so
 * the order of the two updates matters, and a table shared with a copy is cloned or replaced,
 * never edited.
 */
#include "orderedidset.h"

OrderedIdSet::OrderedIdSet(const QStringList &ids) : m_order(ids)
{
    // The table counts distinct ids: for a, b, a it holds 2 against a list of 3, so the set is
    // refilled as a, b.
    rebuild();
    // Without repeats the list is the order as it is, shared rather than copied.
    if (!m_positions || m_positions->count() == m_order.size())
        return;
    // Else each id where it first comes.
    m_order.clear();
    m_positions.reset();
    m_order.reserve(ids.size());
    for (const QString &id : ids)
        insert(id);
}

IdPositions &OrderedIdSet::ownPositions()
{
    if (!m_positions)
        m_positions = std::make_shared<IdPositions>();
    else if (m_positions.use_count() > 1)
        m_positions = std::make_shared<IdPositions>(*m_positions);
    return *m_positions;
}

void OrderedIdSet::rebuild()
{
    if (m_order.isEmpty()) {
        m_positions.reset();
        return;
    }
    // A new table rather than the shared one changed.
    auto positions = std::make_shared<IdPositions>();
    positions->build(m_order.size(), idAt());
    m_positions = std::move(positions);
}

bool OrderedIdSet::insert(const QString &id)
{
    if (contains(id))
        return false;
    m_order.append(id);
    // The id is appended first because the table reads it through the list.
    ownPositions().add(id, int(m_order.size() - 1), idAt());
    return true;
}

bool OrderedIdSet::remove(const QString &id)
{
    const int at = positionOf(id);
    if (at < 0)
        return false;
    // The reverse order here: the list must still hold the id while its position is taken out.
    ownPositions().removeAt(at, idAt());
    m_order.removeAt(at);
    return true;
}

void OrderedIdSet::clear()
{
    m_order.clear();
    m_positions.reset();
}

bool OrderedIdSet::operator==(const OrderedIdSet &other) const
{
    if (size() != other.size())
        return false;
    if (m_order.constData() == other.m_order.constData())
        return true;
    // Sizes match and neither side has repeats, so checking one direction is enough.
    for (const QString &id : m_order)
        if (!other.contains(id))
            return false;
    return true;
}
