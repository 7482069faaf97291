#pragma once
// Which prompts the send page steps through: the ids of the list it was
// opened from whose prompts still exist outside the trash, in that list's
// order, with the shown prompt appended when the list lacked it.

#include "data/records.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace send {

QStringList navigablePromptIds(
    const QStringList &order, const QList<model::PromptEntry> &prompts, const QString &currentId);

// The id `offset` places from the current one; none at either end or when
// the current prompt is not navigable.
std::optional<QString> neighbourPromptId(
    const QStringList &order, const QList<model::PromptEntry> &prompts, const QString &currentId, int offset);

} // namespace send
