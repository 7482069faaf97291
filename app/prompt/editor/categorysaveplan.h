#pragma once
// What the category editor writes: the trimmed name with the chosen colour
// (24-bit RGB) and icon (a "Material Design Icons" code point), as a new
// category or as a copy of the edited one that keeps its id, origin id and
// time of deletion. A name of blanks cannot be saved.

#include "data/records.h"
#include "shell/categorystyle.h"

#include <optional>

struct CategorySavePlan {
    model::PromptCategory category;
    // An edited category of the sample library whose name, colour or icon changed.
    bool unlinksSample = false;
};

bool isSampleCategory(const model::PromptCategory &category);

std::optional<CategorySavePlan> planCategorySave(const std::optional<model::PromptCategory> &original,
                                                 const QString &name, qint64 color, qint64 icon);
