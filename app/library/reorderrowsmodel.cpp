/*
 * Turns the groups of a reorder draft into one flat list, a head row for each group with its
 * prompts' rows below it while it is expanded, and serves the list to a view by role. setGroups
 * builds the whole new list on each call and hands it with m_rows to updateRows. Everything else
 * reads m_rows, so a row number from rowOfGroup or rowOfPrompt holds only until the next
 * setGroups.
 */
#include "library/reorderrowsmodel.h"

#include "data/categorylooks.h"
#include "library/promptlistmodel.h"

QString ReorderRow::key() const
{
    // The prefix keeps the two kinds of id apart: a category and a prompt that share the id 7 give
    // g:7 and p:7. The place is left out, so a moved row keeps its key.
    return promptId.isEmpty() ? QStringLiteral("g:") + categoryId : QStringLiteral("p:") + promptId;
}

int ReorderRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ReorderRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ReorderRow &row = m_rows.at(index.row());
    switch (role) {
    case CategoryIdRole:
        return row.categoryId;
    case PromptIdRole:
        return row.promptId;
    case IsGroupRole:
        return row.promptId.isEmpty();
    case NameRole:
        return row.name;
    case DisplayTitleRole:
        return row.displayTitle;
    case ColorRole:
        return row.color;
    case IconRole:
        return row.icon;
    case GroupIndexRole:
        return row.groupIndex;
    case PromptIndexRole:
        return row.promptIndex;
    case PromptCountRole:
        return row.promptCount;
    case ExpandedRole:
        return row.expanded;
    case LastInGroupRole:
        return row.lastInGroup;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReorderRowsModel::roleNames() const
{
    return {{CategoryIdRole, "categoryId"},
            {PromptIdRole, "promptId"},
            {IsGroupRole, "isGroup"},
            {NameRole, "name"},
            {DisplayTitleRole, "displayTitle"},
            {ColorRole, "color"},
            {IconRole, "icon"},
            {GroupIndexRole, "groupIndex"},
            {PromptIndexRole, "promptIndex"},
            {PromptCountRole, "promptCount"},
            {ExpandedRole, "expanded"},
            {LastInGroupRole, "lastInGroup"}};
}

void ReorderRowsModel::setGroups(const QList<ReorderGroup> &groups, const QSet<QString> &collapsed)
{
    QList<ReorderRow> rows;
    qsizetype size = groups.size();
    // Collapsed groups are counted too, so this is an upper bound.
    for (const ReorderGroup &g : groups)
        size += g.prompts.size();
    rows.reserve(size);
    for (int gi = 0; gi < groups.size(); ++gi) {
        const ReorderGroup &g = groups.at(gi);
        const model::PromptCategory &c = g.category;
        ReorderRow head;
        head.categoryId = c.id;
        head.name = c.name;
        head.color = int(categoryRgb(c.color));
        head.icon = int(categoryIconInRange(c.icon));
        head.groupIndex = gi;
        head.promptCount = int(g.prompts.size());
        head.expanded = !collapsed.contains(c.id);
        // A collapsed or empty group has only its head, which is then the group's last row. Groups
        // of 2 and 3 prompts with the second collapsed give 4 rows, with lastInGroup on rows 2 and
        // 3.
        const bool showsPrompts = head.expanded && head.promptCount > 0;
        head.lastInGroup = !showsPrompts;
        rows.append(head);
        if (!showsPrompts)
            continue;
        for (int pi = 0; pi < g.prompts.size(); ++pi) {
            // Starting from the head gives each prompt row the group's look, place and prompt
            // count.
            ReorderRow row = head;
            row.promptId = g.prompts.at(pi).id;
            row.displayTitle = displayTitleOf(g.prompts.at(pi));
            row.promptIndex = pi;
            row.lastInGroup = pi == g.prompts.size() - 1;
            rows.append(std::move(row));
        }
    }
    updateRows(m_rows, rows);
    if (m_groupCount != groups.size()) {
        m_groupCount = int(groups.size());
        emit groupCountChanged();
    }
}

int ReorderRowsModel::rowOfGroup(const QString &categoryId) const
{
    // Prompt rows carry the same categoryId, so the head is told by its empty promptId.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).promptId.isEmpty() && m_rows.at(i).categoryId == categoryId)
            return i;
    return -1;
}

int ReorderRowsModel::rowOfPrompt(const QString &promptId) const
{
    // Head rows have an empty promptId, so an empty id would otherwise find the first group.
    if (promptId.isEmpty())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).promptId == promptId)
            return i;
    return -1;
}

int ReorderRowsModel::groupAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).groupIndex : -1;
}
