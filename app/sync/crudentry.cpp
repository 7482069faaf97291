/*
 * Turns an upload queue row into a typed entry, and an entry into JSON or readable text. fromRow()
 * is the strict way in: it parses the row's JSON, maps the operation name and checks the fields
 * with small helpers, and what it refuses ends in badRow(), which throws. The constructor itself
 * checks nothing.
 */
#include "crudentry.h"

#include "core/errors.h"
#include "sync/syncerrors.h"

#include <QJsonDocument>

namespace {
[[noreturn]] void badRow(const QString &why)
{
    throw FormatException(QStringLiteral("Invalid upload queue entry: ") + why);
}

// A missing key and a JSON null both mean no value, and any other non-object is refused. An empty
// object counts as a value, so it stays distinct from null.
std::optional<QJsonObject> optionalObject(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isObject())
        badRow(key + QStringLiteral(" is not an object"));
    return v.toObject();
}

// A missing key reads as undefined, which is not a string, and is refused; an empty string passes.
QString requiredText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        badRow(key + QStringLiteral(" is not a text"));
    return v.toString();
}

QString jsonText(const std::optional<QJsonObject> &o)
{
    return o ? QString::fromUtf8(QJsonDocument(*o).toJson(QJsonDocument::Compact)) : QStringLiteral("null");
}
} // namespace

QString updateTypeWireText(UpdateType type)
{
    switch (type) {
    case UpdateType::put:
        return QStringLiteral("PUT");
    case UpdateType::patch:
        return QStringLiteral("PATCH");
    // Leaves the switch for the return below it. There is no default label, so a new enumerator
    // without its own case would come out as DELETE.
    case UpdateType::remove:
        break;
    }
    return QStringLiteral("DELETE");
}

QString updateTypeName(UpdateType type)
{
    switch (type) {
    case UpdateType::put:
        return QStringLiteral("UpdateType.put");
    case UpdateType::patch:
        return QStringLiteral("UpdateType.patch");
    case UpdateType::remove:
        // delete is a C++ keyword and cannot name an enumerator, so the name and the text differ
        // here.
        break;
    }
    return QStringLiteral("UpdateType.delete");
}

CrudEntry::CrudEntry(qint64 opId, qint64 transactionId, UpdateType op, QString table, QString id,
                     std::optional<QString> metadata, std::optional<QJsonObject> opData,
                     std::optional<QJsonObject> previousValues)
    : m_opId(opId), m_transactionId(transactionId), m_op(op), m_table(std::move(table)), m_id(std::move(id)),
      m_metadata(std::move(metadata)), m_opData(std::move(opData)), m_previousValues(std::move(previousValues))
{
}

CrudEntry CrudEntry::fromRow(const SqlRow &row)
{
    const auto opId = row.value(u"id").toInteger();
    // Unlike id, tx_id may be missing: the entry then gets transaction 0.
    const auto txId = row.value(u"tx_id").toInteger();
    if (!opId)
        badRow(QStringLiteral("id is not an integer"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(row.value(u"data").toText().toUtf8(), &parseError);
    // Covers broken JSON too, since fromJson() then returns a null document, which is not an
    // object.
    if (!doc.isObject())
        badRow(QStringLiteral("data is not a JSON object"));
    const QJsonObject data = doc.object();
    const QJsonValue opValue = data.value(QLatin1String("op"));
    // Needs no initial value: each branch assigns it or ends in badRow(), which does not return.
    // The match is exact, so a lower-case put is refused.
    UpdateType op;
    if (opValue == QLatin1String("PUT"))
        op = UpdateType::put;
    else if (opValue == QLatin1String("PATCH"))
        op = UpdateType::patch;
    else if (opValue == QLatin1String("DELETE"))
        op = UpdateType::remove;
    else
        badRow(QStringLiteral("unknown op ")
               + QString::fromUtf8(QJsonDocument(QJsonObject{{"op", opValue}}).toJson(QJsonDocument::Compact)));
    std::optional<QString> metadata;
    const QJsonValue metadataValue = data.value(QLatin1String("metadata"));
    if (metadataValue.isString())
        metadata = metadataValue.toString();
    else if (!metadataValue.isUndefined() && !metadataValue.isNull())
        badRow(QStringLiteral("metadata is not a text"));
    // In the queue's JSON the table is called type and the previous values old.
    return CrudEntry(*opId, txId.value_or(0), op, requiredText(data, QStringLiteral("type")),
                     requiredText(data, QStringLiteral("id")), std::move(metadata),
                     optionalObject(data, QStringLiteral("data")), optionalObject(data, QStringLiteral("old")));
}

QJsonObject CrudEntry::toJson() const
{
    // Absent values become explicit nulls, so all eight keys are present in the result. The object
    // is flat, unlike the queue row, which nests op, type and id inside its data column.
    const auto orNull = [](const std::optional<QJsonObject> &o) {
        return o ? QJsonValue(*o) : QJsonValue(QJsonValue::Null);
    };
    return QJsonObject{{"op_id", m_opId},
                       {"op", updateTypeWireText(m_op)},
                       {"type", m_table},
                       {"id", m_id},
                       {"tx_id", m_transactionId},
                       {"data", orNull(m_opData)},
                       {"metadata", m_metadata ? QJsonValue(*m_metadata) : QJsonValue(QJsonValue::Null)},
                       {"old", orNull(m_previousValues)}};
}

QString CrudEntry::toString() const
{
    // Transaction 3, operation 7, patching row a of table notes without values gives CrudEntry<3/7
    // PATCH notes/a null>.
    return QStringLiteral("CrudEntry<") + QString::number(m_transactionId) + QLatin1Char('/') + QString::number(m_opId)
           + QLatin1Char(' ') + updateTypeWireText(m_op) + QLatin1Char(' ') + m_table + QLatin1Char('/') + m_id
           + QLatin1Char(' ') + jsonText(m_opData) + QLatin1Char('>');
}

bool operator==(const CrudEntry &a, const CrudEntry &b)
{
    // An absent opData equals only another absent one, not an empty object.
    return a.m_transactionId == b.m_transactionId && a.m_opId == b.m_opId && a.m_op == b.m_op && a.m_table == b.m_table
           && a.m_id == b.m_id && a.m_opData == b.m_opData;
}
