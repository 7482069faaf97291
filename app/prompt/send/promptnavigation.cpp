/*
 * Reduces the caller's id list to prompts that can be shown and finds a neighbour by its position
 * there. The reduced list is rebuilt on each call, so it reflects the records passed in.
 */
#include "prompt/send/promptnavigation.h"

#include "shell/shelloperations.h"

#include <QSet>

namespace send {

QStringList navigablePromptIds(
    const QStringList &order, const QList<model::PromptEntry> &prompts, const QString &currentId)
{
    QSet<QString> live;
    for (const model::PromptEntry &p : prompts)
        if (isOutsideTrash(p))
            live.insert(p.id);
    QStringList ids;
    // Keeps the first place of a repeated id. With a, b, a, c left whole, stepping on from the
    // second a would lead back to b and c would never be reached.
    QSet<QString> taken;
    for (const QString &id : order) {
        if (live.contains(id) && !taken.contains(id)) {
            ids.append(id);
            taken.insert(id);
        }
    }
    if (live.contains(currentId) && !taken.contains(currentId))
        ids.append(currentId);
    return ids;
}

std::optional<QString> neighbourPromptId(
    const QStringList &order, const QList<model::PromptEntry> &prompts, const QString &currentId, int offset)
{
    const QStringList ids = navigablePromptIds(order, prompts, currentId);
    const qsizetype at = ids.indexOf(currentId);
    if (at < 0)
        return std::nullopt;
    // There is no wrap-around: with a, b, c and b current, offset 1 gives c and offset 2 gives
    // none.
    const qsizetype target = at + offset;
    if (target < 0 || target >= ids.size())
        return std::nullopt;
    return ids.at(target);
}

} // namespace send
