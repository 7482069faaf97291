/*
 * Holds the draft behind the editor page and keeps the page's bindings in step with it.
 * componentComplete fills the draft from the inputs and starts following the category list; after
 * that the setters change the draft and emit only for what really changed. Saving and leaving are
 * coroutines that may outlive the page, so they hold a QPointer to the model and test it after
 * each wait. The flags m_saving, m_saved and m_leaving turn away repeated calls.
 */
#include "prompteditormodel.h"

#include "core/coro.h"
#include "core/log.h"
#include "data/categoriesprovider.h"
#include "data/categorylooks.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "prompt/editor/appnoticewithdetail.h"
#include "prompt/editor/insertfielditem.h"
#include "prompt/editor/snippetinsertion.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/dialogs.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"

#include <QTimer>

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("PromptEditor")); }

QList<model::PromptCategory> liveCategoriesOf(const CategoryListState &state)
{
    // List order is kept, because categoryIndex and chooseCategory count positions in this list.
    QList<model::PromptCategory> live;
    for (const model::PromptCategory &c : state.categories) {
        if (!c.whenDeleted)
            live << c;
    }
    return live;
}

bool containsId(const QList<model::PromptCategory> &categories, const QString &id)
{
    return std::any_of(categories.begin(), categories.end(), [&](const auto &c) { return c.id == id; });
}

} // namespace

PromptEditorModel::PromptEditorModel(QObject *parent) : QObject(parent)
{
    ServiceContainer &container = AppContext::container();
    m_prompts = container.read(promptsProvider);
    m_categories = container.read(categoriesProvider);
    m_settings = container.read(settingsProvider);
}

PromptEditorModel::~PromptEditorModel() = default;

void PromptEditorModel::componentComplete()
{
    // QML calls this after it has set the properties, so the inputs are known here and not yet in
    // the constructor.
    if (!m_promptId.isEmpty()) {
        for (const model::PromptEntry &p : m_prompts->state().prompts) {
            if (p.id == m_promptId) {
                m_original = p;
                break;
            }
        }
        // An id the list does not know (any more) opens an empty editor for a
        // new prompt rather than failing.
        if (!m_original)
            log().warning(QStringLiteral("Prompt to edit not found: %1").arg(m_promptId));
    }
    // A given initial text or category wins over the stored one. Opening a prompt whose body is
    // "Hi" with the initial text "Hello" starts with "Hello" and so already counts as changed.
    m_draft.body = !m_initialText.isEmpty() ? m_initialText : m_original ? m_original->prompt.toString() : QString();
    m_draft.title = m_original ? m_original->title : QString();
    m_draft.categoryId = !m_initialCategoryId.isEmpty() ? m_initialCategoryId
                         : m_original                  ? m_original->categoryId
                                                       : QString();
    // The draft was filled without the setters, so bindings evaluated earlier learn the values
    // only through these signals.
    emit startedChanged();
    emit titleChanged();
    emit bodyChanged();
    emit bodyEmptyChanged();
    emit categoryChanged();
    emit canSaveChanged();

    // The connection covers later changes; the direct call takes in the state that is already
    // there.
    connect(m_categories.get(), &CategoriesProvider::stateChanged, this, &PromptEditorModel::onCategories);
    onCategories(m_categories->state());
    // Once the page is up: a prompt without a category takes the first live one.
    QTimer::singleShot(0, this, [this] {
        // Tested when the timer fires, not when it is set, since a category may have been chosen
        // in between.
        if (!m_draft.categoryId.isEmpty())
            return;
        const QList<model::PromptCategory> live = liveCategoriesOf(m_categories->state());
        if (!live.isEmpty())
            selectCategory(live.first().id);
    });
}

void PromptEditorModel::onCategories(const CategoryListState &state)
{
    // The list must be replaced before the signals go out, as categories() and categoryIndex()
    // read it. categoryChanged is emitted even when the chosen id stays, because its position may
    // have moved.
    m_live = liveCategoriesOf(state);
    emit categoriesChanged();
    emit categoryChanged();
    // A chosen category that went away (trashed, deleted, never there) gives
    // way to the first live one once the current change has settled.
    if (m_draft.categoryId.isEmpty() || m_fallbackPending || containsId(m_live, m_draft.categoryId))
        return;
    // Lets only one fallback wait at a time: further list changes before the timer fires return
    // above.
    m_fallbackPending = true;
    const QString first = m_live.isEmpty() ? QString() : m_live.first().id;
    QTimer::singleShot(0, this, [this, first] {
        m_fallbackPending = false;
        selectCategory(first);
    });
}

void PromptEditorModel::selectCategory(const QString &id)
{
    if (id == m_draft.categoryId)
        return;
    // canSave() depends on the draft, so its old value has to be taken before the change for
    // emitCanSave to compare.
    const bool before = canSave();
    m_draft.categoryId = id;
    emit categoryChanged();
    emitCanSave(before);
}

void PromptEditorModel::emitCanSave(bool before)
{
    // Compares instead of emitting blindly: typing a second letter into the body leaves canSave
    // true and sends nothing.
    if (before != canSave())
        emit canSaveChanged();
}

void PromptEditorModel::setTitle(const QString &title)
{
    if (title == m_draft.title)
        return;
    // The title plays no part in canSave(), so there is no old value to compare here.
    m_draft.title = title;
    emit titleChanged();
}

void PromptEditorModel::setBody(const QString &body)
{
    // The equality test also ends the echo of a two-way binding, where the text field writes back
    // the value it has just received.
    if (body == m_draft.body)
        return;
    // Both old values are read before the body is replaced. Going from empty to "a" emits
    // bodyEmptyChanged, and canSaveChanged too if a category is chosen; going from "a" to "ab"
    // emits bodyChanged alone.
    const bool wasEmpty = bodyEmpty();
    const bool before = canSave();
    m_draft.body = body;
    emit bodyChanged();
    if (wasEmpty != bodyEmpty())
        emit bodyEmptyChanged();
    emitCanSave(before);
}

