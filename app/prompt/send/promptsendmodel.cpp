/*
 * Drives the send page: it shows one prompt as a form, steps to its neighbours, and copies, sends,
 * edits or deletes it. open() must run first, as it connects the library, the settings and the
 * template state that the other methods use. A step has three stages: beginStep sets the busy
 * state and requests it, loadNeighbour swaps the prompt, and finishStep clears the busy state and
 * applies queued steps. Parsed neighbours wait in m_cache under -1 and 1, and an entry dropped
 * from there must have its field controllers disposed.
 */
#include "prompt/send/promptsendmodel.h"

#include "core/coro.h"
#include "core/log.h"
#include "i18n/translationregistry.h"
#include "prompt/send/aienginechoice.h"
#include "prompt/send/aiengine.h"
#include "prompt/send/preferencesinputstore.h"
#include "prompt/send/promptnavigation.h"
#include "prompt/send/templateformlayout.h"
#include "core/preferencesservice.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/categorystyle.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/navigator.h"
#include "shell/providers.h"
#include "templates/templateparser.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Process-wide replacements, read by open() and sendToAiEngine(). The library is not owned here,
// so it must outlive the models opened with it.
send::SendPageLibrary *g_libraryOverride = nullptr;
std::optional<send::AiEngineOpenHooks> g_openHooksOverride;

const QString kEditorPage = QStringLiteral("PromptEditorPage.qml");

const logging::Logger &log() { return logging::logger(QStringLiteral("PromptSendPage")); }

QVariantMap engineMap(const send::AiEngine &engine)
{
    return {
        {QStringLiteral("name"), engine.name},
        {QStringLiteral("label"), engine.label},
        {QStringLiteral("icon"), int(engine.icon)},
        {QStringLiteral("color"), QColor::fromRgba(engine.badgeColor)},
    };
}

QVariantList runList(const QList<send::FormRun> &runs)
{
    QVariantList list;
    for (const send::FormRun &run : runs)
        list.append(QVariantMap{ { QStringLiteral("text"), run.text }, { QStringLiteral("field"), run.field } });
    return list;
}

QVariantList pieceList(const QList<send::FormPiece> &pieces)
{
    // Indexed by the integer value of the piece type, so the names must stay in the order of that
    // enum's values.
    static const char *const kTypes[] = { "paragraph", "block", "gap", "row" };
    QVariantList list;
    for (const send::FormPiece &piece : pieces) {
        list.append(QVariantMap{
            { QStringLiteral("type"), QString::fromLatin1(kTypes[int(piece.type)]) },
            { QStringLiteral("runs"), runList(piece.runs) },
            { QStringLiteral("field"), piece.field },
            { QStringLiteral("lines"), piece.lines },
        });
    }
    return list;
}

} // namespace

PromptSendModel::PromptSendModel(QObject *parent)
    : QObject(parent)
{
}

PromptSendModel::~PromptSendModel() { close(); }

void PromptSendModel::setLibraryOverride(send::SendPageLibrary *library) { g_libraryOverride = library; }

void PromptSendModel::setOpenHooksOverride(std::optional<send::AiEngineOpenHooks> hooks)
{
    g_openHooksOverride = std::move(hooks);
}

void PromptSendModel::setPromptId(const QString &id)
{
    if (m_requestedId == id)
        return;
    m_requestedId = id;
    // The requested id is what open() looks up. Once a prompt is shown, a change here neither
    // switches the page nor signals.
    if (!m_prompt)
        emit promptChanged();
}

void PromptSendModel::setPromptIds(const QStringList &ids)
{
    if (m_order == ids)
        return;
    m_order = ids;
    emit neighboursChanged();
}

// A title of white space alone counts as none and gives way to the prompt text.
QString PromptSendModel::title() const
{
    if (!m_prompt)
        return QString();
    return hasTitle() ? m_prompt->title : m_prompt->prompt.toString();
}

