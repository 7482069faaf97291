#pragma once
// Copying sample categories with their prompts into the user's library.
// Library items are matched to the catalogue by their origin id (only ids
// that begin "sample:" take part): a missing item is added under a new id,
// a present one is either left as it is or, when the caller replaces, given
// the catalogue's current content and taken out of the trash. The plan is
// pure (lists in, rows to write out); the insertion runs it through the two
// list commands, categories first, so the prompts can name the categories'
// ids before the lists show them.

#include "data/records.h"
#include "samples/samplecatalogue.h"

#include <QList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

class CategoriesProvider;
class PromptsProvider;

struct SampleInsertionPlan {
    QList<model::PromptCategory> categoryWrites;
    QList<model::PromptEntry> promptWrites;
};

// What one insertion wrote: the notice reports these, not the chosen content.
struct SampleInsertionCounts {
    int categories = 0;
    int prompts = 0;
};

struct SampleInsertionInput {
    QList<model::PromptCategory> libraryCategories; // trashed ones included
    QList<model::PromptEntry> libraryPrompts;       // trashed ones included
    QList<SampleCategory> chosen;                   // in catalogue order
    bool replaceExisting = false;
    // New items go to the top: the batch is then planned last to first, so
    // that each item placed in turn at the top leaves them in catalogue order.
    bool atTop = true;
    std::function<QString()> newId;
    DateTime now;
};

// True when a given sample category's id is the origin id of a library
// category, or one of its items' ids the origin id of a library prompt.
bool anyIdsAlreadyPresent(const QList<model::PromptCategory> &categories, const QList<model::PromptEntry> &prompts,
                          const QList<SampleCategory> &samples);

SampleInsertionPlan planSampleInsertion(const SampleInsertionInput &input);

// Plans over the lists' current states and writes the plan; fails with the
// first failing command (categories already written stay written).
QCoro::Task<SampleInsertionCounts> insertSampleCategories(CategoriesProvider &categories, PromptsProvider &prompts,
                                                          QList<SampleCategory> chosen, bool replaceExisting,
                                                          bool atTop, bool expandByDefault);
