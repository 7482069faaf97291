/*
 * Turns the editor's draft into the record to write, without touching the list itself.
 * planPromptSave first applies canSavePrompt, then builds either a fresh entry or a changed copy
 * of the original.
 */
#include "promptsaveplan.h"

#include "shell/shelloperations.h"

namespace {
const QString kSamplePrefix = QStringLiteral("sample:");
}

bool isSampleOrigin(const QString &originId) { return originId.startsWith(kSamplePrefix); }

model::PromptEntry newPromptEntry(const QString &title, const QString &body, const QString &categoryId)
{
    // One value serves as both id and origin id, so a new prompt never has the sample prefix.
    const QString id = newUuid();
    return model::PromptEntry{id, id, title, body, categoryId, DateTime::nowLocal(), std::nullopt};
}

bool hasUnsavedPromptChanges(const std::optional<model::PromptEntry> &original, const PromptDraft &draft)
{
    if (!original)
        return !draft.body.isEmpty();
    return draft.body != original->prompt || draft.title != original->title ||
           draft.categoryId != original->categoryId;
}

bool canSavePrompt(const PromptDraft &draft) { return !draft.body.isEmpty() && !draft.categoryId.isEmpty(); }

std::optional<PromptSavePlan> planPromptSave(const std::optional<model::PromptEntry> &original,
                                             const PromptDraft &draft)
{
    if (!canSavePrompt(draft))
        return std::nullopt;
    // An empty text, never a null one: the title column takes no NULL.
    const QString title = draft.title.trimmed().isEmpty() ? QStringLiteral("") : draft.title;
    if (!original)
        return PromptSavePlan{newPromptEntry(title, draft.body, draft.categoryId), false};

    // Starting from a copy keeps the id, the origin id and the times; only the three edited fields
    // are replaced below.
    PromptSavePlan plan{*original, false};
    // Compares the title as it will be saved: blanks typed over an empty title become "" and do
    // not unlink the sample.
    plan.unlinksSample = isSampleOrigin(original->originId) &&
                         (original->prompt != draft.body || original->title != title ||
                          original->categoryId != draft.categoryId);
    plan.item.title = title;
    plan.item.prompt = draft.body;
    plan.item.categoryId = draft.categoryId;
    return plan;
}
