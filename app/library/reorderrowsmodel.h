#pragma once
// Reorder mode's list as one flat list model: each category group is a row
// of its own (the category's look, whether it is expanded, its number of
// prompts) followed, while expanded, by one row per prompt (id and shown
// title), so that a view creates only the rows on screen however large the
// library. Each row knows its group's place and, for a prompt, its place in
// the group; the last row of a group says so (the group's end is drawn
// there). Follows the draft by row moves, so that a dragged row keeps its
// view.

#include "library/keyedrowsmodel.h"
#include "library/reorderdraft.h"

#include <QSet>

struct ReorderRow {
    QString categoryId;
    // Empty on a group's own row.
    QString promptId;
    // The category's name; on a prompt's row, the prompt's shown title in displayTitle.
    QString name;
    QString displayTitle;
    int color = 0;
    int icon = 0;
    int groupIndex = 0;
    int promptIndex = -1;
    int promptCount = 0;
    bool expanded = true;
    bool lastInGroup = false;
    QString key() const;
    friend bool operator==(const ReorderRow &, const ReorderRow &) = default;
};

class ReorderRowsModel : public KeyedRowsModel {
    Q_OBJECT
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupCountChanged)
public:
    enum Role {
        CategoryIdRole = Qt::UserRole + 1,
        PromptIdRole,
        IsGroupRole,
        NameRole,
        DisplayTitleRole,
        ColorRole,
        IconRole,
        GroupIndexRole,
        PromptIndexRole,
        PromptCountRole,
        ExpandedRole,
        LastInGroupRole
    };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows of the groups, each expanded unless its category is in collapsed.
    void setGroups(const QList<ReorderGroup> &groups, const QSet<QString> &collapsed);
    const QList<ReorderRow> &rows() const { return m_rows; }
    int groupCount() const { return m_groupCount; }

    // The row of a group or of a prompt; -1 when none shows.
    Q_INVOKABLE int rowOfGroup(const QString &categoryId) const;
    Q_INVOKABLE int rowOfPrompt(const QString &promptId) const;
    // The place of the group that the row belongs to; -1 outside the rows.
    Q_INVOKABLE int groupAt(int row) const;

signals:
    void groupCountChanged();

protected:
    int rowCountProperty() const override { return int(m_rows.size()); }

private:
    QList<ReorderRow> m_rows;
    int m_groupCount = 0;
};
