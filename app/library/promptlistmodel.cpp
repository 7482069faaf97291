/*
 * Maps row numbers to prompt data and turns changes of the shown list into row signals. Rows
 * change by three routes: setRows takes complete row data, setShown passes a new list of entries
 * to updateRows, and setShownInOrder walks the old and the new list side by side. Row lookups go
 * through size and entryAt, which during that walk present a list that is part new and part old,
 * so a view that reads in the middle of it finds rows that match the signals sent so far. The
 * query is stored before the rows change, so that rows read during a change are marked for the new
 * search.
 */
#include "library/promptlistmodel.h"

#include "samples/samplecatalogue.h"

#include <algorithm>

namespace {
constexpr int kTrashDays = 30;
// The LL keeps the product in 64 bits: 86,400,000,000 does not fit a 32-bit int.
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000 * 1000;
} // namespace

int daysSinceDeleted(const model::PromptEntry &prompt, const DateTime &now)
{
    if (!prompt.whenDeleted)
        return 0;
    // Deleted 36 hours ago: 129,600,000,000 / 86,400,000,000 gives 1 day.
    const std::int64_t elapsed = now.microsSinceEpoch() - prompt.whenDeleted->microsSinceEpoch();
    // Truncated towards zero, like a count of whole days.
    return int(elapsed / kMicrosPerDay);
}

int daysLeftInTrash(const model::PromptEntry &prompt, const DateTime &now)
{
    // After 12 days 18 are left; after 45 days 30 - 45 = -15 becomes 0. A deletion time two days
    // ahead of now gives 32, cut to 30.
    return std::clamp(kTrashDays - daysSinceDeleted(prompt, now), 0, kTrashDays);
}

int PromptListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : size(); }

PromptRow PromptListModel::rowAt(int row) const
{
    if (row < 0 || row >= size())
        return {};
    // The entry's index points into the source or the given rows and need not equal the row: when
    // a search hides the first two prompts, row 0 has index 2.
    const int at = entryAt(row).index;
    if (m_source)
        return m_source->promptRow(at);
    return at >= 0 && at < m_given.size() ? m_given.at(at) : PromptRow();
}

QVariant PromptListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    // The whole row is made anew for each role asked for, so a source's promptRow runs many times
    // per card and should stay cheap.
    const PromptRow row = rowAt(index.row());
    const model::PromptEntry &p = row.prompt;
    const bool visibleTitle = !p.title.trimmed().isEmpty();
    switch (role) {
    case IdRole:
        return p.id;
    case TitleRole:
        return p.title;
    case BodyRole:
        return p.prompt.toString();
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
        // Measured against the clock at the time of the call; a view shows a new day only once it
        // asks again.
        return daysLeftInTrash(p, DateTime::nowUtc());
    case CharacterCountRole:
        return int(p.prompt.size());
    case IsSampleRole:
        return isSampleId(p.originId);
    case SearchingRole:
        return row.searching;
    case HighlightedTitleRole: {
        // Empty without a mark, so that the card draws the title as plain text rather than lay out rich text
        // for it (a search that matches bodies marks no title).
        if (!row.searching)
            return QString();
        // The marks are positions in the text shown, so they are sought in the display title; for
        // a blank title that is the body.
        const QString shown = displayTitleOf(p);
        const QList<TextRange> marks = highlightRanges(shown, m_query);
        return marks.isEmpty() ? QString() : markedHtml(shown, marks, m_markColor);
    }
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
            {SelectedRole, "selected"}};
}

void PromptListModel::setMarkColor(const QString &color)
{
    if (color == m_markColor)
        return;
    m_markColor = color;
    emit markColorChanged();
    // The colour is part of the marked text itself, so rows already drawn must be read again.
    marksChanged();
}

void PromptListModel::marksChanged()
{
    // Naming the two roles spares views from reading the others again. An empty list has no first
    // or last index to report.
    if (size() > 0)
        emit dataChanged(index(0), index(size() - 1), {SearchingRole, HighlightedTitleRole});
}

QString displayTitleOf(const model::PromptEntry &prompt)
{
    // Trimming serves only the test; a title with spaces around it is returned as it is.
    return prompt.title.trimmed().isEmpty() ? prompt.prompt.toString() : prompt.title;
}

