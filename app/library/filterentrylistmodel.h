#pragma once
// The entries of the prompts tab's filter menu: all prompts, each active
// category in category order, and the trash, each with its live (or
// trashed) prompt count. The entry's value is what choosing it means: 0 all
// prompts, n the n-th active category, -1 the trash.

#include "library/keyedrowsmodel.h"

struct FilterEntry {
    enum Kind { All, Category, Trash };
    int value = 0;
    Kind kind = All;
    QString categoryId;
    QString name;
    qint64 icon = 0;
    qint64 color = 0;
    int count = 0;
    QString key() const
    {
        return kind == Category ? categoryId : kind == All ? QStringLiteral("all") : QStringLiteral("trash");
    }
    friend bool operator==(const FilterEntry &, const FilterEntry &) = default;
};

class FilterEntryListModel : public KeyedRowsModel {
    Q_OBJECT
public:
    enum Role { ValueRole = Qt::UserRole + 1, KindRole, NameRole, IconRole, ColorRole, CountRole };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<FilterEntry> &rows) { updateRows(m_rows, rows); }
    const QList<FilterEntry> &rows() const { return m_rows; }
    // The entry of that value as the menu's title shows it; the first entry when
    // none has it.
    QVariantMap entryOf(int value) const;

protected:
    int rowCountProperty() const override { return int(m_rows.size()); }

private:
    QList<FilterEntry> m_rows;
};
