/*
 * Small helpers for the store commands, two of which work as a pair: one notes pending sort orders
 * before they change, the other undoes the change.
 */
#include "writeprimitives.h"

namespace db {

DateTime nowUtc() { return DateTime::nowUtc(); }

bool promptContentDiffers(const model::PromptEntry &current, const model::PromptEntry &incoming)
{
    return current.title != incoming.title || current.prompt != incoming.prompt
           || current.categoryId != incoming.categoryId;
}

void rememberPreviousSortOrder(QHash<QString, std::optional<double>> &previous, const QString &id, bool hadEntry,
                               double oldValue)
{
    // The first value wins: if one command moves an id from 1 to 2 and then to 3, undoing it must
    // bring back 1.
    if (previous.contains(id))
        return;
    previous.insert(id, hadEntry ? std::optional<double>(oldValue) : std::nullopt);
}

void restorePendingSortOrders(QHash<QString, double> &pending, const QHash<QString, std::optional<double>> &previous)
{
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        // An id without a kept value had no pending entry before, so its entry is removed.
        if (it.value())
            pending.insert(it.key(), *it.value());
        else
            pending.remove(it.key());
    }
}

} // namespace db
