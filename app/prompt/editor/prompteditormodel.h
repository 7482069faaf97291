#pragma once
// The prompt editor's view model: the title, body and category being edited,
// the live categories to choose from, the unsaved-changes check behind
// closing, the insert menu's snippets, and the save through the prompt list.
// One save runs at a time, and none after a save went through; a failed save
// shows the error bar and keeps everything as typed. The page finishes its
// request on `saved` (with the id) and on `closeRequested` (without one).

#include "data/records.h"
#include "prompt/editor/promptsaveplan.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class CategoriesProvider;
class PromptsProvider;
class SettingsNotifier;
struct CategoryListState;

class PromptEditorModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Inputs, read once when the model is complete.
    Q_PROPERTY(QString promptId MEMBER m_promptId)
    Q_PROPERTY(QString initialCategoryId MEMBER m_initialCategoryId)
    Q_PROPERTY(QString initialText MEMBER m_initialText)
    Q_PROPERTY(qreal noticeBottomOffset MEMBER m_noticeBottomOffset)

    Q_PROPERTY(bool isNew READ isNew NOTIFY startedChanged)
    // The edited prompt's id; "new" for a new prompt (tags of the page's parts).
    Q_PROPERTY(QString tagId READ tagId NOTIFY startedChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(bool bodyEmpty READ bodyEmpty NOTIFY bodyEmptyChanged)
    Q_PROPERTY(QString categoryId READ categoryId NOTIFY categoryChanged)
    // The live categories, each {id, name, color, icon}, in list order.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY categoryChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit PromptEditorModel(QObject *parent = nullptr);
    ~PromptEditorModel() override;

    void classBegin() override {}
    void componentComplete() override;

    bool isNew() const { return !m_original.has_value(); }
    QString tagId() const { return m_original ? m_original->id : QStringLiteral("new"); }
    QString title() const { return m_draft.title; }
    void setTitle(const QString &title);
    QString body() const { return m_draft.body; }
    void setBody(const QString &body);
    bool bodyEmpty() const { return m_draft.body.isEmpty(); }
    QString categoryId() const { return m_draft.categoryId; }
    QVariantList categories() const;
    int categoryIndex() const;
    bool canSave() const;
    bool saving() const { return m_saving; }
    const std::optional<model::PromptEntry> &original() const { return m_original; }

    Q_INVOKABLE bool hasUnsavedChanges() const;
    // Selects the i-th live category; an index past the end selects none.
    Q_INVOKABLE void chooseCategory(int index);
    // The insert menu's entries, each {label, snippet, icon, mdi, selectionText}.
    Q_INVOKABLE QVariantList insertMenuItems() const;
    // Puts the entry's snippet in the body at the selection (base and extent
    // in either order, -1 for none); gives the selection to show {start, end}.
    Q_INVOKABLE QVariantMap insertSnippet(const QVariantMap &entry, int base, int extent);
    // Saves when the body is not empty and a category is chosen.
    Q_INVOKABLE void save();
    // Closes at once without unsaved changes, else after the user confirmed.
    Q_INVOKABLE void requestClose();

    // The save itself; true when it went through (a refused or repeated call
    // gives false at once).
    QCoro::Task<bool> saveEditedPrompt();
    QCoro::Task<void> leaveEditor();

signals:
    void startedChanged();
    void titleChanged();
    void bodyChanged();
    void bodyEmptyChanged();
    void categoryChanged();
    void categoriesChanged();
    void canSaveChanged();
    void savingChanged();
    void saved(const QString &id);
    void closeRequested();

private:
    void onCategories(const CategoryListState &state);
    void selectCategory(const QString &id);
    void setSaving(bool saving);
    void emitCanSave(bool before);

    QString m_promptId;
    QString m_initialCategoryId;
    QString m_initialText;
    qreal m_noticeBottomOffset = 8;

    std::shared_ptr<PromptsProvider> m_prompts;
    std::shared_ptr<CategoriesProvider> m_categories;
    std::shared_ptr<SettingsNotifier> m_settings;
    std::optional<model::PromptEntry> m_original;
    PromptDraft m_draft;
    QList<model::PromptCategory> m_live;
    bool m_fallbackPending = false;
    bool m_saving = false;
    bool m_saved = false;
    bool m_leaving = false;
};
