/*
 * Keeps the prompt list's small per-library values in the preference store: the active user id,
 * the list of collapsed cards, and one key of remembered inputs per prompt. The functions hold no
 * state between calls. Loading the collapsed ids can be split: a snapshot is read from the store,
 * turned into a set without the store, and its texts are offered back under the snapshot's
 * revision. Changes to several keys are gathered into one hash first, so that they reach the store
 * as a single update.
 */
#include "promptpreferences.h"

#include "core/preferencesservice.h"

#include <QJsonValue>
#include <QSet>

#include <algorithm>

QString getOrCreateActiveUserId(PreferencesService &prefs)
{
    // An empty stored id counts as missing and is replaced by the device id, so later calls find
    // that one.
    if (const auto id = prefs.getString(prefkeys::kActiveUserId); id && !id->isEmpty())
        return *id;
    const QString deviceId = getOrCreateDeviceId(prefs);
    prefs.setString(prefkeys::kActiveUserId, deviceId);
    return deviceId;
}

OrderedIdSet loadCollapsedPromptIds(const PreferencesService &prefs)
{
    return OrderedIdSet(prefs.getStringList(prefkeys::kCollapsedPromptIds).value_or(QStringList()));
}

StoredCollapsedIds storedCollapsedPromptIds(const PreferencesService &prefs)
{
    StoredCollapsedIds stored;
    // The revision travels with the snapshot to holdLoadedCollapsedIds, where the store needs it
    // to tell whether the list changed in the meantime.
    stored.revision = prefs.revision(prefkeys::kCollapsedPromptIds);
    stored.held = prefs.heldStringList(prefkeys::kCollapsedPromptIds);
    if (!stored.held)
        stored.json = prefs.getArray(prefkeys::kCollapsedPromptIds).value_or(QJsonArray());
    return stored;
}

CollapsedIdsLoad collapsedPromptIdsOf(const StoredCollapsedIds &stored)
{
    CollapsedIdsLoad load;
    load.revision = stored.revision;
    // A held list is made of texts already, so load.texts stays unset and holdLoadedCollapsedIds
    // has nothing to do.
    if (stored.held) {
        load.ids = OrderedIdSet(*stored.held);
        return load;
    }
    QStringList texts;
    texts.reserve(stored.json.size());
    for (const QJsonValue &item : stored.json) {
        // One item that is not a text voids the whole list: ["a", 1] gives no ids, not just "a".
        // The texts stay unset too, so the stored array is left as it is.
        if (!item.isString())
            return load;
        texts.append(item.toString());
    }
    load.ids = OrderedIdSet(texts);
    load.texts = std::move(texts);
    return load;
}

void holdLoadedCollapsedIds(PreferencesService &prefs, const CollapsedIdsLoad &load)
{
    if (load.texts)
        prefs.holdStringList(prefkeys::kCollapsedPromptIds, *load.texts, load.revision);
}

void shareCollapsedIds(PreferencesService &prefs, const QStringList &held, const OrderedIdSet &ids)
{
    prefs.swapStringList(prefkeys::kCollapsedPromptIds, held, ids.toList());
}

void saveCollapsedPromptIds(PreferencesService &prefs, const OrderedIdSet &ids)
{
    prefs.setStringList(prefkeys::kCollapsedPromptIds, ids.toList());
}

// Example: stored [a, b, a, c] with the taps a opened, d closed, a closed. The second a (place 2)
// is a copy and goes; opening a gives up place 0, and closing it again adds it after d. The result
// is [b, c, d, a].
QStringList withCollapsedTaps(const QStringList &stored, const QList<QPair<QString, bool>> &taps)
{
    QSet<QString> touched;
    for (const auto &tap : taps)
        touched.insert(tap.first);
    // The first place of each id a tap names, and the places of its later copies.
    QHash<QString, qsizetype> firstAt;
    QList<qsizetype> copies;
    for (qsizetype i = 0; i < stored.size() && !touched.isEmpty(); ++i) {
        const QString &id = stored.at(i);
        if (!touched.contains(id))
            continue;
        if (firstAt.contains(id))
            copies << i;
        else
            firstAt.insert(id, i);
    }
    // The taps in order over the named ids alone: each is in its stored place, added at the end, or gone.
    QSet<QString> inPlace(firstAt.keyBegin(), firstAt.keyEnd());
    QStringList added;
    for (const auto &[id, collapsed] : taps) {
        if (collapsed) {
            if (!inPlace.contains(id) && !added.contains(id))
                added << id;
        } else if (!inPlace.remove(id)) {
            // An id without a stored place can only be among the added ones; if it is in neither,
            // opening it changes nothing.
            added.removeOne(id);
        }
    }
    QList<qsizetype> gone = copies;
    for (auto it = firstAt.cbegin(); it != firstAt.cend(); ++it)
        if (!inPlace.contains(it.key()))
            gone << it.value();
    // The places count in the stored list, so they are removed from the highest down: taking out 0
    // before 2 would shift the later one to 1.
    std::sort(gone.begin(), gone.end());
    QStringList out = stored;
    for (auto it = gone.crbegin(); it != gone.crend(); ++it)
        out.removeAt(*it);
    out.append(added);
    return out;
}