bool PromptSendModel::hasTitle() const { return m_prompt && !m_prompt->title.trimmed().isEmpty(); }

QString PromptSendModel::categoryName() const { return m_category.name; }

QColor PromptSendModel::categoryColor() const
{
    // The OR fills the alpha byte, so 0x336699 becomes the opaque 0xFF336699.
    return QColor::fromRgb(QRgb(0xFF000000u | quint32(categoryRgb(m_category.color))));
}

int PromptSendModel::categoryIcon() const { return int(categoryIconFromCode(m_category.icon)); }

QVariantList PromptSendModel::fields() const
{
    QVariantList list;
    for (send::TemplateFieldItem *item : m_items)
        list.append(QVariant::fromValue<QObject *>(item));
    return list;
}

QVariantList PromptSendModel::engines() const
{
    QVariantList list;
    if (!m_settings)
        return list;
    for (const send::AiEngine &engine : send::enabledAiEngines(m_settings->current().aiEngines))
        list.append(engineMap(engine));
    return list;
}

// Unlike engines(), this lists the whole table even before open(); with no settings to read,
// nothing is marked as selected.
QVariantList PromptSendModel::allEngines() const
{
    QVariantList list;
    const QStringList chosen = m_settings ? m_settings->current().aiEngines : QStringList();
    for (const send::AiEngine &engine : send::aiEngineTable()) {
        QVariantMap map = engineMap(engine);
        map.insert(QStringLiteral("selected"), chosen.contains(engine.name));
        list.append(map);
    }
    return list;
}

// The pointer leads into m_cache, so it must not be kept across a change of the cache.
const templates::PrefetchEntry *PromptSendModel::neighbourEntry(int direction) const
{
    const auto it = m_cache.constFind(direction);
    return it == m_cache.constEnd() ? nullptr : &*it;
}

templates::TemplatePrompt PromptSendModel::templatePrompt(const model::PromptEntry &p) const
{
    return { p.id, p.title, p.prompt, p.categoryId, p.timestamp.millisSinceEpoch(),
        p.whenDeleted ? std::optional<qint64>(p.whenDeleted->millisSinceEpoch()) : std::nullopt };
}

templates::TemplateCategory PromptSendModel::templateCategory(const model::PromptCategory &c) const
{
    return { c.id, c.name, c.color, c.icon,
        c.whenDeleted ? std::optional<qint64>(c.whenDeleted->millisSinceEpoch()) : std::nullopt };
}

// Gives the template state its way back to the page. The state is owned by this model, so the
// hooks it calls directly capture this; afterNextFrame runs its function later and guards it with
// a QPointer.
templates::TemplateViewHooks PromptSendModel::makeHooks()
{
    templates::TemplateViewHooks hooks;
    QPointer<PromptSendModel> self(this);
    hooks.isShown = [this] { return isShown(); };
    hooks.rememberInputs = [this] { return m_settings && m_settings->current().rememberInputs; };
    hooks.isTextInputFocused = [this] { return m_textInputFocused; };
    hooks.navigablePromptIds = [this] {
        return send::navigablePromptIds(m_order, m_library->prompts(), m_prompt ? m_prompt->id : QString());
    };
    hooks.stepToNeighbour = [this](int offset) { beginStep(offset); };
    hooks.showMissingFieldsMessage
        = [this] { errorMessage(currentTranslations().templateForm().fillAllTemplateFields()); };
    hooks.hideMessage = [] { MessageBars::instance()->hideCurrent(); };
    hooks.copyText = [this](const QString &text) {
        copyToClipboard(text);
        if (isShown())
            notice(currentTranslations().sending().copiedToClipboard());
    };
    hooks.afterNextFrame = [self](std::function<void()> f) {
        // A zero timer runs the function once control is back in the event loop. With the model as
        // context object, Qt drops the call if the model is destroyed first.
        QTimer::singleShot(0, self.data(), [self, f = std::move(f)] {
            if (self)
                f();
        });
    };
    hooks.focusPage = [this] { emit focusPageRequested(); };
    hooks.prefetchNeighbour = [this](int direction) { prefetchNeighbour(direction); };
    return hooks;
}

