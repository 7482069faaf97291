/*
 * Turns base-list positions and the shown model into ids, and holds steps back until the prompt
 * list is whole or the next event-loop turn comes.
 */
#include "library/homeview.h"

#include "library/homelists.h"
#include "library/promptlistmodel.h"

#include <QTimer>

void PromptsLoadedSteps::run(std::function<void()> step)
{
    if (m_view.promptsLoaded)
        step();
    else
        m_steps.push_back(std::move(step));
}

void PromptsLoadedSteps::flush()
{
    if (!m_view.promptsLoaded || m_steps.empty())
        return;
    // The queue is emptied before the first step runs, so a step that calls run() or flush()
    // cannot disturb this loop.
    for (const auto &step : std::exchange(m_steps, {}))
        step();
}

QStringList HomeListing::baseIds() const
{
    QStringList ids;
    if (!baseIndexes || !lists)
        return ids;
    const QList<model::PromptEntry> &prompts = lists->prompts();
    ids.reserve(baseIndexes->size());
    for (const int i : *baseIndexes) {
        // A position past the end of the prompts is skipped, so the result can be shorter than
        // baseCount().
        if (i < prompts.size())
            ids.append(prompts.at(i).id);
    }
    return ids;
}

QStringList HomeListing::orderIds() const { return shown ? shown->ids() : QStringList(); }

void runWhileShown(QObject *context, const HomeView &view, std::function<void()> step)
{
    // The view belongs to the context's owner, which outlives the context's timers.
    QTimer::singleShot(0, context, [&view, step = std::move(step)] {
        if (view.shown)
            step();
    });
}
