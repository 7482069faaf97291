#pragma once
// A set of ids that remembers the order they were added in, so that the
// stored list of collapsed prompts keeps a stable order across saves.

#include <QSet>
#include <QStringList>

class OrderedIdSet {
public:
    OrderedIdSet() = default;
    explicit OrderedIdSet(const QStringList &ids);

    bool contains(const QString &id) const { return m_members.contains(id); }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }
    // True when the id was not there yet.
    bool insert(const QString &id);
    // True when the id was there.
    bool remove(const QString &id);
    void clear();
    // Room for n ids in all, so that many inserts in a row do not grow the set step by step.
    void reserve(qsizetype n)
    {
        m_order.reserve(n);
        m_members.reserve(n);
    }
    // Keeps only the ids the predicate holds for; true when any went.
    template <class Pred>
    bool removeIf(Pred pred)
    {
        QStringList gone;
        m_order.removeIf([&](const QString &id) {
            if (!pred(id))
                return false;
            gone.append(id);
            return true;
        });
        if (gone.isEmpty())
            return false;
        // Most of the ids gone (every card opened): the set is made again from the rest, quicker than
        // taking each out of it.
        if (gone.size() > m_order.size())
            m_members = QSet<QString>(m_order.cbegin(), m_order.cend());
        else
            for (const QString &id : std::as_const(gone))
                m_members.remove(id);
        return true;
    }

    // Takes the equal texts of the ids of items (read by id) in place of its
    // own, so that an id held by a list and by this set is held once. An id
    // is swapped for an equal text where it is stored: its hash and place
    // stay, so the set needs no building again (at 100,000 ids that took
    // longer than every other step of a delivery).
    template <class Items, class Id>
    void shareTexts(const Items &items, Id id)
    {
        if (m_members.isEmpty())
            return;
        m_members.detach();
        bool shared = false;
        for (const auto &item : items) {
            const QString &text = id(item);
            const auto at = m_members.constFind(text);
            if (at == m_members.constEnd() || at->constData() == text.constData())
                continue;
            const_cast<QString &>(*at) = text;
            shared = true;
        }
        if (!shared)
            return;
        for (QString &text : m_order)
            if (const auto at = m_members.constFind(text); at->constData() != text.constData())
                text = *at;
    }

    const QStringList &toList() const { return m_order; }
    const QSet<QString> &toSet() const { return m_members; }

private:
    QStringList m_order;
    QSet<QString> m_members;
};