QVariantList PromptEditorModel::categories() const
{
    QVariantList list;
    for (const model::PromptCategory &c : m_live) {
        list << QVariantMap{{QStringLiteral("id"), c.id},
                            {QStringLiteral("name"), c.name},
                            {QStringLiteral("color"), categoryRgb(c.color)},
                            {QStringLiteral("icon"), categoryIconInRange(c.icon)}};
    }
    return list;
}

int PromptEditorModel::categoryIndex() const
{
    for (qsizetype i = 0; i < m_live.size(); ++i) {
        if (m_live[i].id == m_draft.categoryId)
            return int(i);
    }
    // No category is chosen, or the chosen one is not live at the moment.
    return -1;
}

// Stays false once a save went through, whatever is typed afterwards.
bool PromptEditorModel::canSave() const { return canSavePrompt(m_draft) && !m_saved; }

bool PromptEditorModel::hasUnsavedChanges() const { return hasUnsavedPromptChanges(m_original, m_draft); }

void PromptEditorModel::chooseCategory(int index)
{
    // A negative index counts as 0. With three live categories, -1 selects the first and 3 selects
    // none, which leaves an empty id and turns canSave off.
    const qsizetype at = index < 0 ? 0 : index;
    selectCategory(at < m_live.size() ? m_live[at].id : QString());
}

QVariantList PromptEditorModel::insertMenuItems() const
{
    QVariantList items;
    for (const InsertFieldItem &item : insertMenuSnippets()) {
        items << QVariantMap{{QStringLiteral("label"), item.label},
                             {QStringLiteral("snippet"), item.snippet},
                             {QStringLiteral("icon"), item.iconCode},
                             {QStringLiteral("mdi"), item.mdiIcon},
                             {QStringLiteral("selectionText"), item.selectionText}};
    }
    return items;
}

QVariantMap PromptEditorModel::insertSnippet(const QVariantMap &entry, int base, int extent)
{
    const SnippetInsertion result =
        insertSnippetAt(m_draft.body, base, extent, entry.value(QStringLiteral("snippet")).toString(),
                        entry.value(QStringLiteral("selectionText")).toString());
    // The body is replaced first, so the positions returned refer to the text the page then shows.
    // Going through setBody also sends the signals for an empty body and for canSave.
    setBody(result.text);
    return {{QStringLiteral("start"), int(result.selectionStart)}, {QStringLiteral("end"), int(result.selectionEnd)}};
}

void PromptEditorModel::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void PromptEditorModel::save()
{
    // Detached: the outcome reaches the page through signals and the message bar.
    detachTask(QStringLiteral("Save prompt"), saveEditedPrompt());
}

QCoro::Task<bool> PromptEditorModel::saveEditedPrompt()
{
    // Nothing is awaited between this test and setSaving(true), so a second call during the write
    // finds the flag set and ends here.
    if (m_saving || m_saved)
        co_return false;
    const std::optional<PromptSavePlan> plan = planPromptSave(m_original, m_draft);
    if (!plan)
        co_return false;
    // The model can be destroyed while the write is awaited. Whatever is needed afterwards is
    // therefore copied into locals, and the shared pointer keeps the prompt list alive until the
    // write ends.
    QPointer<PromptEditorModel> self(this);
    const qreal offset = m_noticeBottomOffset;
    const SettingsState settings = m_settings->current();
    std::shared_ptr<PromptsProvider> prompts = m_prompts;
    setSaving(true);
    try {
        auto task = prompts->upsertPrompt(plan->item, settings.newOnTop, settings.expandDef);
        co_await std::move(task);
    } catch (...) {
        // The list has logged the failure; the user keeps the text and is told.
        showSaveFailedMessage(offset);
        // The message above needs only the local offset; the flag belongs to the model, which may
        // be gone by now.
        if (self)
            self->setSaving(false);
        co_return false;
    }
    // Comes before the test of self, so the user gets this notice even when the page has closed
    // meanwhile.
    if (plan->unlinksSample)
        showAppNoticeWithDetail(currentTranslations().messages().editedPromptUnlinked(), offset);
    // The prompt is written, so the result is true although nobody is left to receive the signals.
    if (!self)
        co_return true;
    // m_saved is set before m_saving is cleared. In the other order, a handler of savingChanged
    // could start a second save.
    const bool before = canSave();
    m_saved = true;
    setSaving(false);
    emitCanSave(before);
    emit saved(plan->item.id);
    co_return true;
}

void PromptEditorModel::requestClose()
{
    detachTask(QStringLiteral("Leave the editor"), leaveEditor());
}

QCoro::Task<void> PromptEditorModel::leaveEditor()
{
    // A second request to close while the question is open must not open another dialog.
    if (m_leaving)
        co_return;
    if (!hasUnsavedChanges()) {
        emit closeRequested();
        co_return;
    }
    QPointer<PromptEditorModel> self(this);
    m_leaving = true;
    const auto &texts = currentTranslations().editor();
    // The message names the button the page shows: "Create" for a new prompt, "Save" for an existing one.
    auto asking = Dialogs::instance()->showConfirmationDialog(
        texts.discardChangesQuestion(), isNew() ? texts.discardChangesBodyCreate() : texts.discardChangesBody(), true);
    const bool discard = co_await std::move(asking);
    if (!self)
        co_return;
    // Cleared for either answer, so that a user who stays can ask to close again later.
    m_leaving = false;
    if (discard)
        emit closeRequested();
}
