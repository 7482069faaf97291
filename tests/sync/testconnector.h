#pragma once
// A connector for tests and benchmarks: credentials from a session of the
// local server, and uploads through its guarded procedures over HTTP.

#include "sync/syncbackendconnector.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

class TestConnector final : public SyncBackendConnector {
public:
    static constexpr int kMaxRowsPerCall = 200;

    TestConnector(QString baseUrl, QString publishableKey, QString accessToken, QString userId);

    QCoro::Task<std::optional<PowerSyncCredentials>> fetchSyncCredentials() override;
    QCoro::Task<void> uploadData(SyncDatabase &database) override;
    void invalidateSyncCredentials() override { ++invalidations; }

    int fetches = 0;
    int invalidations = 0;
    int uploadedTransactions = 0;
    // Uploads but leaves the transactions in the queue, like a connector that
    // forgets to complete them.
    bool completeTransactions = true;

private:
    QCoro::Task<void> send(QByteArray method, QString path, QJsonValue body);

    QString m_baseUrl;
    QString m_key;
    QString m_token;
    QString m_userId;
    QNetworkAccessManager m_network;
};
