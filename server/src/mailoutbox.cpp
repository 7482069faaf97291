/*
 * Keeps mails under one mutex; readers get their own copy.
 */
#include "mailoutbox.h"

void MailOutbox::send(const QJsonObject &mail)
{
    std::lock_guard lock(m_mutex);
    m_messages.append(mail);
}

QJsonArray MailOutbox::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}