void PromptSendModel::open()
{
    // A closed model cannot be opened again.
    if (m_open || m_closed)
        return;
    if (g_libraryOverride) {
        // m_library is the pointer used everywhere else; an override is borrowed, while the
        // provider's library is kept alive by m_ownedLibrary.
        m_library = g_libraryOverride;
    } else {
        m_ownedLibrary = send::providerLibrary(AppContext::container());
        m_library = m_ownedLibrary.get();
    }
    ServiceContainer &container = AppContext::container();
    m_prefs = container.read(persistenceProvider);
    m_settings = container.read(settingsProvider);
    // The store must exist before the state, which is constructed with it.
    m_inputStore = std::make_unique<send::PreferencesInputStore>(*m_prefs);
    m_state = std::make_unique<templates::PromptTemplateState>(*m_inputStore, makeHooks());
    connect(m_state.get(), &templates::PromptTemplateState::missingFieldsChanged, this,
        &PromptSendModel::updateMissing);
    connect(m_library, &send::SendPageLibrary::changed, this, [this] {
        emit neighboursChanged();
        // Deferred to a later turn of the event loop, so the form is not rebuilt inside the
        // library's own signal and followLibrary reads the records as they are by then.
        QTimer::singleShot(0, this, &PromptSendModel::followLibrary);
    });
    connect(m_settings.get(), &SettingsSource::settingsChanged, this, &PromptSendModel::enginesChanged);
    m_open = true;
    const auto prompt = m_library->prompt(m_requestedId);
    // An unknown id leaves the model open without a prompt; the methods that need one then return
    // early.
    if (!prompt) {
        log().warning(QStringLiteral("No prompt with the id %1 to show").arg(m_requestedId));
        emit enginesChanged();
        return;
    }
    showPromptInPage(*prompt, false, categoryFor(*prompt, {}), 0);
    emit enginesChanged();
}

void PromptSendModel::close()
{
    if (m_closed)
        return;
    // Set before the clean-up, so the destructor's call after an explicit close() does nothing.
    m_closed = true;
    disposeCache();
    if (m_state)
        m_state->close();
    // deleteLater leaves the destruction to the event loop, so a handler still running on an item
    // can finish.
    for (send::TemplateFieldItem *item : std::as_const(m_items))
        item->deleteLater();
    m_items.clear();
}

void PromptSendModel::disposeCache()
{
    // Clearing the map alone would drop the entries without disposing their field controllers.
    for (const templates::PrefetchEntry &entry : std::as_const(m_cache))
        templates::PromptTemplateState::disposeFieldControllers(entry.segments);
    m_cache.clear();
}

model::PromptCategory PromptSendModel::categoryFor(
    const model::PromptEntry &prompt, const model::PromptCategory &fallback) const
{
    return m_library->category(prompt.categoryId).value_or(fallback);
}

std::optional<QString> PromptSendModel::neighbour(int direction) const
{
    if (!m_library || !m_prompt)
        return std::nullopt;
    return send::neighbourPromptId(m_order, m_library->prompts(), m_prompt->id, direction);
}

