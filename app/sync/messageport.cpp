#include "messageport.h"

#include "sync/syncerrors.h"

#include <QMetaObject>

std::shared_ptr<MessagePort> MessagePort::open(Handler handler)
{
    return std::shared_ptr<MessagePort>(new MessagePort(std::move(handler)));
}

MessagePort::MessagePort(Handler handler) : m_receiver(new QObject), m_handler(std::move(handler)) {}

MessagePort::~MessagePort()
{
    // A port never closed: its receiver's thread deletes the receiver.
    if (m_receiver)
        m_receiver->deleteLater();
}

bool MessagePort::post(SyncMessage message)
{
    std::lock_guard guard(m_mutex);
    if (m_closed)
        return false;
    QMetaObject::invokeMethod(
        m_receiver, [self = shared_from_this(), message = std::move(message)] { self->deliver(message); },
        Qt::QueuedConnection);
    return true;
}

void MessagePort::deliver(const SyncMessage &message)
{
    {
        std::lock_guard guard(m_mutex);
        if (m_closed)
            return;
    }
    m_handler(message);
}

void MessagePort::close()
{
    QObject *receiver = nullptr;
    {
        std::lock_guard guard(m_mutex);
        if (m_closed)
            return;
        m_closed = true;
        receiver = std::exchange(m_receiver, nullptr);
    }
    // Later, because close() may run inside one of the receiver's deliveries;
    // messages still queued for it go with it.
    receiver->deleteLater();
}

bool MessagePort::isClosed() const
{
    std::lock_guard guard(m_mutex);
    return m_closed;
}

RemoteError remoteErrorFrom(const AppException &error)
{
    RemoteError out{error.typeName(), error.message(), 0, {}, std::nullopt};
    if (const auto *response = dynamic_cast<const SyncResponseException *>(&error)) {
        out.statusCode = response->statusCode();
        out.description = response->description();
    }
    return out;
}

void throwRemoteError(const RemoteError &error)
{
    if (error.typeName == QLatin1String("SyncResponseException"))
        throw SyncResponseException(error.statusCode, error.description);
    if (error.typeName == QLatin1String("CredentialsException"))
        throw CredentialsException(error.message);
    if (error.typeName == QLatin1String("SyncProtocolException"))
        throw SyncProtocolException(error.message);
    if (error.typeName == QLatin1String("AbortError"))
        throw AbortedException(error.message);
    throw AppException(error.message, error.typeName);
}
