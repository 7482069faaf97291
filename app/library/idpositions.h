#pragma once
// The positions of the ids of a list, found through the list itself: a table
// of positions only, at most half of its slots used, where a
// QHash<QString, int> holds a copy of each id beside its position (at 100,000
// prompts 3.5 MB more). A look-up hashes the id and compares it with the ids
// at the positions it probes, so the table is made again whenever the list's
// ids change; of an id held twice, the last position is found.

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
        size_t slotCount = 16;
        while (slotCount < size_t(count) * 2)
            slotCount <<= 1;
        m_slots.assign(slotCount, kEmpty);
        m_seed = qGlobalQHashSeed();
        for (qsizetype i = 0; i < count; ++i)
            place(idAt(i), int(i), idAt);
    }
    void clear() { m_slots = {}; }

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

    template <class IdAt>
    void place(QStringView id, int at, IdAt idAt)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t s = qHash(id, m_seed) & mask;; s = (s + 1) & mask) {
            int &slot = m_slots[s];
            if (slot == kEmpty || QStringView(idAt(slot)) == id) {
                slot = at;
                return;
            }
        }
    }

    std::vector<int> m_slots;
    size_t m_seed = 0;
};