void storeCollapsedTaps(PreferencesService &prefs, const QList<QPair<QString, bool>> &taps,
                        PreferencesService::Write write)
{
    prefs.setStringList(
        prefkeys::kCollapsedPromptIds,
        withCollapsedTaps(prefs.getStringList(prefkeys::kCollapsedPromptIds).value_or(QStringList()), taps), write);
}

QStringList listPromptInputKeys(const PreferencesService &prefs, const std::function<bool(const QString &)> &filter)
{
    QStringList keys;
    for (const QString &key : prefs.keys()) {
        if (!key.startsWith(prefkeys::kPromptInputsPrefix) || key.size() <= prefkeys::kPromptInputsPrefix.size())
            continue;
        // The filter is given the prompt id without the prefix; an empty function lets every id
        // pass.
        if (filter && !filter(key.mid(prefkeys::kPromptInputsPrefix.size())))
            continue;
        keys << key;
    }
    return keys;
}

void removeStoredKeys(PreferencesService &prefs, const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    QHash<QString, QJsonValue> changes;
    // A null value in an update stands for removing the key.
    for (const QString &key : keys)
        changes.insert(key, QJsonValue());
    prefs.update(changes);
}

void forgetStoredKeysOfRows(PreferencesService &prefs, const QStringList &promptIds)
{
    // The ids are looked up among the stored inputs, which are few beside them: a trash of 100,000 prompts
    // names them all on every delivery, and a set of them took 27 ms each time.
    QHash<QString, QString> keyOfId;
    for (const QString &key : listPromptInputKeys(prefs))
        keyOfId.insert(key.mid(prefkeys::kPromptInputsPrefix.size()), key);
    QStringList gone;
    for (const QString &id : promptIds) {
        if (keyOfId.isEmpty())
            break;
        if (const auto at = keyOfId.constFind(id); at != keyOfId.cend()) {
            gone << *at;
            // A found id is taken out, so a repeated id adds its key once and the loop can stop
            // when no stored key is left.
            keyOfId.erase(at);
        }
    }
    removeStoredKeys(prefs, gone);
}

void moveRememberedInputs(PreferencesService &prefs, const QHash<QString, QString> &newIds)
{
    if (newIds.isEmpty())
        return;
    QHash<QString, QJsonValue> changes;
    const auto moving = [&newIds](const QString &id) { return newIds.contains(id); };
    for (const QString &key : listPromptInputKeys(prefs, moving)) {
        const QString promptId = key.mid(prefkeys::kPromptInputsPrefix.size());
        // For a -> b the text of prompt_inputs_a is written under prompt_inputs_b, and the old key
        // is removed in the same update.
        changes.insert(QString(prefkeys::kPromptInputsPrefix) + newIds.value(promptId),
                       prefs.getString(key).value_or(QString()));
        changes.insert(key, QJsonValue());
    }
    if (!changes.isEmpty())
        prefs.update(changes);
}

void forgetAllRememberedInputs(PreferencesService &prefs) { removeStoredKeys(prefs, listPromptInputKeys(prefs)); }

void resetCollapsedPromptIds(PreferencesService &prefs)
{
    // These are two separate writes. PromptsProvider::prepareSwitch records the new user only
    // after both, so a throw from either makes a retry run both again.
    prefs.remove(prefkeys::kCollapsedPromptIds);
    forgetAllRememberedInputs(prefs);
}