void PromptListModel::setRows(const QList<PromptRow> &rows)
{
    // The rows of the update point into the given rows after the current ones, so that each row keeps its
    // data while the update runs; a row whose data is the same keeps its version.
    const qsizetype before = m_given.size();
    QHash<QString, qsizetype> was;
    was.reserve(m_shown.size());
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        was.insert(m_shown.at(i).id, i);
    QList<ShownPrompt> next;
    next.reserve(rows.size());
    for (qsizetype j = 0; j < rows.size(); ++j) {
        const PromptRow &row = rows.at(j);
        const qsizetype i = was.value(row.key(), -1);
        // Compares the full data, not just the id, as an edited prompt keeps its id; an edited or
        // new row takes the next version number.
        const bool same = i >= 0 && m_given.at(m_shown.at(i).index) == row;
        next.append({int(before + j), same ? m_shown.at(i).version : ++m_givenVersion, row.key()});
    }
    // With 3 rows held and 2 given, the new entries point at 3 and 4, so old and new entries can
    // both be read while updateRows runs.
    m_given.append(rows);
    updateRows(m_shown, next);
    m_given = rows;
    // The old rows in front are gone, so the indexes 3 and 4 of that example become 0 and 1.
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        m_shown[i].index = int(i);
}

void PromptListModel::setShown(const QList<ShownPrompt> &rows, const QString &query)
{
    const bool marksChange = query != m_query;
    m_query = query;
    updateRows(m_shown, rows);
    // Rows that stayed in place still show the marks of the old query.
    if (marksChange)
        marksChanged();
}

// Both lists must rise in place, and a shown index must still mean the same prompt. With places
// equal to indexes, shown 1, 2 and next 0, 2, 3: 0 is inserted at row 0, 1 is removed from row 1,
// 2 is kept, and 3 is inserted at row 2.
void PromptListModel::setShownInOrder(const QList<int> &next, const std::vector<int> &places,
                                      const QList<model::PromptEntry> &prompts, quint32 version, const QString &query)
{
    const bool marksChange = query != m_query;
    m_query = query;
    const int before = size();
    QList<ShownPrompt> made;
    made.reserve(next.size());
    // From here to the reset below, size and entryAt read the mixed list, so this must come before
    // the first row signal.
    m_made = &made;
    m_reached = 0;
    const auto placeOf = [&](int index) { return places.at(index); };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < m_shown.size() || j < next.size()) {
        if (i < m_shown.size() && j < next.size() && m_shown.at(i).index == next.at(j)) {
            // The entry left behind is moved from, but no longer read: m_reached passes it in the
            // next step.
            made.append(std::move(m_shown[i]));
            m_reached = ++i;
            ++j;
            continue;
        }
        // A shown row whose place comes before the next wanted one cannot be wanted any more, nor
        // can one left when next is used up.
        const auto shownFirst = [&](qsizetype at) {
            return j == next.size() || placeOf(m_shown.at(at).index) < placeOf(next.at(j));
        };
        if (i < m_shown.size() && shownFirst(i)) {
            // Neighbouring rows are gathered into one run, so that they leave with a single
            // signal.
            qsizetype end = i + 1;
            while (end < m_shown.size() && shownFirst(end))
                ++end;
            const int from = int(made.size());
            beginRemoveRows(QModelIndex(), from, from + int(end - i) - 1);
            // This is the removal itself: size drops by the run's length here, between begin and
            // end as Qt's models require.
            m_reached = i = end;
            endRemoveRows();
            continue;
        }
        // The run of new rows ends where the next row still shown has its place.
        qsizetype end = j + 1;
        while (end < next.size() && (i == m_shown.size() || placeOf(next.at(end)) < placeOf(m_shown.at(i).index)))
            ++end;
        const int from = int(made.size());
        beginInsertRows(QModelIndex(), from, from + int(end - j) - 1);
        // Each append makes size grow by one, again between begin and end.
        for (; j < end; ++j)
            made.append({next.at(j), version, prompts.at(next.at(j)).id});
        endInsertRows();
    }
    // The mixed view ends and m_shown takes over before countChanged goes out, so its handlers
    // read the final list.
    m_made = nullptr;
    m_reached = 0;
    m_shown = std::move(made);
    if (size() != before)
        emit countChanged();
    if (marksChange)
        marksChanged();
}

void PromptListModel::rowChanged(int row)
{
    if (row >= 0 && row < size())
        emit dataChanged(index(row), index(row));
}

void PromptListModel::allRowsChanged()
{
    // Without a list of roles the signal covers them all.
    if (size() > 0)
        emit dataChanged(index(0), index(size() - 1));
}

QStringList PromptListModel::ids() const
{
    QStringList ids;
    ids.reserve(m_shown.size());
    for (const ShownPrompt &row : m_shown)
        ids.append(row.id);
    return ids;
}

int PromptListModel::indexOfId(const QString &id) const
{
    // Searches from the top, so the cost grows with the number of rows.
    for (int i = 0; i < size(); ++i) {
        if (entryAt(i).id == id)
            return i;
    }
    return -1;
}

QString PromptListModel::idAt(int row) const { return row >= 0 && row < size() ? entryAt(row).id : QString(); }
