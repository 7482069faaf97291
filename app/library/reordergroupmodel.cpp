/*
 * Offers the category groups of a reorder draft to QML as a flat list, one row per group. A
 * group's prompts are not rows of their own: they travel inside the row as a list value, so a
 * delegate can draw them with a nested view.
 */
#include "library/reordergroupmodel.h"

#include "data/categorylooks.h"
#include "library/promptlistmodel.h"

#include <QVariantList>
#include <QVariantMap>

int ReorderGroupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReorderGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ReorderGroupRow &row = m_rows.at(index.row());
    const model::PromptCategory &c = row.group.category;
    switch (role) {
    case IdRole:
        return c.id;
    case NameRole:
        return c.name;
    case ColorRole:
        return categoryRgb(c.color);
    case IconRole:
        return int(categoryIconInRange(c.icon));
    case PromptCountRole:
        return int(row.group.prompts.size());
    case ExpandedRole:
        return row.expanded;
    // Each read builds a new list, a snapshot that does not follow later changes. A blank title is
    // replaced by the body, as on the prompt cards.
    case PromptsRole: {
        QVariantList prompts;
        prompts.reserve(row.group.prompts.size());
        for (const model::PromptEntry &p : row.group.prompts)
            prompts.append(QVariantMap{{QStringLiteral("promptId"), p.id},
                                       {QStringLiteral("displayTitle"), displayTitleOf(p)}});
        return prompts;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ReorderGroupModel::roleNames() const
{
    // Delegates bind to these names, so a rename here must be made in the QML too.
    return {{IdRole, "categoryId"},          {NameRole, "name"},         {ColorRole, "color"}, {IconRole, "icon"},
            {PromptCountRole, "promptCount"}, {ExpandedRole, "expanded"}, {PromptsRole, "prompts"}};
}
