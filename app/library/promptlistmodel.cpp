#include "library/promptlistmodel.h"

#include "samples/samplecatalogue.h"

#include <algorithm>

namespace {
constexpr int kTrashDays = 30;
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000 * 1000;
} // namespace

int daysSinceDeleted(const model::PromptEntry &prompt, const DateTime &now)
{
    if (!prompt.whenDeleted)
        return 0;
    const std::int64_t elapsed = now.microsSinceEpoch() - prompt.whenDeleted->microsSinceEpoch();
    // Truncated towards zero, like a count of whole days.
    return int(elapsed / kMicrosPerDay);
}

int daysLeftInTrash(const model::PromptEntry &prompt, const DateTime &now)
{
    return std::clamp(kTrashDays - daysSinceDeleted(prompt, now), 0, kTrashDays);
}

int PromptListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PromptListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PromptRow &row = m_rows.at(index.row());
    const model::PromptEntry &p = row.prompt;
    const bool visibleTitle = !p.title.trimmed().isEmpty();
    switch (role) {
    case IdRole:
        return p.id;
    case TitleRole:
        return p.title;
    case BodyRole:
        return p.prompt;
    case DisplayTitleRole:
        return displayTitleOf(p);
    case HasVisibleTitleRole:
        return visibleTitle;
    case CategoryIdRole:
        return p.categoryId;
    case CategoryNameRole:
        return row.categoryName;
    case CategoryColorRole:
        return row.categoryColor;
    case CategoryIconRole:
        return row.categoryIcon;
    case CategoryMissingRole:
        return row.categoryMissing;
    case CollapsedRole:
        return row.collapsed;
    case InTrashRole:
        return p.whenDeleted.has_value();
    case DaysLeftRole:
        return daysLeftInTrash(p, DateTime::nowUtc());
    case CharacterCountRole:
        return int(p.prompt.size());
    case IsSampleRole:
        return isSampleId(p.originId);
    case SearchingRole:
        return row.searching;
    case HighlightedTitleRole: {
        const QString shown = displayTitleOf(p);
        return markedHtml(shown, row.searching ? highlightRanges(shown, m_query) : QList<TextRange>(), m_markColor);
    }
    case HighlightedBodyRole:
        return markedHtml(p.prompt, row.searching ? highlightRanges(p.prompt, m_query) : QList<TextRange>(),
                          m_markColor);
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> PromptListModel::roleNames() const
{
    return {{IdRole, "promptId"},
            {TitleRole, "title"},
            {BodyRole, "body"},
            {DisplayTitleRole, "displayTitle"},
            {HasVisibleTitleRole, "hasVisibleTitle"},
            {CategoryIdRole, "categoryId"},
            {CategoryNameRole, "categoryName"},
            {CategoryColorRole, "categoryColor"},
            {CategoryIconRole, "categoryIcon"},
            {CategoryMissingRole, "categoryMissing"},
            {CollapsedRole, "collapsed"},
            {InTrashRole, "inTrash"},
            {DaysLeftRole, "daysLeft"},
            {CharacterCountRole, "characterCount"},
            {IsSampleRole, "isSample"},
            {SearchingRole, "searching"},
            {HighlightedTitleRole, "highlightedTitle"},
            {HighlightedBodyRole, "highlightedBody"},
            {SelectedRole, "selected"}};
}

void PromptListModel::setMarkColor(const QString &color)
{
    if (color == m_markColor)
        return;
    m_markColor = color;
    emit markColorChanged();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HighlightedTitleRole, HighlightedBodyRole});
}

QString displayTitleOf(const model::PromptEntry &prompt)
{
    return prompt.title.trimmed().isEmpty() ? prompt.prompt : prompt.title;
}

void PromptListModel::setRows(const QList<PromptRow> &rows, const QString &query)
{
    const bool marksChange = query != m_query;
    m_query = query;
    updateRows(m_rows, rows);
    if (marksChange && !m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HighlightedTitleRole, HighlightedBodyRole});
}

void PromptListModel::replaceRow(int row, const PromptRow &next)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row) == next)
        return;
    m_rows[row] = next;
    emit dataChanged(index(row), index(row));
}

int PromptListModel::indexOfId(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).prompt.id == id)
            return i;
    }
    return -1;
}

QString PromptListModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).prompt.id : QString();
}
