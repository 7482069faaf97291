/*
 * Drives a PromptTemplateState through fake page hooks and an in-memory store. A test sets flags
 * on FakePage, loads a prompt, calls the state and compares what the hooks recorded. Work that
 * normally waits for a timer or a finished step is triggered by hand, through calls such as
 * prefetchTimerFired and applyQueuedPromptSteps, so no test depends on real delays. The store and
 * the page are declared before the states that use them and therefore outlive them, which also
 * lets several states share the same saved inputs.
 */
#include "templates/prompttemplatestate.h"
#include "templates/rememberedinputs.h"

#include "templatetestsupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace templates;
using templates::testing::MemoryInputStore;

namespace {

// A page as the hooks see it: flags the test flips and records of what the
// state asked for.
struct FakePage {
    // The defaults describe a page in view with remembering on and nobody typing, so a test
    // changes just the flag it is about.
    bool shown = true;
    bool remember = true;
    bool typing = false;
    bool pageFocused = false;
    QStringList ids;
    QList<int> steps;
    QStringList copies;
    QList<int> prefetched;
    int missingMessages = 0;
    int hiddenMessages = 0;
    int focusRequests = 0;
    // May stay empty, in which case a step is only recorded. A test sets it to load the
    // neighbouring prompt from inside the hook.
    std::function<void(int)> onStep;

