/*
 * Serves the filter menu's entries to a view by role, and hands out a single entry as a map for
 * use outside the list, with the kind as the same word in both.
 */
#include "library/filterentrylistmodel.h"

namespace {

// All has no return of its own: it breaks out of the switch and shares the last line, which also
// answers for a number outside the enum.
QString kindName(FilterEntry::Kind kind)
{
    switch (kind) {
    case FilterEntry::Category:
        return QStringLiteral("category");
    case FilterEntry::Trash:
        return QStringLiteral("trash");
    case FilterEntry::All:
        break;
    }
    return QStringLiteral("all");
}

} // namespace

int FilterEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FilterEntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FilterEntry &row = m_rows.at(index.row());
    switch (role) {
    case ValueRole:
        return row.value;
    case KindRole:
        return kindName(row.kind);
    case NameRole:
        return row.name;
    case IconRole:
        return row.icon;
    case ColorRole:
        return row.color;
    case CountRole:
        return row.count;
    default:
        return {};
    }
}

QHash<int, QByteArray> FilterEntryListModel::roleNames() const
{
    // The names iconCode and rgb carry the same fields that entryOf puts under the keys icon and
    // color, so a delegate and a reader of the map need different names.
    return {{ValueRole, "value"},   {KindRole, "kind"}, {NameRole, "name"},
            {IconRole, "iconCode"}, {ColorRole, "rgb"}, {CountRole, "count"}};
}

QVariantMap FilterEntryListModel::entryOf(int value) const
{
    // An empty list has to leave here, because the fallback below takes the first row.
    if (m_rows.isEmpty())
        return {};
    // With entries of values 0, 1, 2 and -1, asking for 2 gives the third entry, while asking for
    // 3 finds none and gives the first, the one of value 0.
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [value](const FilterEntry &e) { return e.value == value; });
    const FilterEntry &e = it != m_rows.end() ? *it : m_rows.first();
    return {{QStringLiteral("value"), e.value}, {QStringLiteral("kind"), kindName(e.kind)},
            {QStringLiteral("name"), e.name},   {QStringLiteral("icon"), e.icon},
            {QStringLiteral("color"), e.color}, {QStringLiteral("count"), e.count}};
}
