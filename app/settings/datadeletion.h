#pragma once
// Deleting data at three depths: the local library of a signed-out device,
// every prompt and category of the signed-in user on the server and on this
// device, or the user's whole account. The server work is the remote
// procedure `delete_user_data` or the server function `delete_account` (one
// retry after a forced session refresh when it answers 401); sync stays
// disconnected while it runs and reconnects afterwards when it may.
//
// Every failure throws: an online deletion without a session is an
// authentication error, never a silent success.

#include "core/errors.h"

#include <QJsonValue>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

class PowerSyncService;
namespace db {
class AppDatabase;
}

enum class DeleteDataAction { account, dataOnly };
// "DeleteDataAction.account", "DeleteDataAction.dataOnly".
QString deleteDataActionText(DeleteDataAction action);

// A server function answered with a status outside 200..299.
class FunctionException : public AppException {
public:
    FunctionException(int status, QString reasonPhrase, QJsonValue details);
    int status() const { return m_status; }
    const QString &reasonPhrase() const { return m_reason; }
    const QJsonValue &details() const { return m_details; }

private:
    int m_status;
    QString m_reason;
    QJsonValue m_details;
};

inline const QString kSessionNotFound = QStringLiteral("Session not found. Please sign in again.");

// The message a function error's details carry for the user: a text that is
// not blank, else an object's "message", "error", or "hard_delete"."message".
std::optional<QString> functionErrorMessage(const QJsonValue &details);

QCoro::Task<void> callDeleteUserData();
QCoro::Task<void> callDeleteAccount();

// The user's rows of the synced tables, in one write transaction.
QCoro::Task<void> deleteUserRows(PowerSyncService &service, QString userId);
// The server's and this device's data of the signed-in user; with
// deleteAccount the account as well, and the user ends signed out.
QCoro::Task<void> deleteOnlineData(PowerSyncService &service, bool deleteAccount);
// The device user's local-only library, the staging snapshot, the collapsed
// cards and remembered inputs, and the synced cache unless sync is on.
QCoro::Task<void> deleteLocalData(PowerSyncService &service, db::AppDatabase &database);
