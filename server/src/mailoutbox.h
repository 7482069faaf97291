#pragma once
// Mails the auth endpoints would send (recovery links), kept in memory so that tests can follow
// them. Readable only in test mode; links are never written to the server's log.

#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

class MailOutbox {
public:
    void send(const QJsonObject &mail);
    QJsonArray messages() const;

private:
    QJsonArray m_messages;
    mutable std::mutex m_mutex;
};