// Puts a prompt on the page for opening, stepping, editing and library changes alike. The
// direction is 0 for a prompt shown in place and -1 or 1 for a step, and it picks the cache side
// to use. With saveFirst the inputs are stored while the state still holds the prompt being left.
void PromptSendModel::showPromptInPage(
    const model::PromptEntry &prompt, bool saveFirst, const model::PromptCategory &category, int direction)
{
    const bool changing = !m_prompt || m_prompt->id != prompt.id;
    if (saveFirst)
        m_state->saveRememberedInputs();
    // After a step just the side ahead needs fetching, because the prompt being left fills the
    // other one. A prompt shown in place refreshes both sides.
    const QList<int> prefetch = direction != 0 ? QList<int>{ direction } : QList<int>{ -1, 1 };
    // The same prompt with unchanged text keeps its field items, so a new title or category does
    // not rebuild the form under the user.
    if (!changing && m_prompt->prompt == prompt.prompt) {
        m_prompt = prompt;
        m_category = category;
        m_state->loadPrompt(templatePrompt(prompt));
        emit promptChanged();
        emit neighboursChanged();
        m_state->scheduleNeighbourPrefetch(prefetch);
        return;
    }
    const templates::TemplatePrompt next = templatePrompt(prompt);
    const templates::TemplateCategory nextCategory = templateCategory(category);
    templates::TemplateSegments segments;
    if (changing && direction != 0 && m_cache.contains(direction)) {
        // take() removes the entry from the cache, so this function must now settle its
        // controllers: a matching entry hands its segments on, a stale one is disposed.
        templates::PrefetchEntry entry = m_cache.take(direction);
        if (templates::PromptTemplateState::bothFieldChecksPass(entry, next, nextCategory))
            segments = entry.segments;
        else
            templates::PromptTemplateState::disposeFieldControllers(entry.segments);
    }
    if (segments.isEmpty())
        segments = templates::parser::parseTemplateSegments(prompt.prompt);
    // The prompt being left goes into the cache of the other side, with its
    // inputs as they are, so that stepping back parses nothing.
    std::optional<templates::PrefetchEntry> left;
    if (changing && direction != 0 && m_prompt) {
        // Parsing again gives the entry controllers of its own, apart from those the state is
        // about to replace. The shown texts are then copied over by position, up to the shorter of
        // the two lists.
        templates::PrefetchEntry entry{ templatePrompt(*m_prompt), templateCategory(m_category),
            templates::parser::parseTemplateSegments(m_prompt->prompt) };
        const templates::TemplateFields leftFields = templates::parser::collectTemplateFields(entry.segments);
        const templates::TemplateFields &shownFields = m_state->fields();
        for (qsizetype i = 0; i < leftFields.size() && i < shownFields.size(); ++i)
            leftFields.at(i)->controller().replaceText(shownFields.at(i)->controller().text());
        left = std::move(entry);
    }
    // Replaced only now, because the entry above is built from the old prompt and category.
    m_prompt = prompt;
    m_category = category;
    m_state->adoptPrompt(next, std::move(segments));
    installForm();
    if (left) {
        // Stepping from A to B with direction 1 stores A under -1. An older entry there is
        // disposed first, as insert() would just overwrite it.
        if (const auto it = m_cache.find(-direction); it != m_cache.end())
            templates::PromptTemplateState::disposeFieldControllers(it->segments);
        m_cache.insert(-direction, std::move(*left));
    }
    emit promptChanged();
    emit neighboursChanged();
    m_state->scheduleNeighbourPrefetch(prefetch);
    if (changing)
        m_state->schedulePromptViewPostFrame();
}

// Rebuilds the field items and the form pieces from the state's current segments. It has to follow
// each adoptPrompt, since the earlier items belong to the fields of the earlier segments.
void PromptSendModel::installForm()
{
    for (send::TemplateFieldItem *item : std::as_const(m_items))
        item->deleteLater();
    m_items.clear();
    QPointer<PromptSendModel> self(this);
    for (const templates::TemplateFieldPtr &field : m_state->fields()) {
        auto *item = new send::TemplateFieldItem(field, false, this);
        item->setChangeCallback([this](const templates::TemplateField &f, const QString &text) {
            m_state->onTemplateFieldChanged(f, text);
        });
        item->setPasteFailure([this] { errorMessage(currentTranslations().editor().nothingToPaste()); });
        m_items.append(item);
    }
    m_pieces = pieceList(send::buildFormPieces(m_state->segments()));
    // The marks are set before formChanged, so a listener finds the new items already marked.
    updateMissing();
    emit formChanged();
}

