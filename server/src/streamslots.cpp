/*
 * Counts streams under one mutex and hands each out as a shared_ptr whose deleter gives the count
 * back.
 */
#include "streamslots.h"

std::shared_ptr<void> StreamSlots::take(const std::string &userId)
{
    {
        std::lock_guard lock(m_mutex);
        int &mine = m_byUser[userId];
        if (mine >= m_perUser || m_open >= m_total) {
            if (mine == 0)
                m_byUser.erase(userId);
            return nullptr;
        }
        ++mine;
        ++m_open;
    }
    // The deleter keeps a raw pointer, so this object must outlive every slot.
    return std::shared_ptr<void>(this, [this, userId](void *) { give(userId); });
}

void StreamSlots::give(const std::string &userId)
{
    std::lock_guard lock(m_mutex);
    --m_open;
    const auto it = m_byUser.find(userId);
    if (it != m_byUser.end() && --it->second <= 0)
        m_byUser.erase(it);
}