    // The lambdas capture this and read the flags at each call, so a flag flipped after the state
    // was built still takes effect. The page must not move or be destroyed while the state can
    // call a hook.
    TemplateViewHooks hooks()
    {
        TemplateViewHooks h;
        h.isShown = [this] { return shown; };
        h.rememberInputs = [this] { return remember; };
        h.isTextInputFocused = [this] { return typing; };
        h.navigablePromptIds = [this] { return ids; };
        h.stepToNeighbour = [this](int offset) {
            // Recorded before onStep runs, so the list keeps the order of the steps even if onStep
            // asks for another one.
            steps.append(offset);
            if (onStep)
                onStep(offset);
        };
        h.showMissingFieldsMessage = [this] { ++missingMessages; };
        h.hideMessage = [this] { ++hiddenMessages; };
        h.copyText = [this](const QString &t) { copies.append(t); };
        h.pageHasFocus = [this] { return pageFocused; };
        h.focusPage = [this] { ++focusRequests; };
        h.prefetchNeighbour = [this](int d) { prefetched.append(d); };
        return h;
    }
};

TemplatePrompt promptOf(const QString &id, const QString &body)
{
    return TemplatePrompt{ id, QString(), body, {}, 0, {} };
}

// Acts as one edit by the user: the controller gets the text first, then the state is told of the
// change with the same text. The prompt must be loaded already, as the index goes into the fields
// of the shown prompt.
void type(PromptTemplateState &state, int field, const QString &text)
{
    const TemplateField &f = *state.fields().at(field);
    f.controller().setText(text);
    state.onTemplateFieldChanged(f, text);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row.
class TestPromptTemplateState final : public QObject {
    Q_OBJECT

private slots:
    // Inputs saved for a prompt come back when it is opened again, and stay
    // away once its body has changed.
    void rememberedRoundTrip()
    {
        MemoryInputStore store;
        FakePage page;
        const QString body = QStringLiteral("[Tone|dropdown:calm|urgent] [n|number(0,10)] [m|multiselect:a|b|c]");
        {
            PromptTemplateState state(store, page.hooks());
            state.loadPrompt(promptOf("p1", body));
            type(state, 0, QStringLiteral("urgent"));
            type(state, 1, QStringLiteral("7"));
            // The literal is split because a hex escape takes all hex digits that follow: written
            // in one piece, the a after 1f would become part of the character code. The options
            // are picked as c, then a, against their order in the body, and must come back in that
            // order.
            type(state, 2,
                QStringLiteral("c\x1f"
                               "a"));
            // The save is only scheduled here and no event loop runs before close(), so the key
            // found below cannot come from a timer.
            QVERIFY(state.isSaveScheduled());
            state.close();
        }
        QCOMPARE(store.keys(), QStringList{ "prompt_inputs_p1" });

        PromptTemplateState again(store, page.hooks());
        again.loadPrompt(promptOf("p1", body));
        QStringList texts;
        for (const auto &f : again.fields())
            texts << f->controller().text();
        QCOMPARE(texts,
            (QStringList{ "urgent", "7",
                QStringLiteral("c\x1f"
                               "a") }));
        const TemplateFieldController &c = again.fields().first()->controller();
        // Restoring a text leaves the cursor behind its last character, at 6 for "urgent".
        QCOMPARE(c.cursorPosition(), int(c.text().size()));
        QVERIFY(again.lastRemembered());

        PromptTemplateState edited(store, page.hooks());
        // One added blank makes this another body, so the saved texts are not used and the
        // dropdown shows its first option.
        edited.loadPrompt(promptOf("p1", body + u' '));
        QCOMPARE(edited.fields().first()->controller().text(), QStringLiteral("calm"));
        QVERIFY(!edited.lastRemembered());
    }

    void restoreRules_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("setting off") << false << QStringList{ "no", "5" } << QStringList{ "yes", "0" };
        // One saved text for two fields drops the record as a whole; even the "no" that would suit
        // the first field is not used.
        QTest::newRow("count differs") << true << QStringList{ "no" } << QStringList{ "yes", "0" };
        // Saved texts go through the rules of their field: 12.5 lies above the range 0 to 10 and
        // comes back as 10.
        QTest::newRow("resolved for the kind") << true << QStringList{ "no", "12.5" } << QStringList{ "no", "10" };
        // The record is readable, but neither text suits its field, so both fields end up as in a
        // prompt without saved inputs.
        QTest::newRow("option gone") << true << QStringList{ "maybe", "x" } << QStringList{ "yes", "0" };
    }
    void restoreRules()
    {
        QFETCH(bool, remember);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        MemoryInputStore store;
        const QString body = QStringLiteral("[a|radio:yes|no] [n|number(0,10)]");
        // Stored under the same id and body that are loaded below, so a row that falls back does
        // so for its own reason and not because of a stale record.
        remembered::writeRememberedInputs(store, QStringLiteral("p"), body, stored);
        FakePage page;
        page.remember = remember;
        PromptTemplateState state(store, page.hooks());
        state.loadPrompt(promptOf("p", body));
        QStringList texts;
        for (const auto &f : state.fields())
            texts << f->controller().text();
        QCOMPARE(texts, expected);
    }

    void saveSkipsUnchangedAndForgetsFieldless()
    {
        MemoryInputStore store;
        FakePage page;
        PromptTemplateState state(store, page.hooks());
        state.loadPrompt(promptOf("p", QStringLiteral("[x]")));
        type(state, 0, QStringLiteral("1"));
        state.saveRememberedInputs();
        state.saveRememberedInputs();
        // The second save finds the same texts and does not reach the store.
        QCOMPARE(store.writes, 1);

        // The body lost its fields: the old record goes with the next save.
        state.loadPrompt(promptOf("p", QStringLiteral("no fields")));
        state.saveRememberedInputs();
        QCOMPARE(store.keys(), QStringList());

        // With remembering off, neither the edit nor close() may leave a record for the new
        // prompt.
        page.remember = false;
        state.loadPrompt(promptOf("q", QStringLiteral("[y]")));
        type(state, 0, QStringLiteral("2"));
        QVERIFY(!state.isSaveScheduled());
        state.close();
        QCOMPARE(store.keys(), QStringList());
    }

    void composeMarksMissingFields()
    {
        MemoryInputStore store;
        FakePage page;
        PromptTemplateState state(store, page.hooks());
        state.loadPrompt(promptOf("p", QStringLiteral("[a] [b] [?c]")));
        // Created after the prompt is loaded, so signals sent during loading are not counted. One
        // compose call that finds two missing fields must signal once, not once per field; the
        // field marked with ? may stay empty.
        QSignalSpy changes(&state, &PromptTemplateState::missingFieldsChanged);
        QCOMPARE(state.composeFilledPrompt(), std::nullopt);
        QCOMPARE(state.missingFields().size(), 2);
        QCOMPARE(page.missingMessages, 1);
        QCOMPARE(changes.size(), 1);

        type(state, 0, QStringLiteral("A"));
        QCOMPARE(state.missingFields().size(), 1);
        // The message stays up while b is still missing, and is hidden once when the last missing
        // field gets its text.
        QCOMPARE(page.hiddenMessages, 0);
        type(state, 1, QStringLiteral("B"));
        QVERIFY(state.missingFields().isEmpty());
        QCOMPARE(page.hiddenMessages, 1);

        state.copyFilledPromptUnlessTyping(false);
        // The empty optional field adds nothing, but the blank in front of it is part of the body
        // and stays, hence the space after B.
        QCOMPARE(page.copies, QStringList{ "A B " });
    }

    void guardedActions_data()
    {
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("backAllowed");
        QTest::addColumn<bool>("acts");

        QTest::newRow("step back allowed") << false << false << -1 << true << true;
        QTest::newRow("step back not allowed") << false << false << -1 << false << false;
        QTest::newRow("typing blocks") << true << false << 1 << true << false;
        QTest::newRow("forced while typing") << true << true << 1 << true << true;
    }
    void guardedActions()
    {
        QFETCH(bool, typing);
        QFETCH(bool, forced);
        QFETCH(int, offset);
        QFETCH(bool, backAllowed);
        QFETCH(bool, acts);
        MemoryInputStore store;
        FakePage page;
        page.typing = typing;
        PromptTemplateState state(store, page.hooks());
        state.loadPrompt(promptOf("p", QStringLiteral("text")));
        // The last argument overrides the typing guard. Whether a step of -1 may run depends on
        // backAllowed, which the two rows without typing compare.
        state.stepPromptIfAllowed(offset, true, backAllowed, forced);
        state.copyFilledPromptUnlessTyping(forced);
        QCOMPARE(page.steps.size(), acts ? 1 : 0);
        // Copy is guarded by typing alone.
        QCOMPARE(page.copies.size(), (!typing || forced) ? 1 : 0);
    }

    // Steps asked for while a step runs wait in the queue and are applied
    // one at a time; a step that would leave the list is dropped.
    void queuedSteps()
    {
        MemoryInputStore store;
        FakePage page;
        page.ids = { "a", "b", "c" };
        PromptTemplateState state(store, page.hooks());
        // Plays the page's part in a step: it marks the state busy, then loads the prompt at the
        // new position. Being busy is what sends the following steps to the queue.
        page.onStep = [&](int offset) {
            const qsizetype at = page.ids.indexOf(state.prompt().id);
            state.setBusy(true);
            state.loadPrompt(promptOf(page.ids.at(at + offset), QStringLiteral("body")));
        };
        state.loadPrompt(promptOf("a", QStringLiteral("body")));
        state.stepToNeighbourPrompt(1);
        state.stepToNeighbourPrompt(1);
        state.stepToNeighbourPrompt(1);
        state.stepToNeighbourPrompt(1);
        // Four steps were asked for. The first ran at once and moved from a to b; the other three
        // wait.
        QCOMPARE(state.stepQueue(), (QList<int>{ 1, 1, 1 }));

        state.setBusy(false);
        state.applyQueuedPromptSteps();
        QCOMPARE(state.prompt().id, QStringLiteral("c"));
        // One call applies one step, from b to c, because that step made the state busy again.
        QCOMPARE(state.stepQueue(), (QList<int>{ 1, 1 }));
        state.setBusy(false);
        state.applyQueuedPromptSteps();
        // Both remaining steps would go past c, the last id. They are dropped in a single call
        // without reaching the hook, so the page still counts two steps.
        QCOMPARE(state.prompt().id, QStringLiteral("c"));
        QVERIFY(state.stepQueue().isEmpty());
        QCOMPARE(page.steps, (QList<int>{ 1, 1 }));

        // Ten requests are enough to reach the limit. An offset is reduced to its direction: the
        // first request is -2 and the first entry reads -1.
        for (int i = 0; i < 10; ++i)
            state.queuePromptStep(i % 2 ? 3 : -2);
        QCOMPARE(state.stepQueue().size(), PromptTemplateState::kMaxQueuedSteps);
        QCOMPARE(state.stepQueue().first(), -1);
    }

    void postFrameFocus()
    {
        MemoryInputStore store;
        FakePage page;
        PromptTemplateState state(store, page.hooks());
        state.schedulePromptViewPostFrame();
        QCOMPARE(page.focusRequests, 1);
        page.typing = true;
        // The page still reports no focus, but typing is now on, so a second request would take
        // the focus from the text input. The count must stay at 1.
        state.schedulePromptViewPostFrame();
        QCOMPARE(page.focusRequests, 1);
    }

    void prefetchDirections_data()
    {
        QTest::addColumn<QList<int>>("given");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<int>("generation");
        // Only 1 and -1 count as directions. When none is left, no request is made and the
        // generation stays at 0.
        QTest::newRow("none valid") << QList<int>{ 0, 2 } << QList<int>() << 0;
        // The generation counts requests, not directions: two kept directions raise it by one.
        QTest::newRow("deduplicated in order") << QList<int>{ 1, 1, -1 } << QList<int>{ 1, -1 } << 1;
    }
    void prefetchDirections()
    {
        QFETCH(QList<int>, given);
        QFETCH(QList<int>, kept);
        QFETCH(int, generation);
        MemoryInputStore store;
        FakePage page;
        PromptTemplateState state(store, page.hooks());
        state.scheduleNeighbourPrefetch(given);
        QCOMPARE(state.prefetchDirections(), kept);
        QCOMPARE(state.prefetchGeneration(), generation);
        QCOMPARE(state.isPrefetchTimerPending(), !kept.isEmpty());
    }

    // The timer of an older request finds a newer generation and does nothing;
    // only the latest request leads to prefetch work, one direction per run.
    void prefetchOnlyLatestRequest()
    {
        MemoryInputStore store;
        FakePage page;
        PromptTemplateState state(store, page.hooks());
        state.scheduleNeighbourPrefetch({ 1 });
        // Kept from before the second request, which raises the generation and so makes this
        // number outdated.
        const int first = state.prefetchGeneration();
        state.scheduleNeighbourPrefetch({ -1, 1 });
        state.prefetchTimerFired(first);
        // Lets posted work run first, so that an empty list means no prefetch was started rather
        // than one still waiting.
        QCoreApplication::processEvents();
        QVERIFY(page.prefetched.isEmpty());
        QVERIFY(!state.isPrefetchTimerRunning());

        state.startNeighbourPrefetchTimer(state.prefetchGeneration());
        state.prefetchTimerFired(state.prefetchGeneration());
        QCoreApplication::processEvents();
        // The directions are taken in the order they were given, so -1 comes before 1.
        QCOMPARE(page.prefetched, QList<int>{ -1 });
        // The remaining direction waits for the next timer.
        QVERIFY(state.isPrefetchTimerPending());
        state.prefetchTimerFired(state.prefetchGeneration());
        QCoreApplication::processEvents();
        QCOMPARE(page.prefetched, (QList<int>{ -1, 1 }));
        QVERIFY(!state.isPrefetchTimerPending());
    }

    void prefetchEntries()
    {
        MemoryInputStore store;
        const QString body = QStringLiteral("[x]");
        // Saved before the entry is built, since buildPrefetchEntry fills the fields from the
        // store just as opening the prompt would.
        remembered::writeRememberedInputs(store, QStringLiteral("n"), body, { QStringLiteral("kept") });
        FakePage page;
        PromptTemplateState state(store, page.hooks());
        state.loadPrompt(promptOf("p", QStringLiteral("[y]")));
        const TemplateCategory category{ QStringLiteral("c"), QStringLiteral("Cat"), 1, 2, {} };
        PrefetchEntry entry = state.buildPrefetchEntry(promptOf("n", body), category);
        QCOMPARE(entry.segments.first().fieldPtr->controller().text(), QStringLiteral("kept"));
        QVERIFY(!state.lastRemembered()); // the shown prompt's record is untouched

        // An entry may be used only while both the prompt and the category are as they were when
        // it was built. Below, a renamed category and a changed body each fail on their own.
        QVERIFY(PromptTemplateState::bothFieldChecksPass(entry, promptOf("n", body), category));
        TemplateCategory renamed = category;
        renamed.name = QStringLiteral("Other");
        QVERIFY(!PromptTemplateState::bothFieldChecksPass(entry, promptOf("n", body), renamed));
        QVERIFY(!PromptTemplateState::bothFieldChecksPass(entry, promptOf("n", body + u'!'), category));

        // Holds a reference to the field so that its controller can still be examined after the
        // entry is replaced. It has to be taken before the entry is moved away in the next step.
        const TemplateFieldPtr replacedField = entry.segments.first().fieldPtr;
        state.setPrefetchEntry(1, std::move(entry));
        state.setPrefetchEntry(1, state.buildPrefetchEntry(promptOf("n", body), category));
        QVERIFY(replacedField->controller().isDisposed());

        // Showing a prefetched entry reuses its fields.
        const TemplateFieldPtr shownField = state.prefetchEntry(1)->segments.first().fieldPtr;
        const TemplateFieldPtr oldShown = state.fields().first();
        // Adopting takes over the prefetched segments instead of parsing the body again. The
        // checks compare field pointers, not texts, and make sure that only the controllers of the
        // prompt shown before are disposed.
        state.adoptPrompt(promptOf("n", body), state.prefetchEntry(1)->segments);
        QCOMPARE(state.fields().first(), shownField);
        QVERIFY(oldShown->controller().isDisposed());
        QVERIFY(!shownField->controller().isDisposed());
    }
};

// Runs with a QCoreApplication, which processEvents needs, but without a display. The class is
// declared in a source file, so its moc output has to be included below it.
QTEST_GUILESS_MAIN(TestPromptTemplateState)
#include "tst_prompttemplatestate.moc"