void PromptSendModel::updateMissing()
{
    for (send::TemplateFieldItem *item : std::as_const(m_items))
        item->setMissing(m_state->isMissing(*item->field()));
}

void PromptSendModel::followLibrary()
{
    if (!isShown() || !m_prompt)
        return;
    const auto record = m_library->prompt(m_prompt->id);
    // A prompt that has vanished from the library stays on the page as last shown.
    if (!record)
        return;
    if (!(*record == *m_prompt)) {
        // Any difference in the record goes this way, and showPromptInPage decides whether the
        // form is rebuilt. The shown category serves as fallback when the record's own is not
        // found.
        showPromptInPage(*record, false, categoryFor(*record, m_category), 0);
        return;
    }
    const auto category = m_library->category(m_category.id);
    // The prompt itself is unchanged here, so a renamed or recoloured category needs the signal
    // but no work on the form.
    if (category && !(*category == m_category)) {
        m_category = *category;
        emit promptChanged();
    }
}

// Brings one cache side in line with the library: without a neighbour it is emptied, a matching
// entry stays with its inputs, and a stale one is replaced.
void PromptSendModel::prefetchNeighbour(int direction)
{
    const auto id = neighbour(direction);
    const auto record = id ? m_library->prompt(*id) : std::nullopt;
    if (!record) {
        if (const auto it = m_cache.find(direction); it != m_cache.end()) {
            templates::PromptTemplateState::disposeFieldControllers(it->segments);
            m_cache.erase(it);
        }
        return;
    }
    const templates::TemplatePrompt prompt = templatePrompt(*record);
    const templates::TemplateCategory category = templateCategory(categoryFor(*record, m_category));
    if (const auto it = m_cache.constFind(direction);
        it != m_cache.constEnd() && templates::PromptTemplateState::bothFieldChecksPass(*it, prompt, category))
        return;
    templates::PrefetchEntry entry = m_state->buildPrefetchEntry(prompt, category);
    if (const auto it = m_cache.find(direction); it != m_cache.end())
        templates::PromptTemplateState::disposeFieldControllers(it->segments);
    m_cache.insert(direction, std::move(entry));
}

void PromptSendModel::prefetchNow()
{
    if (!m_state || !isShown())
        return;
    // The timer's later runs find the entries valid and keep them.
    for (int direction : m_state->prefetchDirections())
        prefetchNeighbour(direction);
}

// Only asks the state for a step; the step begins when the state calls its stepToNeighbour hook,
// which leads to beginStep. A negative direction counts as -1, any other, 0 included, as 1.
void PromptSendModel::stepToNeighbour(int direction)
{
    if (m_state && isShown())
        m_state->stepToNeighbourPrompt(direction < 0 ? -1 : 1);
}

void PromptSendModel::stepShortcut(int direction, bool forced)
{
    if (m_state && isShown())
        m_state->stepPromptIfAllowed(direction < 0 ? -1 : 1, hasNext(), hasPrevious(), forced);
}

void PromptSendModel::beginStep(int direction)
{
    // Must come before setBusy: finishStep clears the busy state, and at an end of the list no
    // stepRequested would go out to lead there.
    if (!neighbour(direction))
        return;
    MessageBars::instance()->hideCurrent();
    m_state->setBusy(true);
    emit steppingChanged();
    // Focus is given up before the step is requested, so the page handles the step with no field
    // being edited.
    emit dropFocusRequested();
    emit stepRequested(direction);
}

bool PromptSendModel::loadNeighbour(int direction)
{
    if (!isShown())
        return false;
    // Looked up afresh, because the library may have changed since beginStep. When false is
    // returned the old prompt stays, and finishStep is still needed to clear the busy state.
    const auto id = neighbour(direction);
    const auto record = id ? m_library->prompt(*id) : std::nullopt;
    if (!record)
        return false;
    showPromptInPage(*record, true, categoryFor(*record, m_category), direction);
    return true;
}

