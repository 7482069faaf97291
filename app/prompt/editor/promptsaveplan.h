#pragma once
// What the prompt editor compares and writes: whether the fields differ from
// the prompt being edited, and the record a save writes. A save needs a body
// (not trimmed: one blank is a body) and a category; a title of blanks is
// saved empty, any other title as typed.

#include "data/records.h"

#include <optional>

struct PromptDraft {
    QString title;
    QString body;
    QString categoryId; // empty: none chosen
};

struct PromptSavePlan {
    model::PromptEntry item;
    // An edited prompt of the sample library that no longer matches it.
    bool unlinksSample = false;
};

// A new prompt: one fresh version-4 UUID as id and origin id, stamped now
// (local time).
model::PromptEntry newPromptEntry(const QString &title, const QString &body, const QString &categoryId);

// A new prompt counts as changed as soon as it has a body; the title and the
// category alone are left without asking.
bool hasUnsavedPromptChanges(const std::optional<model::PromptEntry> &original, const PromptDraft &draft);

bool canSavePrompt(const PromptDraft &draft);

// None when the draft cannot be saved.
std::optional<PromptSavePlan> planPromptSave(const std::optional<model::PromptEntry> &original,
                                             const PromptDraft &draft);

// Items of the sample library carry an origin id beginning with this.
bool isSampleOrigin(const QString &originId);
