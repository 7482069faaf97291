/*
 * Merges two change sets, treating a missing row id entry as "the whole table".
 */
#include "tablechanges.h"

void TableChanges::unite(const TableChanges &other)
{
    for (const QString &table : other.tables) {
        const auto theirs = other.rowIds.constFind(table);
        if (theirs == other.rowIds.cend()) {
            rowIds.remove(table);
        } else if (!tables.contains(table)) {
            // Only for a table not listed yet; one already listed without ids must stay whole.
            rowIds.insert(table, *theirs);
        } else if (const auto mine = rowIds.find(table); mine != rowIds.end()) {
            mine->unite(*theirs);
            // For example, 200 ids united with 100 different ones give 300, above 256, so the
            // table becomes whole.
            if (mine->size() > kMaxRowIds)
                rowIds.erase(mine);
        }
        tables.insert(table);
    }
}
