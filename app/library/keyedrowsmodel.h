#pragma once
// A list model whose rows carry a key (an item id) and which follows a new
// list only by row changes: removals, moves, insertions and data changes,
// never a reset, so that a view keeps its delegates, its scroll position and
// its item animations. Rows need key() and ==.

#include <QAbstractListModel>
#include <QList>
#include <QSet>

class KeyedRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCountProperty NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    // Row changes of the last update, for tests and benchmarks.
    struct UpdateStats {
        int removedRanges = 0;
        int insertedRanges = 0;
        int moves = 0;
        int changedRows = 0;
    };
    const UpdateStats &lastUpdate() const { return m_lastUpdate; }

signals:
    void countChanged();

protected:
    virtual int rowCountProperty() const = 0;

    template <class Row>
    void updateRows(QList<Row> &current, const QList<Row> &next);

private:
    // The update when next keeps the order of the rows it shares with current and either only drops or
    // only adds rows; false (nothing changed) otherwise.
    template <class Row>
    bool updateBySubsequence(QList<Row> &current, const QList<Row> &next);
    // Inserts next's rows [from, end) at the same places of current.
    template <class Row>
    void insertRun(QList<Row> &current, const QList<Row> &next, int from, int end);

private:
    UpdateStats m_lastUpdate;
};

template <class Row>
void KeyedRowsModel::insertRun(QList<Row> &current, const QList<Row> &next, int from, int end)
{
    beginInsertRows(QModelIndex(), from, end - 1);
    if (current.isEmpty() && from == 0 && end == next.size()) {
        // The whole list into an empty one (a view shown anew): its rows are shared, not copied one by one.
        current = next;
    } else {
        current.insert(from, end - from, Row());
        for (int k = from; k < end; ++k)
            current[k] = next.at(k);
    }
    endInsertRows();
    ++m_lastUpdate.insertedRanges;
}

template <class Row>
bool KeyedRowsModel::updateBySubsequence(QList<Row> &current, const QList<Row> &next)
{
    const auto changedAfter = [&] {
        int changedFrom = -1;
        for (int i = 0; i <= int(current.size()); ++i) {
            const bool changed = i < current.size() && !(current.at(i) == next.at(i));
            if (changed) {
                current[i] = next.at(i);
                ++m_lastUpdate.changedRows;
                if (changedFrom < 0)
                    changedFrom = i;
                continue;
            }
            if (changedFrom >= 0)
                emit dataChanged(index(changedFrom), index(i - 1));
            changedFrom = -1;
        }
    };
    // Fewer rows, the rest in the same order (a search narrowed): only removals.
    if (next.size() <= current.size()) {
        QList<bool> kept(current.size(), false);
        qsizetype j = 0;
        for (qsizetype i = 0; i < current.size() && j < next.size(); ++i) {
            if (current.at(i).key() == next.at(j).key()) {
                kept[i] = true;
                ++j;
            }
        }
        if (j != next.size())
            return false;
        for (int last = int(current.size()) - 1; last >= 0; --last) {
            if (kept.at(last))
                continue;
            int first = last;
            while (first > 0 && !kept.at(first - 1))
                --first;
            beginRemoveRows(QModelIndex(), first, last);
            current.remove(first, last - first + 1);
            endRemoveRows();
            ++m_lastUpdate.removedRanges;
            last = first;
        }
        changedAfter();
        return true;
    }
    // More rows, the present ones in the same order (a search widened): only insertions.
    QList<bool> present(next.size(), false);
    qsizetype i = 0;
    for (qsizetype j = 0; j < next.size() && i < current.size(); ++j) {
        if (next.at(j).key() == current.at(i).key()) {
            present[j] = true;
            ++i;
        }
    }
    if (i != current.size())
        return false;
    for (int j = 0; j < next.size(); ++j) {
        if (present.at(j))
            continue;
        int end = j + 1;
        while (end < next.size() && !present.at(end))
            ++end;
        insertRun(current, next, j, end);
        j = end - 1;
    }
    // The rows that were there take their data in their new places.
    changedAfter();
    return true;
}

template <class Row>
void KeyedRowsModel::updateRows(QList<Row> &current, const QList<Row> &next)
{
    m_lastUpdate = {};
    const int before = int(current.size());
    // A list that only lost or only gained rows (a search typed on or erased) is followed without an
    // index of keys.
    if (updateBySubsequence(current, next)) {
        // The rows are next's now: held once, in next's list (a change detaches them again).
        current = next;
        if (current.size() != before)
            emit countChanged();
        return;
    }
    QSet<QString> nextKeys;
    nextKeys.reserve(next.size());
    for (const Row &row : next)
        nextKeys.insert(row.key());

    // Removals from the end, one range per run of consecutive rows.
    for (int last = int(current.size()) - 1; last >= 0; --last) {
        if (nextKeys.contains(current.at(last).key()))
            continue;
        int first = last;
        while (first > 0 && !nextKeys.contains(current.at(first - 1).key()))
            --first;
        beginRemoveRows(QModelIndex(), first, last);
        current.remove(first, last - first + 1);
        endRemoveRows();
        ++m_lastUpdate.removedRanges;
        last = first;
    }

    QSet<QString> currentKeys;
    currentKeys.reserve(current.size());
    for (const Row &row : current)
        currentKeys.insert(row.key());

    // Every row left is in next: walk next, moving known rows up into place
    // and inserting runs of new ones. Changed rows in a row are announced as
    // one range, before the next move or insertion.
    int changedFrom = -1;
    int changedTo = -1;
    const auto flushChanged = [&] {
        if (changedFrom < 0)
            return;
        emit dataChanged(index(changedFrom), index(changedTo));
        changedFrom = changedTo = -1;
    };
    const auto takeChanged = [&](int i, const Row &wanted) {
        if (current.at(i) == wanted)
            return;
        current[i] = wanted;
        ++m_lastUpdate.changedRows;
        if (changedFrom >= 0 && changedTo == i - 1) {
            changedTo = i;
            return;
        }
        flushChanged();
        changedFrom = changedTo = i;
    };
    for (int i = 0; i < next.size(); ++i) {
        const Row &wanted = next.at(i);
        if (i < current.size() && current.at(i).key() == wanted.key()) {
            takeChanged(i, wanted);
            continue;
        }
        flushChanged();
        if (currentKeys.contains(wanted.key())) {
            int from = i + 1;
            while (current.at(from).key() != wanted.key())
                ++from;
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
            current.move(from, i);
            endMoveRows();
            ++m_lastUpdate.moves;
            takeChanged(i, wanted);
            continue;
        }
        int end = i + 1;
        while (end < next.size() && !currentKeys.contains(next.at(end).key()))
            ++end;
        insertRun(current, next, i, end);
        i = end - 1;
    }
    flushChanged();
    current = next;
    if (current.size() != before)
        emit countChanged();
}
