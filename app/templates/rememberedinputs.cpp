/*
 * Stores the entered field values of a prompt as a JSON record and reads them back. Writing puts a
 * digest of the prompt body beside the values; reading looks the record up by prompt id and hands
 * the values out only while that digest matches the body given. A missing, empty, malformed or
 * outdated record gives nullopt. The store is reached only with a non-empty prompt id.
 */
#include "templates/rememberedinputs.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace templates::remembered {

namespace {

const QString kHashKey = QStringLiteral("hash");
const QString kValuesKey = QStringLiteral("values");

// Our writer stores texts only; anything else in a record (edited by hand,
// or by an older version) is taken in its JSON spelling.
QString textOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // The shortest spelling that reads back as the same number, so 3.0 becomes "3" and 0.1
        // stays "0.1".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

} // namespace

QString keyFor(const QString &promptId) { return kKeyPrefix + promptId; }

QString bodyHash(const QString &body)
{
    return QString::fromLatin1(QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString encodeRecord(const QString &body, const QStringList &values)
{
    // QJsonObject orders its keys, and "hash" sorts before "values" as the
    // record's order asks.
    QJsonObject record;
    record.insert(kHashKey, bodyHash(body));
    // Blank texts keep their place in the array, since a value is matched to its field by position
    // alone.
    record.insert(kValuesKey, QJsonArray::fromStringList(values));
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

std::optional<QStringList> decodeRecord(const QString &json, const QString &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject record = doc.object();
    const QJsonValue hash = record.value(kHashKey);
    const QJsonValue values = record.value(kValuesKey);
    if (!hash.isString() || hash.toString() != bodyHash(body) || !values.isArray())
        return std::nullopt;
    // One text per array element, whatever its type, so no later value moves up. An empty array
    // gives an empty list, not nullopt.
    QStringList result;
    for (const QJsonValue &v : values.toArray())
        result.append(textOf(v));
    return result;
}

std::optional<QStringList> readRememberedInputs(
    const TemplateInputStore &store, const QString &promptId, const QString &body)
{
    if (promptId.isEmpty())
        return std::nullopt;
    const auto text = store.value(keyFor(promptId));
    if (!text || text->isEmpty())
        return std::nullopt;
    return decodeRecord(*text, body);
}

void writeRememberedInputs(
    TemplateInputStore &store, const QString &promptId, const QString &body, const QStringList &values)
{
    // Without an id the key would be the bare prefix, shared by every prompt that lacks one.
    if (promptId.isEmpty())
        return;
    // Empty means no entries at all; a list holding one blank text is still stored, as [""].
    if (values.isEmpty())
        store.remove(keyFor(promptId));
    else
        store.setValue(keyFor(promptId), encodeRecord(body, values));
}

void forgetRememberedInputs(TemplateInputStore &store, const QString &promptId)
{
    // The only key whose id part equals the prompt id is the prompt's own.
    if (!promptId.isEmpty())
        store.remove(keyFor(promptId));
}

} // namespace templates::remembered
