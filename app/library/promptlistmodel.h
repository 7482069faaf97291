#pragma once
// The prompt cards of the home screen's list, one row per shown prompt with
// what its card draws: the record, its category's name, colour and icon (a
// missing category is marked so the card draws the placeholder) and its
// collapsed state; and, while a search runs, the title and body as rich
// text with the query's occurrences marked. The model is a view of indexes:
// it holds per row only the prompt's index, id and a version, and makes a
// row's data when a view asks for it, from a source (the home screen's
// lists) or from rows given as they are. A search that narrows or widens
// the list removes or inserts rows without copying any other; marks are
// worked out only for the rows a view asks for, when it asks: a new query
// is one change of the marked texts of every row, however many rows the
// list holds.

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

// What the model holds per shown row: the prompt's index in its source, its id, and a version that the
// source changes whenever the row's data may have changed (the same id and version: the same data).
struct ShownPrompt {
    int index = -1;
    // 32 bits, beside the index: a row takes 32 bytes rather than 40 (at 100,000 rows, 0.8 MB).
    quint32 version = 0;
    QString id;
    QString key() const { return id; }
    friend bool operator==(const ShownPrompt &a, const ShownPrompt &b)
    {
        return a.version == b.version && a.id == b.id;
    }
};
Q_DECLARE_TYPEINFO(ShownPrompt, Q_RELOCATABLE_TYPE);

// Where the rows of the model come from: the row of the prompt at an index.
class PromptRowSource {
public:
    virtual PromptRow promptRow(int index) const = 0;

protected:
    ~PromptRowSource() = default;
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
        // The title with its search marks as rich text; empty when it has none.
        HighlightedTitleRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows as given, followed by row changes (without a source).
    void setRows(const QList<PromptRow> &rows);
    // The rows come from source (which outlives the model) from now on.
    void setSource(const PromptRowSource *source) { m_source = source; }
    // The shown prompts of the source for query (lower-cased; empty without a search).
    void setShown(const QList<ShownPrompt> &rows, const QString &query);
    // The same for rows that keep one order: the prompts at the indexes next (of prompts, each with its place
    // in places), where the rows now shown are among the same places in the same order (another search over the
    // same list). Only removals and insertions, and the rows kept are neither copied nor compared.
    void setShownInOrder(const QList<int> &next, const std::vector<int> &places,
                         const QList<model::PromptEntry> &prompts, quint32 version, const QString &query);
    const QString &query() const { return m_query; }
    // The data of one row changed in its place.
    void rowChanged(int row);
    // Every row's data may have changed, the rows staying as they are.
    void allRowsChanged();
    QString markColor() const { return m_markColor; }
    void setMarkColor(const QString &color);
    const QList<ShownPrompt> &shown() const { return m_shown; }
    // The data of a row as a view gets it.
    PromptRow rowAt(int row) const;
    QStringList ids() const;
    Q_INVOKABLE int indexOfId(const QString &id) const;
    Q_INVOKABLE QString idAt(int row) const;

signals:
    void markColorChanged();

protected:
    int rowCountProperty() const override { return size(); }

private:
    void marksChanged();
    // While setShownInOrder runs, the rows are those it made so far, then the rows now shown it has not
    // reached yet.
    int size() const { return m_made ? int(m_made->size() + m_shown.size() - m_reached) : int(m_shown.size()); }
    const ShownPrompt &entryAt(int row) const
    {
        return m_made && row >= m_made->size() ? m_shown.at(row - m_made->size() + m_reached)
               : m_made                        ? m_made->at(row)
                                               : m_shown.at(row);
    }

    QList<ShownPrompt> m_shown;
    const QList<ShownPrompt> *m_made = nullptr;
    qsizetype m_reached = 0;
    const PromptRowSource *m_source = nullptr;
    // Without a source: the given rows, which the rows' indexes point into.
    QList<PromptRow> m_given;
    quint32 m_givenVersion = 0;
    QString m_query;
    QString m_markColor = QStringLiteral("#ffeb3b");
};

// The text shown as the card's title: the title, or the body when the title is blank.
QString displayTitleOf(const model::PromptEntry &prompt);

// Whole days the prompt has spent in the trash (0 when it is not there) and the days left before the purge
// (30 minus those, kept within 0 and 30).
int daysSinceDeleted(const model::PromptEntry &prompt, const DateTime &now);
int daysLeftInTrash(const model::PromptEntry &prompt, const DateTime &now);
