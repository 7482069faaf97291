#include "promptpreferences.h"

#include "core/preferencesservice.h"

#include <QJsonValue>

QString getOrCreateActiveUserId(PreferencesService &prefs)
{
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

void saveCollapsedPromptIds(PreferencesService &prefs, const OrderedIdSet &ids)
{
    prefs.setStringList(prefkeys::kCollapsedPromptIds, ids.toList());
}

QStringList listPromptInputKeys(const PreferencesService &prefs, const std::function<bool(const QString &)> &filter)
{
    QStringList keys;
    for (const QString &key : prefs.keys()) {
        if (!key.startsWith(prefkeys::kPromptInputsPrefix) || key.size() <= prefkeys::kPromptInputsPrefix.size())
            continue;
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
    for (const QString &key : keys)
        changes.insert(key, QJsonValue());
    prefs.update(changes);
}

void forgetStoredKeysOfRows(PreferencesService &prefs, const QStringList &promptIds)
{
    QSet<QString> ids;
    for (const QString &id : promptIds)
        if (!id.isEmpty())
            ids.insert(id);
    if (ids.isEmpty())
        return;
    removeStoredKeys(prefs, listPromptInputKeys(prefs, [&ids](const QString &id) { return ids.contains(id); }));
}

void moveRememberedInputs(PreferencesService &prefs, const QHash<QString, QString> &newIds)
{
    if (newIds.isEmpty())
        return;
    QHash<QString, QJsonValue> changes;
    const auto moving = [&newIds](const QString &id) { return newIds.contains(id); };
    for (const QString &key : listPromptInputKeys(prefs, moving)) {
        const QString promptId = key.mid(prefkeys::kPromptInputsPrefix.size());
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
    prefs.remove(prefkeys::kCollapsedPromptIds);
    forgetAllRememberedInputs(prefs);
}
