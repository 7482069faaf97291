#pragma once
// The category tiles of the home screen's categories tab: one row per
// active category with its live and trashed prompt counts and whether it is
// selected.

#include "library/keyedrowsmodel.h"
#include "data/records.h"

struct CategoryRow {
    model::PromptCategory category;
    int activeCount = 0;
    int trashCount = 0;
    bool selected = false;
    QString key() const { return category.id; }
    friend bool operator==(const CategoryRow &, const CategoryRow &) = default;
};

class CategoryListModel : public KeyedRowsModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorRole, IconRole, ActiveCountRole, TrashCountRole, IsSampleRole, SelectedRole };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<CategoryRow> &rows) { updateRows(m_rows, rows); }
    const QList<CategoryRow> &rows() const { return m_rows; }
    Q_INVOKABLE int indexOfId(const QString &id) const;

protected:
    int rowCountProperty() const override { return int(m_rows.size()); }

private:
    QList<CategoryRow> m_rows;
};
