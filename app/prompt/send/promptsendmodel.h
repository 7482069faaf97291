#pragma once
// The send page's view model: the shown prompt and its category, the
// template form (field items and the pieces the form is laid out from),
// remembered inputs, the neighbour cache and the steps between prompts, the
// AI services on the send bar, and the page's actions (copy, share, send,
// reset, edit, delete). The page (PromptSendPage.qml) sets promptId and
// promptIds, calls open() and draws what the model publishes.

#include "prompt/send/aiengineopener.h"
#include "prompt/send/sendpagelibrary.h"
#include "prompt/send/templatefielditem.h"
#include "templates/prompttemplatestate.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class PreferencesService;
class SettingsNotifier;

namespace send {
class PreferencesInputStore;
}

class PromptSendModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString promptId READ promptId WRITE setPromptId NOTIFY promptChanged)
    Q_PROPERTY(QStringList promptIds READ promptIds WRITE setPromptIds NOTIFY neighboursChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY promptChanged)
    Q_PROPERTY(QString title READ title NOTIFY promptChanged)
    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY promptChanged)
    Q_PROPERTY(QString categoryName READ categoryName NOTIFY promptChanged)
    Q_PROPERTY(QColor categoryColor READ categoryColor NOTIFY promptChanged)
    Q_PROPERTY(int categoryIcon READ categoryIcon NOTIFY promptChanged)
    Q_PROPERTY(QVariantList fields READ fields NOTIFY formChanged)
    Q_PROPERTY(QVariantList pieces READ pieces NOTIFY formChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY neighboursChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY neighboursChanged)
    Q_PROPERTY(QVariantList engines READ engines NOTIFY enginesChanged)
    Q_PROPERTY(QVariantList allEngines READ allEngines NOTIFY enginesChanged)
    Q_PROPERTY(bool stepping READ stepping NOTIFY steppingChanged)
    Q_PROPERTY(qreal sendBarOffset MEMBER m_sendBarOffset NOTIFY sendBarOffsetChanged)
    Q_PROPERTY(bool textInputFocused MEMBER m_textInputFocused NOTIFY textInputFocusedChanged)
    // The opener's delete callback: an object with movePromptToTrash(QString)
    // that trashes the prompt and tells the user; without one the page trashes
    // it itself.
    Q_PROPERTY(QObject *deleteHandler MEMBER m_deleteHandler NOTIFY deleteHandlerChanged)

public:
    explicit PromptSendModel(QObject *parent = nullptr);
    ~PromptSendModel() override;

    // For tests and benchmarks: the library and the openers the next models
    // use instead of the app's. Null / none restores the app's.
    static void setLibraryOverride(send::SendPageLibrary *library);
    static void setOpenHooksOverride(std::optional<send::AiEngineOpenHooks> hooks);

    QString promptId() const { return m_prompt ? m_prompt->id : m_requestedId; }
    void setPromptId(const QString &id);
    QStringList promptIds() const { return m_order; }
    void setPromptIds(const QStringList &ids);
    bool loaded() const { return m_prompt.has_value(); }
    QString title() const;
    bool hasTitle() const;
    QString categoryName() const;
    QColor categoryColor() const;
    int categoryIcon() const;
    QVariantList fields() const;
    QVariantList pieces() const { return m_pieces; }
    bool hasPrevious() const { return neighbour(-1).has_value(); }
    bool hasNext() const { return neighbour(1).has_value(); }
    QVariantList engines() const;
    QVariantList allEngines() const;
    bool stepping() const { return m_state && m_state->isBusy(); }

    templates::PromptTemplateState *templateState() const { return m_state.get(); }
    QList<send::TemplateFieldItem *> fieldItems() const { return m_items; }
    const templates::PrefetchEntry *neighbourEntry(int direction) const;

    // Loads the prompt named by promptId; the page calls it once.
    Q_INVOKABLE void open();
    // The page is gone: timers stop, inputs are saved once, all is released.
    Q_INVOKABLE void close();

    Q_INVOKABLE void copyFilledPrompt();
    // Keyboard: Ctrl+C (not forced, left to a focused text input) and
    // Ctrl+Shift+C (forced).
    Q_INVOKABLE void copyShortcut(bool forced);
    Q_INVOKABLE void shareFilledPrompt();
    Q_INVOKABLE void sendToAiEngine(const QString &name);
    Q_INVOKABLE void resetInputs();
    Q_INVOKABLE void editCurrentPrompt();
    Q_INVOKABLE void confirmDeletePrompt();
    Q_INVOKABLE void setAiEngineEnabled(const QString &name, bool on);
    Q_INVOKABLE void pasteInto(send::TemplateFieldItem *item);

    // Steps: the header buttons, and the keys (stepping only when allowed).
    Q_INVOKABLE void stepToNeighbour(int direction);
    Q_INVOKABLE void stepShortcut(int direction, bool forced);
    // The page answers stepRequested: once the old page's picture is taken
    // it loads the neighbour, and after the slide it finishes the step.
    Q_INVOKABLE bool loadNeighbour(int direction);
    Q_INVOKABLE void finishStep();
    // Runs the pending neighbour preparation now (tests, benchmarks).
    Q_INVOKABLE void prefetchNow();

signals:
    void deleteHandlerChanged();
    void promptChanged();
    void formChanged();
    void neighboursChanged();
    void enginesChanged();
    void steppingChanged();
    void sendBarOffsetChanged();
    void textInputFocusedChanged();
    // To the page.
    void stepRequested(int direction);
    void focusPageRequested();
    void dropFocusRequested();
    void closeRequested();

private:
    struct Shown {
        model::PromptEntry prompt;
        model::PromptCategory category;
    };
    templates::TemplateViewHooks makeHooks();
    void showPromptInPage(const model::PromptEntry &prompt, bool saveFirst, const model::PromptCategory &category,
        int direction);
    void installForm();
    void updateMissing();
    void prefetchNeighbour(int direction);
    void beginStep(int direction);
    void followLibrary();
    void disposeCache();
    void notice(const QString &text) const;
    void errorMessage(const QString &text) const;
    static void copyToClipboard(const QString &text);
    bool isShown() const { return m_open && !m_closed; }
    std::optional<QString> neighbour(int direction) const;
    model::PromptCategory categoryFor(const model::PromptEntry &prompt, const model::PromptCategory &fallback) const;
    templates::TemplatePrompt templatePrompt(const model::PromptEntry &p) const;
    templates::TemplateCategory templateCategory(const model::PromptCategory &c) const;
    QCoro::Task<void> runEdit();
    QCoro::Task<void> runDelete();

    QString m_requestedId;
    QStringList m_order;
    std::optional<model::PromptEntry> m_prompt;
    model::PromptCategory m_category;
    std::unique_ptr<send::SendPageLibrary> m_ownedLibrary;
    send::SendPageLibrary *m_library = nullptr;
    std::shared_ptr<SettingsNotifier> m_settings;
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<send::PreferencesInputStore> m_inputStore;
    std::unique_ptr<templates::PromptTemplateState> m_state;
    QList<send::TemplateFieldItem *> m_items;
    QVariantList m_pieces;
    QHash<int, templates::PrefetchEntry> m_cache;
    qreal m_sendBarOffset = 8;
    bool m_textInputFocused = false;
    QPointer<QObject> m_deleteHandler;
    bool m_open = false;
    bool m_closed = false;
};
