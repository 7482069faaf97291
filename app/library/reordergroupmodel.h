#pragma once
// The groups of reorder mode as a list model: one row per category group
// with the category's look, whether the group is expanded, and its prompts
// as plain maps (id, shown title, category colour) that the group's inner
// list draws. Follows the draft by row moves, so that a dragged group keeps
// its view.

#include "library/keyedrowsmodel.h"
#include "library/reorderdraft.h"

struct ReorderGroupRow {
    ReorderGroup group;
    bool expanded = true;
    QString key() const { return group.category.id; }
    friend bool operator==(const ReorderGroupRow &, const ReorderGroupRow &) = default;
};

class ReorderGroupModel : public KeyedRowsModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorRole, IconRole, PromptCountRole, ExpandedRole, PromptsRole };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<ReorderGroupRow> &rows) { updateRows(m_rows, rows); }
    const QList<ReorderGroupRow> &rows() const { return m_rows; }

protected:
    int rowCountProperty() const override { return int(m_rows.size()); }

private:
    QList<ReorderGroupRow> m_rows;
};
