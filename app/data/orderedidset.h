#pragma once
// A set of ids that remembers the order they were added in, so that the
// stored list of collapsed prompts keeps a stable order across saves. It
// holds the list of ids and the positions of its ids (IdPositions), found
// through the list itself: at 100,000 ids a QSet beside the list took 3 MB,
// the positions take 1. Copies share both until one of them changes.

#include "core/idpositions.h"

#include <QSet>
#include <QStringList>

#include <memory>

class OrderedIdSet {
public:
    OrderedIdSet() = default;
    explicit OrderedIdSet(const QStringList &ids);

    bool contains(const QString &id) const { return positionOf(id) >= 0; }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }
    // True when the id was not there yet.
    bool insert(const QString &id);
    // True when the id was there.
    bool remove(const QString &id);
    void clear();
    // Room for n ids in all, so that many inserts in a row do not grow the set step by step.
    void reserve(qsizetype n) { m_order.reserve(n); }
    // Keeps only the ids the predicate holds for; true when any went.
    template <class Pred>
    bool removeIf(Pred pred)
    {
        if (m_order.removeIf(pred) == 0)
            return false;
        rebuild();
        return true;
    }

    // Takes the equal texts of the ids of items (read by id) in place of its
    // own, so that an id held by a list and by this set is held once. The
    // texts are equal, so the positions stay as they are.
    template <class Items, class Id>
    void shareTexts(const Items &items, Id id)
    {
        if (m_order.isEmpty())
            return;
        for (const auto &item : items) {
            const QString &text = id(item);
            const int at = positionOf(text);
            if (at >= 0 && m_order.at(at).constData() != text.constData())
                m_order[at] = text;
        }
    }

    const QStringList &toList() const { return m_order; }
    // The ids as a QSet (made on each call).
    QSet<QString> toSet() const { return QSet<QString>(m_order.cbegin(), m_order.cend()); }

    // The same ids, in whatever order.
    bool operator==(const OrderedIdSet &other) const;
    bool operator!=(const OrderedIdSet &other) const { return !(*this == other); }

private:
    // Reads the ids of the set's list by position.
    struct IdAt {
        const QStringList *order;
        const QString &operator()(int i) const { return order->at(i); }
    };
    IdAt idAt() const { return {&m_order}; }
    int positionOf(QStringView id) const { return m_positions ? m_positions->find(id, idAt()) : -1; }
    // The positions for a change: this set's own (a copy's are shared until then).
    IdPositions &ownPositions();
    void rebuild();

    QStringList m_order;
    std::shared_ptr<IdPositions> m_positions;
};
