#pragma once
// REST and remote-procedure calls to the backend's tables. Filter values are
// escaped and URL-encoded here, so an id read from a file or the network can
// only ever match rows with exactly that id.

#include "core/errors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QUrl>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class AuthClient;

// An error the REST service reported, with its SQL state or PGRST code.
class RestException : public AppException {
public:
    RestException(QString message, QString code, int status, QString details = {}, QString hint = {})
        : AppException(std::move(message), QStringLiteral("PostgrestException")), m_code(std::move(code)),
          m_status(status), m_details(std::move(details)), m_hint(std::move(hint))
    {
    }
    const QString &code() const { return m_code; }
    int status() const { return m_status; }
    const QString &details() const { return m_details; }

private:
    QString m_code;
    int m_status;
    QString m_details;
    QString m_hint;
};

struct RestFilter {
    enum class Op { eq, in, isNull };
    QString column;
    Op op = Op::eq;
    QStringList values;
    static RestFilter eq(QString column, QString value) { return {std::move(column), Op::eq, {std::move(value)}}; }
    static RestFilter in(QString column, QStringList values) { return {std::move(column), Op::in, std::move(values)}; }
    static RestFilter isNull(QString column) { return {std::move(column), Op::isNull, {}}; }
};

// The query text of one filter, already percent-encoded.
QString encodeFilter(const RestFilter &filter);

class RestClient {
public:
    explicit RestClient(AuthClient &auth) : m_auth(auth) {}

    QCoro::Task<QJsonValue> rpc(QString name, QJsonObject params);
    QCoro::Task<QJsonArray> select(QString table, QString columns, QList<RestFilter> filters, QString order = {},
                                   int limit = -1, int offset = 0);
    // `columns` names the union of the rows' keys, as the REST layer expects
    // for a list body.
    QCoro::Task<void> upsert(QString table, QJsonArray rows, QString onConflict = QStringLiteral("id"),
                             QStringList columns = {});
    QCoro::Task<void> patch(QString table, QJsonObject values, QList<RestFilter> filters);
    QCoro::Task<void> remove(QString table, QList<RestFilter> filters);
    QCoro::Task<QJsonValue> function(QString name, QJsonObject body = {});

private:
    QCoro::Task<QJsonValue> send(QByteArray method, QUrl url, QByteArray body, QByteArray prefer);
    QUrl tableUrl(const QString &table, const QList<RestFilter> &filters, const QStringList &extra) const;

    AuthClient &m_auth;
};
