/*
 * Works out what a category save would write, without writing it: no plan for a blank name, a new
 * category without an original, otherwise a changed copy.
 */
#include "categorysaveplan.h"

#include "prompt/editor/promptsaveplan.h"
#include "shell/shelloperations.h"

bool isSampleCategory(const model::PromptCategory &category) { return isSampleOrigin(category.originId); }

std::optional<CategorySavePlan> planCategorySave(const std::optional<model::PromptCategory> &original,
                                                 const QString &name, qint64 color, qint64 icon)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const qint64 rgb = rgbWithoutAlpha(color);
    if (!original)
        return CategorySavePlan{newPromptCategory(trimmed, rgb, icon), false};

    // Starting from the whole original keeps its id, origin and other fields.
    CategorySavePlan plan{*original, false};
    // Compares the cleaned values, so " Work " typed over "Work" is no change.
    plan.unlinksSample =
        isSampleCategory(*original) && (original->name != trimmed || original->color != rgb || original->icon != icon);
    plan.category.name = trimmed;
    plan.category.color = rgb;
    plan.category.icon = icon;
    return plan;
}
