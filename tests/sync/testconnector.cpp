/*
 * Answers credential requests with fixed values and drains the upload queue to the server over
 * HTTP. uploadData walks the transactions in order, gathers put and patch rows into batches and
 * passes each batch, or a single deletion, to send, which throws on any status outside 200 to 299.
 * A transaction is completed only once no gathered row is waiting, so when a call fails, its
 * transactions stay in the queue. The public counters record what was asked for and uploaded.
 */
#include "testconnector.h"

#include "core/errors.h"
#include "sync/crudtransactioncursor.h"
#include "sync/synchttp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

TestConnector::TestConnector(QString baseUrl, QString publishableKey, QString accessToken, QString userId)
    : m_baseUrl(std::move(baseUrl)), m_key(std::move(publishableKey)), m_token(std::move(accessToken)),
      m_userId(std::move(userId))
{
}

QCoro::Task<std::optional<PowerSyncCredentials>> TestConnector::fetchSyncCredentials()
{
    ++fetches;
    // The last field is the expiry; these credentials carry none.
    const std::optional<PowerSyncCredentials> credentials =
        PowerSyncCredentials{m_baseUrl, m_token, m_userId, std::nullopt};
    co_return credentials;
}

QCoro::Task<void> TestConnector::send(QByteArray method, QString path, QJsonValue body)
{
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setRawHeader("apikey", m_key.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    // A body that isn't an object, such as the null value passed for a deletion, is sent as an
    // empty payload.
    const QByteArray payload =
        body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact) : QByteArray();
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, payload);
    auto finished = synchttp::waitFinished(reply);
    co_await std::move(finished);
    const int status = synchttp::statusCode(*reply);
    // The answer is read before the status is judged, so that the exception can quote it, and the
    // reply is scheduled for deletion before the throw, so that both outcomes release it.
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    if (status < 200 || status >= 300)
        throw AppException(QStringLiteral("upload failed: ") + QString::number(status) + QLatin1Char(' ')
                           + QString::fromUtf8(answer));
}

QCoro::Task<void> TestConnector::uploadData(SyncDatabase &database)
{
    // Consecutive changes of one kind to one table go in one call, across
    // transactions, up to kMaxRowsPerCall rows; the order of changes is kept.
    CrudTransactionCursor cursor = crudTransactions(database);
    QString function;
    QJsonArray rows;
    std::optional<CrudTransaction> last;
    int transactions = 0;
    while (true) {
        std::optional<CrudTransaction> tx = cursor.next();
        // When the cursor is exhausted, whatever is still gathered has to go out, however few rows
        // it is.
        bool flushAfter = !tx;
        if (tx) {
            for (const CrudEntry &e : tx->entries()) {
                const QString next =
                    e.op() == UpdateType::remove
                        ? QString()
                        : (e.op() == UpdateType::put ? QStringLiteral("upsert_") : QStringLiteral("patch_")) + e.table()
                              + QStringLiteral("_guarded");
                // Checked before the row is added, so a batch never exceeds the limit, even inside
                // one transaction: 450 puts to one table go out as 200 and 200, and 50 stay
                // gathered.
                if ((next != function || rows.size() >= kMaxRowsPerCall) && !rows.isEmpty()) {
                    auto calling =
                        send("POST", QStringLiteral("/rest/v1/rpc/") + function, QJsonObject{{"rows", rows}});
                    co_await std::move(calling);
                    rows = QJsonArray();
                }
                function = next;
                // A removal has an empty function name, which differs from that of any gathered
                // rows, so these were sent just above and the deletion can't overtake them.
                if (e.op() == UpdateType::remove) {
                    auto deleting = send("DELETE",
                                         QStringLiteral("/rest/v1/") + e.table() + QStringLiteral("?id=eq.")
                                             + QString::fromUtf8(QUrl::toPercentEncoding(e.id())),
                                         QJsonValue());
                    co_await std::move(deleting);
                    continue;
                }
                QJsonObject row = e.opData().value_or(QJsonObject());
                // Inserted after the data is copied, so the entry's own id replaces any id found
                // in the data.
                row.insert(QStringLiteral("id"), e.id());
                rows.append(row);
            }
            last = tx;
            ++transactions;
            flushAfter = rows.size() >= kMaxRowsPerCall;
        }
        if (flushAfter && !rows.isEmpty()) {
            auto calling = send("POST", QStringLiteral("/rest/v1/rpc/") + function, QJsonObject{{"rows", rows}});
            co_await std::move(calling);
            rows = QJsonArray();
        }
        // Rows may come from several transactions, so none is completed while some are still
        // waiting. Three transactions of 50 puts to one table send nothing until the cursor ends;
        // then one call carries 150 rows and the counter rises by 3.
        if (rows.isEmpty() && last) {
            uploadedTransactions += transactions;
            transactions = 0;
            // With completion switched off, the method stops after the first group sent, and the
            // queue keeps its entries.
            if (!completeTransactions)
                co_return;
            // Completing the last one removes everything queued before it too.
            auto completing = last->complete();
            co_await std::move(completing);
            last.reset();
        }
        if (!tx)
            break;
    }
}
