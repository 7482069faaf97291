#pragma once
// One queued local operation of the sync core's upload queue (`ps_crud`):
// which row of which table was put, patched or deleted, with the new values
// and, when the table keeps them, the previous ones.

#include "sync/sqlvalue.h"

#include <QJsonObject>
#include <QString>

#include <optional>

enum class UpdateType { put, patch, remove };

// "PUT", "PATCH", "DELETE".
QString updateTypeWireText(UpdateType type);
// "UpdateType.put", "UpdateType.patch", "UpdateType.delete".
QString updateTypeName(UpdateType type);

class CrudEntry {
public:
    CrudEntry(qint64 opId, qint64 transactionId, UpdateType op, QString table, QString id,
              std::optional<QString> metadata, std::optional<QJsonObject> opData,
              std::optional<QJsonObject> previousValues);

    // A queue row (`id`, `tx_id`, `data`). Throws AppException (FormatException)
    // for data that is not an operation object or an unknown `op`.
    static CrudEntry fromRow(const SqlRow &row);

    qint64 opId() const { return m_opId; }
    qint64 transactionId() const { return m_transactionId; }
    UpdateType op() const { return m_op; }
    const QString &table() const { return m_table; }
    const QString &id() const { return m_id; }
    const std::optional<QString> &metadata() const { return m_metadata; }
    const std::optional<QJsonObject> &opData() const { return m_opData; }
    const std::optional<QJsonObject> &previousValues() const { return m_previousValues; }

    QJsonObject toJson() const;
    QString toString() const;
    // Metadata and previous values take no part.
    friend bool operator==(const CrudEntry &a, const CrudEntry &b);

private:
    qint64 m_opId;
    qint64 m_transactionId;
    UpdateType m_op;
    QString m_table;
    QString m_id;
    std::optional<QString> m_metadata;
    std::optional<QJsonObject> m_opData;
    std::optional<QJsonObject> m_previousValues;
};
