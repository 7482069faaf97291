/*
 * Holds the form of the prompt on view: its parsed segments, their fields, the remembered inputs
 * and up to two prefetched neighbours. A new prompt goes through install(), which restores stored
 * values before it swaps the segments in and releases the old controllers. Edits start a delayed
 * save, and leaving a prompt or closing saves at once on request. Prefetching works through a list
 * of directions, one per timer run, and a generation number makes steps of an older request fall
 * away.
 */
#include "templates/prompttemplatestate.h"

#include "templates/rememberedinputs.h"
#include "templates/templatefill.h"
#include "templates/templateparser.h"

namespace templates {

PromptTemplateState::PromptTemplateState(TemplateInputStore &store, TemplateViewHooks hooks, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_hooks(std::move(hooks))
{
    m_prefetchTimer.setSingleShot(true);
    m_prefetchTimer.setInterval(kPrefetchDelay);
    connect(&m_prefetchTimer, &QTimer::timeout, this, [this] { prefetchTimerFired(m_prefetchTimerGeneration); });
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &PromptTemplateState::saveRememberedInputs);
}

// Releases the controllers without saving; close() is the call that also saves.
PromptTemplateState::~PromptTemplateState()
{
    disposeFieldControllers(m_segments);
    for (const PrefetchEntry &entry : std::as_const(m_prefetchEntries))
        disposeFieldControllers(entry.segments);
}

void PromptTemplateState::loadPrompt(const TemplatePrompt &prompt, bool saveFirst)
{
    // The same id and body keep the parsed form, so the controllers and the text typed into them
    // survive a change in the prompt's other data.
    if (prompt.id == m_prompt.id && prompt.body == m_prompt.body && !m_segments.isEmpty()) {
        m_prompt = prompt;
        emit promptChanged();
        return;
    }
    // This must come before install(), because saving reads m_prompt and m_fields, which install()
    // replaces.
    if (saveFirst)
        saveRememberedInputs();
    install(prompt, parser::parseTemplateSegments(prompt.body));
}

void PromptTemplateState::adoptPrompt(const TemplatePrompt &prompt, TemplateSegments segments, bool saveFirst)
{
    if (saveFirst)
        saveRememberedInputs();
    install(prompt, std::move(segments));
}

void PromptTemplateState::install(const TemplatePrompt &prompt, TemplateSegments segments)
{
    // A save still waiting would run against the new prompt. The old values are kept only if the
    // caller saved them first.
    m_saveTimer.stop();
    const TemplateFields fields = parser::collectTemplateFields(segments);
    // Cleared before the restore, which primes the cache with the new form's values.
    clearFormattedValueCache();
    restoreRememberedInputs(fields, prompt);
    const TemplateSegments replaced = std::exchange(m_segments, std::move(segments));
    m_fields = fields;
    m_prompt = prompt;
    if (!m_missingFields.isEmpty()) {
        m_missingFields.clear();
        emit missingFieldsChanged();
    }
    // Re-adopting the shown list must not release its own controllers.
    if (replaced.constData() != m_segments.constData())
        disposeFieldControllers(replaced);
    emit promptChanged();
}

// Fills the controllers from the store. Prefetching passes false for recordRestored, so that
// m_lastRemembered goes on describing what was saved or restored for the form on view.
void PromptTemplateState::restoreRememberedInputs(
    const TemplateFields &fields, const TemplatePrompt &prompt, bool recordRestored)
{
    if (!m_hooks.rememberInputs() || fields.isEmpty())
        return;
    const auto stored = remembered::readRememberedInputs(m_store, prompt.id, prompt.body);
    // Values belong to fields by position only: another count means
    // another form, whatever the hash says.
    if (!stored || stored->size() != fields.size())
        return;
    QStringList resolved;
    resolved.reserve(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TemplateField &field = *fields.at(i);
        const QString value = resolvedFieldValue(field, stored->at(i));
        field.controller().replaceText(value);
        // The controller now holds the resolved text, so that text is entered as its own result
        // and the next lookup need not work it out.
        m_cache.prime(field, value, value);
        resolved.append(value);
    }
    // With this snapshot in place, a save before any edit finds nothing new and skips the store.
    if (recordRestored)
        m_lastRemembered = RememberedSnapshot{ prompt.id, prompt.body, resolved };
}

void PromptTemplateState::scheduleRememberedInputsSave()
{
    // Starting a running timer restarts it, so a burst of typing leads to one save after the last
    // change. With remembering turned off, a save already waiting is cancelled.
    if (m_hooks.rememberInputs())
        m_saveTimer.start();
    else
        m_saveTimer.stop();
}

QStringList PromptTemplateState::currentValues() const
{
    QStringList values;
    values.reserve(m_fields.size());
    for (const TemplateFieldPtr &f : m_fields)
        values.append(f->controller().text());
    return values;
}

void PromptTemplateState::saveRememberedInputs()
{
    m_saveTimer.stop();
    if (!m_hooks.rememberInputs())
        return;
    // The snapshot carries id and body besides the values, so equal values under another prompt do
    // not pass for saved.
    RememberedSnapshot snapshot{ m_prompt.id, m_prompt.body, currentValues() };
    if (m_lastRemembered == snapshot)
        return;
    // A prompt without fields has nothing to remember, and its stored entry is removed instead of
    // written empty.
    if (snapshot.values.isEmpty())
        remembered::forgetRememberedInputs(m_store, m_prompt.id);
    else
        remembered::writeRememberedInputs(m_store, m_prompt.id, m_prompt.body, snapshot.values);
    m_lastRemembered = std::move(snapshot);
}

void PromptTemplateState::onTemplateFieldChanged(const TemplateField &field, const QString &text)
{
    if (m_readOnly)
        return;
    scheduleRememberedInputsSave();
    // Editing can only shorten the list of missing fields; composeFilledPrompt() alone adds to it.
    // The message goes once the last listed field is complete.
    if (!isMissing(field) || !templates::isFieldValueComplete(field, text, m_cache))
        return;
    m_missingFields.removeIf([&field](const TemplateFieldPtr &f) { return f.get() == &field; });
    emit missingFieldsChanged();
    if (m_missingFields.isEmpty())
        m_hooks.hideMessage();
}

// Gives no text while a required field is missing. The marks and the message are touched only
// while the view is shown, but the result is the same when it is hidden.
std::optional<QString> PromptTemplateState::composeFilledPrompt()
{
    TemplateFields missing = fill::missingRequiredFields(m_fields, m_cache);
    const bool shown = m_hooks.isShown();
    if (!missing.isEmpty()) {
        if (shown) {
            m_missingFields = std::move(missing);
            emit missingFieldsChanged();
            m_hooks.showMissingFieldsMessage();
        }
        return std::nullopt;
    }
    if (!m_missingFields.isEmpty() && shown) {
        m_missingFields.clear();
        emit missingFieldsChanged();
    }
    return fill::renderSegments(m_segments, m_cache);
}

bool PromptTemplateState::isMissing(const TemplateField &field) const
{
    return std::any_of(m_missingFields.cbegin(), m_missingFields.cend(),
        [&field](const TemplateFieldPtr &f) { return f.get() == &field; });
}

void PromptTemplateState::copyFilledPrompt()
{
    if (const auto text = composeFilledPrompt())
        m_hooks.copyText(*text);
}

void PromptTemplateState::copyFilledPromptUnlessTyping(bool forced)
{
    if (!forced && m_hooks.isTextInputFocused())
        return;
    copyFilledPrompt();
}

void PromptTemplateState::stepPromptIfAllowed(int offset, bool forwardAllowed, bool backAllowed, bool forced)
{
    if (!forced && m_hooks.isTextInputFocused())
        return;
    if ((offset < 0 && !backAllowed) || (offset > 0 && !forwardAllowed))
        return;
    stepToNeighbourPrompt(offset);
}

void PromptTemplateState::stepToNeighbourPrompt(int offset)
{
    if (m_busy) {
        queuePromptStep(offset);
        return;
    }
    m_hooks.stepToNeighbour(offset);
}

// Keeps only the sign of the offset, so 3 is queued as one step forward. When the queue is full
// the oldest step makes room.
void PromptTemplateState::queuePromptStep(int offset)
{
    if (offset == 0)
        return;
    if (m_stepQueue.size() >= kMaxQueuedSteps)
        m_stepQueue.removeFirst();
    m_stepQueue.append(offset < 0 ? -1 : 1);
}

void PromptTemplateState::applyQueuedPromptSteps()
{
    if (!m_hooks.isShown() || m_busy)
        return;
    // Carries out at most one step per call and leaves the rest queued. Steps that lead past
    // either end are dropped: at the last of three prompts with +1 and -1 queued, +1 aims at index
    // 3 and is skipped, then -1 goes to index 1. If the prompt is not in the list, the whole queue
    // empties.
    while (!m_stepQueue.isEmpty()) {
        const int offset = m_stepQueue.takeFirst();
        const QStringList ids = m_hooks.navigablePromptIds();
        const qsizetype position = ids.indexOf(m_prompt.id);
        if (position < 0)
            continue;
        const qsizetype target = position + offset;
        if (target >= 0 && target < ids.size()) {
            stepToNeighbourPrompt(offset);
            return;
        }
    }
}

void PromptTemplateState::schedulePromptViewPostFrame()
{
    if (!m_hooks.isShown())
        return;
    // By the next frame this object may be gone or the focus may have moved, so everything is
    // checked again there.
    m_hooks.afterNextFrame([self = QPointer<PromptTemplateState>(this)] {
        if (!self || !self->m_hooks.isShown() || self->m_hooks.isTextInputFocused() || self->m_hooks.pageHasFocus())
            return;
        self->m_hooks.focusPage();
    });
}

// Any difference in the prompt or its category makes a prefetched entry unfit for use.
bool PromptTemplateState::bothFieldChecksPass(
    const PrefetchEntry &entry, const TemplatePrompt &prompt, const TemplateCategory &category)
{
    return entry.prompt == prompt && entry.category == category;
}

PrefetchEntry PromptTemplateState::buildPrefetchEntry(const TemplatePrompt &prompt, const TemplateCategory &category)
{
    PrefetchEntry entry{ prompt, category, parser::parseTemplateSegments(prompt.body) };
    restoreRememberedInputs(parser::collectTemplateFields(entry.segments), prompt, false);
    return entry;
}

// A stored entry is answerable for its field controllers, so the one being replaced must have them
// disposed before it is overwritten.
void PromptTemplateState::setPrefetchEntry(int direction, PrefetchEntry entry)
{
    const auto it = m_prefetchEntries.find(direction);
    if (it != m_prefetchEntries.end()) {
        disposeFieldControllers(it->segments);
        *it = std::move(entry);
    } else {
        m_prefetchEntries.insert(direction, std::move(entry));
    }
}

void PromptTemplateState::removePrefetchEntry(int direction)
{
    const auto it = m_prefetchEntries.find(direction);
    if (it == m_prefetchEntries.end())
        return;
    disposeFieldControllers(it->segments);
    m_prefetchEntries.erase(it);
}

// The pointer leads into the stored entries; use it before they are next changed.
const PrefetchEntry *PromptTemplateState::prefetchEntry(int direction) const
{
    const auto it = m_prefetchEntries.constFind(direction);
    return it == m_prefetchEntries.constEnd() ? nullptr : &*it;
}

// Replaces the earlier request. Only -1 and 1 count, each once and in the given order, so 1, 1, 0,
// -1 becomes 1, -1. A list with neither leaves the earlier request running.
void PromptTemplateState::scheduleNeighbourPrefetch(const QList<int> &directions)
{
    QList<int> kept;
    for (int d : directions)
        if ((d == -1 || d == 1) && !kept.contains(d))
            kept.append(d);
    if (kept.isEmpty())
        return;
    m_prefetchDirections = kept;
    // A step already queued on the event loop cannot be stopped like the timer; the new number
    // makes it return without work.
    ++m_prefetchGeneration;
    m_prefetchTimer.stop();
    m_prefetchTimerRunning = false;
    startNeighbourPrefetchTimer(m_prefetchGeneration);
}

void PromptTemplateState::startNeighbourPrefetchTimer(int generation)
{
    if (m_prefetchTimerRunning || m_prefetchDirections.isEmpty())
        return;
    m_prefetchTimerRunning = true;
    m_prefetchTimer.stop();
    m_prefetchTimerGeneration = generation;
    m_prefetchTimer.start();
}

void PromptTemplateState::prefetchTimerFired(int generation)
{
    m_prefetchTimer.stop();
    // m_prefetchTimerRunning stays set here until the queued step clears it, so no second timer
    // starts in between.
    if (!m_closed && m_hooks.isShown() && generation == m_prefetchGeneration) {
        // Run between frames rather than inside the timer's turn.
        QMetaObject::invokeMethod(
            this, [this, generation] { runPrefetchStep(generation); }, Qt::QueuedConnection);
        return;
    }
    m_prefetchTimerRunning = false;
}

void PromptTemplateState::runPrefetchStep(int generation)
{
    m_prefetchTimerRunning = false;
    // Checked again because the view may have closed, hidden or asked anew while the step was
    // queued.
    if (m_closed || !m_hooks.isShown() || generation != m_prefetchGeneration || m_prefetchDirections.isEmpty())
        return;
    const int direction = m_prefetchDirections.takeFirst();
    m_hooks.prefetchNeighbour(direction);
    // The hook may itself close the view or schedule a new prefetch, so the state is tested afresh
    // before the next direction gets its timer.
    if (!m_prefetchDirections.isEmpty() && !m_closed && m_hooks.isShown() && generation == m_prefetchGeneration)
        startNeighbourPrefetchTimer(generation);
}

void PromptTemplateState::disposeFieldControllers(const TemplateSegments &segments)
{
    for (const TemplateSegment &s : segments)
        if (s.isField())
            s.fieldPtr->controller().dispose();
}

void PromptTemplateState::close()
{
    if (m_closed)
        return;
    m_prefetchTimer.stop();
    m_prefetchTimerRunning = false;
    // The save reads the text from the controllers, so it has to precede their disposal.
    saveRememberedInputs();
    m_closed = true;
    disposeFieldControllers(m_segments);
    for (const PrefetchEntry &entry : std::as_const(m_prefetchEntries))
        disposeFieldControllers(entry.segments);
    m_prefetchEntries.clear();
}

} // namespace templates
