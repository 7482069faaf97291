#pragma once
// The preference keys the lists and store commands keep per library: the
// active user id, the collapsed prompt cards ("collapsed_prompt_ids") and the
// remembered template inputs ("prompt_inputs_<promptId>"). Writes go through
// at once, and a failed write throws and changes nothing, unless the caller
// asks for the collapsed taps to be written behind (PreferencesService::Write).

#include "core/preferencesservice.h"
#include "data/orderedidset.h"

#include <QHash>
#include <QJsonArray>
#include <QPair>
#include <QStringList>

#include <functional>
#include <optional>

namespace prefkeys {
inline constexpr QLatin1String kActiveUserId("active_user_id");
inline constexpr QLatin1String kCollapsedPromptIds("collapsed_prompt_ids");
inline constexpr QLatin1String kPromptInputsPrefix("prompt_inputs_");
} // namespace prefkeys

// The stored active user id, or the device id, which is then stored as it.
QString getOrCreateActiveUserId(PreferencesService &prefs);

// The stored collapsed ids; empty when the key is absent or holds anything but texts.
OrderedIdSet loadCollapsedPromptIds(const PreferencesService &prefs);
// The same in two steps, the second of which may run on another thread: the
// stored list as it is now, then the set of its ids (empty when the list
// holds anything but texts).
struct StoredCollapsedIds {
    // The list, when the store holds it as one; else its JSON array.
    std::optional<QStringList> held;
    QJsonArray json;
    quint64 revision = 0;
};
struct CollapsedIdsLoad {
    OrderedIdSet ids;
    // The stored array's texts, made from its JSON (so that the store can hold them in its place).
    std::optional<QStringList> texts;
    quint64 revision = 0;
};
StoredCollapsedIds storedCollapsedPromptIds(const PreferencesService &prefs);
CollapsedIdsLoad collapsedPromptIdsOf(const StoredCollapsedIds &stored);
// The store holds the texts a load made from its JSON array in the array's place, unless it changed since: 100,000
// ids took 10 MB as JSON.
void holdLoadedCollapsedIds(PreferencesService &prefs, const CollapsedIdsLoad &load);
// The store holds the set's list in place of its own when its own is still the list the set held before (held),
// so that one copy of the ids serves both once the set took equal texts for its ids (OrderedIdSet::shareTexts).
void shareCollapsedIds(PreferencesService &prefs, const QStringList &held, const OrderedIdSet &ids);
void saveCollapsedPromptIds(PreferencesService &prefs, const OrderedIdSet &ids);
// A stored list of collapsed ids with cards closed (true) and opened (false)
// in order, as an OrderedIdSet of it would take them: a closed card not in
// the list is added at its end, an opened one leaves it, and a tapped card
// in the list more than once is there once. Ids no tap names stay where
// they are. It reads the list once and makes no set of its ids (at 100,000
// ids that cost more than a tap's whole write).
QStringList withCollapsedTaps(const QStringList &stored, const QList<QPair<QString, bool>> &taps);
// Applies the taps to the stored list in one write (a list with anything but texts in it counts as empty).
void storeCollapsedTaps(PreferencesService &prefs, const QList<QPair<QString, bool>> &taps,
                        PreferencesService::Write write = PreferencesService::Write::Now);

// Every "prompt_inputs_<promptId>" key (with a non-empty prompt id) whose
// prompt id the filter accepts, in the store's key order.
QStringList listPromptInputKeys(const PreferencesService &prefs,
                                const std::function<bool(const QString &promptId)> &filter = {});
// All keys in one write.
void removeStoredKeys(PreferencesService &prefs, const QStringList &keys);
// The remembered inputs of these prompts.
void forgetStoredKeysOfRows(PreferencesService &prefs, const QStringList &promptIds);
void forgetAllRememberedInputs(PreferencesService &prefs);
// Prompts that now live under new ids (old id -> new id): their remembered
// inputs move with them, in one write.
void moveRememberedInputs(PreferencesService &prefs, const QHash<QString, QString> &newIds);
// The per-user state of another account: the stored collapsed list, then
// every remembered input.
void resetCollapsedPromptIds(PreferencesService &prefs);
