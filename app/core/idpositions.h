#pragma once
// The positions of the ids of a list, found through the list itself: a table
// of positions only, at most half of its slots used, where a
// QHash<QString, int> holds a copy of each id beside its position (at 100,000
// prompts 3.5 MB more). A look-up hashes the id and compares it with the ids
// at the positions it probes, so the table is made again whenever the list's
// ids move; of an id held twice, the last position is found. Ids appended
// to the list are placed one by one (add), the table growing as it fills.

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <vector>

class IdPositions {
public:
    // idAt(i): the id at position i of the list, for i < count.
    template <class IdAt>
    void build(qsizetype count, IdAt idAt)
    {
        make(count, count, idAt);
    }
    // The ids placed: fewer than the list's count when it holds an id more than once.
    qsizetype count() const { return m_count; }
    void clear()
    {
        m_slots = {};
        m_count = 0;
    }
    // The id at position at, appended to the list the table was made from (idAt reads the list as it is now).
    template <class IdAt>
    void add(QStringView id, int at, IdAt idAt)
    {
        if (size_t(m_count + 1) * 2 > m_slots.size()) {
            // Twice the room, so that ids appended one by one make the table again only now and then.
            make(qsizetype(at) + 1, (qsizetype(at) + 1) * 2, idAt);
            return;
        }
        place(id, at, idAt);
    }

    // Takes out the id at position at, which the list then removes: the positions after it move down by one.
    // idAt reads the list as it was before the removal.
    template <class IdAt>
    void removeAt(int at, IdAt idAt)
    {
        if (m_slots.empty())
            return;
        const size_t mask = m_slots.size() - 1;
        size_t hole = qHash(QStringView(idAt(at)), m_seed) & mask;
        while (m_slots[hole] != at) {
            if (m_slots[hole] == kEmpty)
                return;
            hole = (hole + 1) & mask;
        }
        // The slots after the hole that probed past it move back into it, so that every probe still meets its id
        // before an empty slot.
        for (size_t next = (hole + 1) & mask; m_slots[next] != kEmpty; next = (next + 1) & mask) {
            const size_t home = qHash(QStringView(idAt(m_slots[next])), m_seed) & mask;
            // Stays where it is when its first probe lies after the hole, up to it (going round the table).
            if (((next - home) & mask) < ((next - hole) & mask))
                continue;
            m_slots[hole] = m_slots[next];
            hole = next;
        }
        m_slots[hole] = kEmpty;
        --m_count;
        for (int &slot : m_slots)
            if (slot > at)
                --slot;
    }

    // The position of id (by idAt, the list the table was made from), -1 when it is not there.
    template <class IdAt>
    int find(QStringView id, IdAt idAt) const
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t s = qHash(id, m_seed) & mask;; s = (s + 1) & mask) {
            const int at = m_slots[s];
            if (at == kEmpty)
                return -1;
            if (QStringView(idAt(at)) == id)
                return at;
        }
    }

private:
    static constexpr int kEmpty = -1;

    // The table for count ids, with room for capacity before it grows.
    template <class IdAt>
    void make(qsizetype count, qsizetype capacity, IdAt idAt)
    {
        size_t slotCount = 16;
        while (slotCount < size_t(capacity) * 2)
            slotCount <<= 1;
        m_slots.assign(slotCount, kEmpty);
        m_seed = qGlobalQHashSeed();
        m_count = 0;
        for (qsizetype i = 0; i < count; ++i)
            place(idAt(i), int(i), idAt);
    }

    template <class IdAt>
    void place(QStringView id, int at, IdAt idAt)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t s = qHash(id, m_seed) & mask;; s = (s + 1) & mask) {
            int &slot = m_slots[s];
            if (slot == kEmpty || QStringView(idAt(slot)) == id) {
                m_count += slot == kEmpty ? 1 : 0;
                slot = at;
                return;
            }
        }
    }

    std::vector<int> m_slots;
    size_t m_seed = 0;
    // Slots in use.
    qsizetype m_count = 0;
};
