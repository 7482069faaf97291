#pragma once
// What committed writes touched: the tables, and for some of them exactly
// which rows (by id). A table listed without row ids may have changed
// anywhere. Reporting more ids than really changed is harmless (a reader
// re-reads them); reporting fewer is not, so whatever is unsure is whole.

#include <QHash>
#include <QSet>
#include <QString>

struct TableChanges {
    // Row ids are kept per table up to this many; a table with more is whole.
    static constexpr qsizetype kMaxRowIds = 256;

    QSet<QString> tables;
    QHash<QString, QSet<QString>> rowIds;

    bool isEmpty() const { return tables.isEmpty(); }
    // The changed rows of a table; nothing when it may have changed anywhere (or is not listed).
    const QSet<QString> *rowIdsOf(const QString &table) const
    {
        const auto it = rowIds.constFind(table);
        return it == rowIds.cend() ? nullptr : &*it;
    }
    // Adds other's changes; a table whole on either side stays whole.
    void unite(const TableChanges &other);
};