void PromptSendModel::finishStep()
{
    if (!m_state)
        return;
    // Cleared before the queued steps are applied; in the other order it would undo the busy state
    // set by a step that starts from the queue.
    m_state->setBusy(false);
    emit steppingChanged();
    m_state->applyQueuedPromptSteps();
}

void PromptSendModel::notice(const QString &text) const
{
    MessageBars::instance()->showAppNotice(text, std::nullopt, m_sendBarOffset);
}

void PromptSendModel::errorMessage(const QString &text) const
{
    MessageBars::instance()->showAppMessage(text, std::nullopt, m_sendBarOffset);
}

// As a static function it needs no model, so a send can still write the clipboard after the page
// is gone.
void PromptSendModel::copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void PromptSendModel::copyFilledPrompt()
{
    if (m_state && isShown())
        m_state->copyFilledPrompt();
}

void PromptSendModel::copyShortcut(bool forced)
{
    if (m_state && isShown())
        m_state->copyFilledPromptUnlessTyping(forced);
}

void PromptSendModel::shareFilledPrompt()
{
    // No share sheet on this platform: the text goes to the clipboard and
    // the notice says so.
    copyFilledPrompt();
}

void PromptSendModel::sendToAiEngine(const QString &name)
{
    if (!m_state || !isShown())
        return;
    const auto engine = send::findAiEngine(name);
    if (!engine)
        return;
    const auto text = m_state->composeFilledPrompt();
    if (!text)
        return;
    // An override supplies the openers only; its clipboard, visibility, notice and error hooks are
    // replaced below.
    send::AiEngineOpenHooks hooks = g_openHooksOverride.value_or(send::platformOpenHooks());
    // The page may close while the browser opens: only what is still
    // there is touched, and the clipboard is written all the same.
    const QPointer<PromptSendModel> self(this);
    hooks.copyText = &PromptSendModel::copyToClipboard;
    hooks.isShown = [self] { return self && self->isShown(); };
    hooks.notice = [self](const QString &t) {
        if (self)
            self->notice(t);
    };
    hooks.errorMessage = [self](const QString &t) {
        if (self)
            self->errorMessage(t);
    };
    // The task runs detached and gets engine, text and hooks by value, so it does not depend on
    // this object staying alive.
    detachTask(QStringLiteral("Send to ") + name, send::openAiEngineWithPrompt(*engine, *text, std::move(hooks)));
}

void PromptSendModel::resetInputs()
{
    if (!m_state || !m_prompt || !isShown())
        return;
    emit dropFocusRequested();
    templates::TemplateSegments fresh = templates::parser::parseTemplateSegments(m_prompt->prompt);
    // Read before the fresh segments move into the state, as their controllers hold the default
    // texts only until then.
    QStringList defaults;
    for (const templates::TemplateFieldPtr &f : templates::parser::collectTemplateFields(fresh))
        defaults.append(f->controller().text());
    m_state->adoptPrompt(templatePrompt(*m_prompt), std::move(fresh));
    // Adopting restores the remembered inputs; a reset starts from the defaults.
    const templates::TemplateFields &fields = m_state->fields();
    for (qsizetype i = 0; i < fields.size() && i < defaults.size(); ++i)
        fields.at(i)->controller().replaceText(defaults.at(i));
    // The texts were just replaced in the controllers directly, so values formatted from the
    // earlier inputs must not be reused.
    m_state->clearFormattedValueCache();
    installForm();
    m_state->schedulePromptViewPostFrame();
    // The store may still hold the inputs from before the reset, so the defaults are scheduled to
    // be saved over them.
    m_state->scheduleRememberedInputsSave();
    notice(currentTranslations().messages().promptInputsReset());
}

