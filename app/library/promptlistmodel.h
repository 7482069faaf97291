#pragma once
// The prompt cards of the home screen's list, one row per shown prompt with
// what its card draws: the record, its category's name, colour and icon (a
// missing category is marked so the card draws the placeholder) and its
// collapsed state; and, while a search runs, the title and body as rich
// text with the query's occurrences marked. Marks are worked out only for
// the rows a view asks for, when it asks: a new query is one change of the
// marked texts of every row, however many rows the list holds.

#include "data/records.h"
#include "library/keyedrowsmodel.h"
#include "library/textmatches.h"

struct PromptRow {
    model::PromptEntry prompt;
    QString categoryName;
    qint64 categoryColor = 0;
    qint64 categoryIcon = 0;
    bool categoryMissing = false;
    bool collapsed = false;
    bool selected = false;
    // Whether a search runs (the model holds its query).
    bool searching = false;
    QString key() const { return prompt.id; }
    friend bool operator==(const PromptRow &, const PromptRow &) = default;
};

class PromptListModel : public KeyedRowsModel {
    Q_OBJECT
    // The background of the marks, a CSS colour; the view sets it from its theme.
    Q_PROPERTY(QString markColor READ markColor WRITE setMarkColor NOTIFY markColorChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        BodyRole,
        DisplayTitleRole,
        HasVisibleTitleRole,
        CategoryIdRole,
        CategoryNameRole,
        CategoryColorRole,
        CategoryIconRole,
        CategoryMissingRole,
        CollapsedRole,
        InTrashRole,
        DaysLeftRole,
        CharacterCountRole,
        IsSampleRole,
        SearchingRole,
        HighlightedTitleRole,
        HighlightedBodyRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<PromptRow> &rows) { updateRows(m_rows, rows); }
    // The rows of a search for query (lower-cased; empty without a search).
    void setRows(const QList<PromptRow> &rows, const QString &query);
    const QString &query() const { return m_query; }
    // One row given anew in its place (same key).
    void replaceRow(int row, const PromptRow &next);
    QString markColor() const { return m_markColor; }
    void setMarkColor(const QString &color);
    const QList<PromptRow> &rows() const { return m_rows; }
    Q_INVOKABLE int indexOfId(const QString &id) const;
    Q_INVOKABLE QString idAt(int row) const;

signals:
    void markColorChanged();

protected:
    int rowCountProperty() const override { return int(m_rows.size()); }

private:
    QList<PromptRow> m_rows;
    QString m_query;
    QString m_markColor = QStringLiteral("#ffeb3b");
};

// The text shown as the card's title: the title, or the body when the title is blank.
QString displayTitleOf(const model::PromptEntry &prompt);

// Whole days the prompt has spent in the trash (0 when it is not there) and the days left before the purge
// (30 minus those, kept within 0 and 30).
int daysSinceDeleted(const model::PromptEntry &prompt, const DateTime &now);
int daysLeftInTrash(const model::PromptEntry &prompt, const DateTime &now);
