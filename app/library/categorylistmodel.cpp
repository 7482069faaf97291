/*
 * Serves the category rows to a view by role, reading each from the list that setRows last put in
 * place, and finds a row's position by its category id.
 */
#include "library/categorylistmodel.h"

#include "data/categorylooks.h"
#include "samples/samplecatalogue.h"

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and a row has no children. Only the invalid root
    // parent gets the row count.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CategoryRow &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.category.id;
    case NameRole:
        return row.category.name;
    case ColorRole:
        return categoryRgb(row.category.color);
    case IconRole:
        // The stored number passes through categoryIconInRange first, and the cast lets the
        // delegate read the result as a plain int.
        return int(categoryIconInRange(row.category.icon));
    case ActiveCountRole:
        return row.activeCount;
    case TrashCountRole:
        return row.trashCount;
    case IsSampleRole:
        return isSampleId(row.category.originId);
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {{IdRole, "categoryId"}, {NameRole, "name"},           {ColorRole, "color"},       {IconRole, "icon"},
            {ActiveCountRole, "activeCount"}, {TrashCountRole, "trashCount"}, {IsSampleRole, "isSample"},
            {SelectedRole, "selected"}};
}

// Scans from the front, so the first match wins. HomeBars::revealNewCategory relies on -1 to tell
// that the category is not listed.
int CategoryListModel::indexOfId(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).category.id == id)
            return i;
    }
    return -1;
}