// Does not signal by itself: enginesChanged follows from the settingsChanged connection made in
// open(). A failed write ends in the log.
void PromptSendModel::setAiEngineEnabled(const QString &name, bool on)
{
    if (!m_settings)
        return;
    try {
        send::toggleAiEngine(*m_settings, name, on);
    } catch (const std::exception &error) {
        log().warning(QStringLiteral("Could not store the AI services: %1").arg(QString::fromUtf8(error.what())));
    }
}

void PromptSendModel::pasteInto(send::TemplateFieldItem *item)
{
    if (!item || !isShown())
        return;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a clipboard the item gets an empty text, as it holds the callback for a failed
    // paste.
    item->pasteText(clipboard ? clipboard->text() : QString());
}

void PromptSendModel::editCurrentPrompt()
{
    if (!isShown() || !m_prompt)
        return;
    detachTask(QStringLiteral("SendPage.edit"), runEdit());
}

// Opens the editor over this page and takes up the edited record afterwards. The model may be
// destroyed during the wait, so the id is copied beforehand and members are reached through the
// QPointer after it.
QCoro::Task<void> PromptSendModel::runEdit()
{
    QPointer<PromptSendModel> self(this);
    try {
        // Looks for the page among the built-in resources first, so a build without the editor
        // logs a warning instead of navigating to nothing.
        if (!QFile::exists(QStringLiteral(":/Brindlewick/") + kEditorPage)) {
            log().warning(QStringLiteral("The prompt editor is not part of this build"));
            co_return;
        }
        const QString id = m_prompt->id;
        auto editing = Navigator::instance()->pushAndWait(kEditorPage,
            { { QStringLiteral("promptId"), id }, { QStringLiteral("categoryId"), m_prompt->categoryId },
                { QStringLiteral("noticeBottomOffset"), m_sendBarOffset } },
            PageTransition::fade());
        co_await std::move(editing);
        if (!self || !self->isShown())
            co_return;
        const auto record = self->m_library->prompt(id);
        // A prompt trashed or removed during the edit has nothing left to send, so the page asks
        // to be closed.
        if (!record || record->whenDeleted) {
            emit self->closeRequested();
            co_return;
        }
        // Saving first matters when the edit changed the text: the form is then rebuilt, and
        // adopting the prompt brings the stored inputs back into it.
        self->showPromptInPage(*record, true, self->categoryFor(*record, self->m_category), 0);
    } catch (const std::exception &error) {
        log().warning(QStringLiteral("Editing failed: %1").arg(QString::fromUtf8(error.what())));
    }
}

void PromptSendModel::confirmDeletePrompt()
{
    if (!isShown() || !m_prompt)
        return;
    detachTask(QStringLiteral("SendPage.delete"), runDelete());
}

QCoro::Task<void> PromptSendModel::runDelete()
{
    QPointer<PromptSendModel> self(this);
    try {
        const QString id = m_prompt->id;
        const auto &texts = currentTranslations().trash();
        auto asking = Dialogs::instance()->showConfirmationDialog(texts.deletePromptQuestion(), texts.itemWillBeMoved());
        const bool confirmed = co_await std::move(asking);
        // Closing the page while the question is open counts as a refusal, even if the answer is
        // yes.
        if (!confirmed || !self || !self->isShown())
            co_return;
        send::SendPageLibrary *library = self->m_library;
        // The opener trashes it and offers the way to the trash, as its own
        // cards do; the page is gone by the time that notice shows.
        QPointer<QObject> handler = self->m_deleteHandler;
        emit self->closeRequested();
        // invokeMethod returns false when the handler has no such method. The library then moves
        // the prompt itself, so a handler that was reached does not lead to a second move.
        if (!handler || !QMetaObject::invokeMethod(handler, "movePromptToTrash", Q_ARG(QString, id)))
            library->moveToTrash(id);
    } catch (const std::exception &error) {
        log().warning(QStringLiteral("Deleting failed: %1").arg(QString::fromUtf8(error.what())));
    }
}
