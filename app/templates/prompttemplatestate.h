#pragma once
// The template half of the prompt view page, without any view: the parsed
// segments of the shown prompt and its fields, the formatted-value cache,
// remembered inputs (restore, the debounced save, the last snapshot), the
// fill with its missing-field set, the guarded copy and step actions, the
// queue of steps asked for while a step runs, and the timing of the
// neighbour prefetch. The page supplies what only a view knows (whether it
// is shown, focus, frames, the message bar, the prompt list) as hooks.

#include "templates/fieldvalues.h"
#include "templates/templateinputstore.h"
#include "templates/templatesegment.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace templates {

// The prompt values the page compares and shows; the screens map their
// records into these.
struct TemplatePrompt {
    QString id;
    QString title;
    QString body;
    QString categoryId;
    qint64 timestamp = 0;
    std::optional<qint64> whenDeleted;
    friend bool operator==(const TemplatePrompt &, const TemplatePrompt &) = default;
};

struct TemplateCategory {
    QString id;
    QString name;
    qint64 color = 0;
    qint64 icon = 0;
    std::optional<qint64> whenDeleted;
    friend bool operator==(const TemplateCategory &, const TemplateCategory &) = default;
};

struct PrefetchEntry {
    TemplatePrompt prompt;
    TemplateCategory category;
    TemplateSegments segments;
};

struct RememberedSnapshot {
    QString promptId;
    QString body;
    QStringList values;
    friend bool operator==(const RememberedSnapshot &, const RememberedSnapshot &) = default;
};

struct TemplateViewHooks {
    std::function<bool()> isShown = [] { return true; };
    // The setting "remember_inputs".
    std::function<bool()> rememberInputs = [] { return false; };
    std::function<bool()> isTextInputFocused = [] { return false; };
    std::function<QStringList()> navigablePromptIds = [] { return QStringList(); };
    // The page's animated step to the prompt `offset` places away.
    std::function<void(int offset)> stepToNeighbour = [](int) {};
    std::function<void()> showMissingFieldsMessage = [] {};
    std::function<void()> hideMessage = [] {};
    // Clipboard and confirmation of a filled prompt.
    std::function<void(const QString &text)> copyText = [](const QString &) {};
    std::function<void(std::function<void()>)> afterNextFrame = [](std::function<void()> f) { f(); };
    std::function<bool()> pageHasFocus = [] { return false; };
    std::function<void()> focusPage = [] {};
    // Prepares the neighbour in one direction (-1 or 1) for the cache.
    std::function<void(int direction)> prefetchNeighbour = [](int) {};
};

class PromptTemplateState final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSaveDelay{ 800 };
    static constexpr std::chrono::milliseconds kPrefetchDelay{ 120 };
    static constexpr int kMaxQueuedSteps = 8;

    PromptTemplateState(TemplateInputStore &store, TemplateViewHooks hooks, QObject *parent = nullptr);
    ~PromptTemplateState() override;

    // Shown prompt. Both parse nothing when the prompt has the shown id and
    // body; otherwise the new segments get the remembered inputs and the
    // replaced ones are released.
    void loadPrompt(const TemplatePrompt &prompt, bool saveFirst = false);
    void adoptPrompt(const TemplatePrompt &prompt, TemplateSegments segments, bool saveFirst = false);
    const TemplatePrompt &prompt() const { return m_prompt; }
    const TemplateSegments &segments() const { return m_segments; }
    const TemplateFields &fields() const { return m_fields; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QString formattedFieldValue(const TemplateField &field) { return m_cache.formattedFieldValue(field); }
    bool isFieldValueComplete(const TemplateField &field) { return templates::isFieldValueComplete(field, m_cache); }
    void clearFormattedValueCache() { m_cache.clear(); }
    const FormattedValueCache &formattedValueCache() const { return m_cache; }

    // Remembered inputs.
    void restoreRememberedInputs(
        const TemplateFields &fields, const TemplatePrompt &prompt, bool recordRestored = true);
    void scheduleRememberedInputsSave();
    void saveRememberedInputs();
    void clearHeldValue() { m_lastRemembered.reset(); }
    const std::optional<RememberedSnapshot> &lastRemembered() const { return m_lastRemembered; }
    bool isSaveScheduled() const { return m_saveTimer.isActive(); }
    // A control changed its field's text.
    void onTemplateFieldChanged(const TemplateField &field, const QString &text);

    // Fill.
    std::optional<QString> composeFilledPrompt();
    const TemplateFields &missingFields() const { return m_missingFields; }
    bool isMissing(const TemplateField &field) const;
    void copyFilledPrompt();
    void copyFilledPromptUnlessTyping(bool forced);

    // Steps.
    void stepPromptIfAllowed(int offset, bool forwardAllowed, bool backAllowed, bool forced);
    void stepToNeighbourPrompt(int offset);
    void setBusy(bool busy) { m_busy = busy; }
    bool isBusy() const { return m_busy; }
    void queuePromptStep(int offset);
    const QList<int> &stepQueue() const { return m_stepQueue; }
    void applyQueuedPromptSteps();
    void schedulePromptViewPostFrame();

    // Neighbour prefetch.
    static bool bothFieldChecksPass(
        const PrefetchEntry &entry, const TemplatePrompt &prompt, const TemplateCategory &category);
    PrefetchEntry buildPrefetchEntry(const TemplatePrompt &prompt, const TemplateCategory &category);
    void setPrefetchEntry(int direction, PrefetchEntry entry);
    void removePrefetchEntry(int direction);
    const PrefetchEntry *prefetchEntry(int direction) const;
    void scheduleNeighbourPrefetch(const QList<int> &directions = { -1, 1 });
    void startNeighbourPrefetchTimer(int generation);
    // The prefetch timer's call-back; public so a page (or a test) can run it.
    void prefetchTimerFired(int generation);
    const QList<int> &prefetchDirections() const { return m_prefetchDirections; }
    int prefetchGeneration() const { return m_prefetchGeneration; }
    bool isPrefetchTimerRunning() const { return m_prefetchTimerRunning; }
    bool isPrefetchTimerPending() const { return m_prefetchTimer.isActive(); }

    static void disposeFieldControllers(const TemplateSegments &segments);

    // The page closes: timers stop, the inputs are saved once, every
    // controller is released.
    void close();

signals:
    void promptChanged();
    void missingFieldsChanged();

private:
    void install(const TemplatePrompt &prompt, TemplateSegments segments);
    void runPrefetchStep(int generation);
    QStringList currentValues() const;

    TemplateInputStore &m_store;
    TemplateViewHooks m_hooks;
    TemplatePrompt m_prompt;
    TemplateSegments m_segments;
    TemplateFields m_fields;
    FormattedValueCache m_cache;
    std::optional<RememberedSnapshot> m_lastRemembered;
    TemplateFields m_missingFields;
    bool m_readOnly = false;
    bool m_busy = false;
    bool m_closed = false;
    QList<int> m_stepQueue;
    QList<int> m_prefetchDirections;
    int m_prefetchGeneration = 0;
    int m_prefetchTimerGeneration = 0;
    bool m_prefetchTimerRunning = false;
    QTimer m_prefetchTimer;
    QTimer m_saveTimer;
    QHash<int, PrefetchEntry> m_prefetchEntries;
};

} // namespace templates
