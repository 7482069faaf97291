/*
 * Brings messages to the thread that opened the port by queueing calls on a QObject living there,
 * and turns exceptions into plain records and back. post() queues under the mutex, deliver()
 * checks the closed flag again before running the handler, and close() sets that flag and takes
 * the receiver away in one locked step. remoteErrorFrom() and throwRemoteError() form a pair: a
 * kind added to one needs its case in the other.
 */
#include "messageport.h"

#include "sync/syncerrors.h"

#include <QMetaObject>

std::shared_ptr<MessagePort> MessagePort::open(Handler handler)
{
    // The constructor is private, out of make_shared's reach. The QObject it creates belongs to
    // the calling thread, which decides where the handler runs.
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
    // Queued under the mutex, so close() cannot take the receiver between the check and this call.
    // The captured pointer keeps the port alive until the delivery has run or been dropped.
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
    // Outside the mutex, which is not recursive: a handler may post to this port or close it.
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
    using Kind = RemoteError::Kind;
    RemoteError out{Kind::other, error.typeName(), error.message(), 0, {}, std::nullopt};
    if (const auto *response = dynamic_cast<const SyncResponseException *>(&error)) {
        out.kind = Kind::syncResponse;
        out.statusCode = response->statusCode();
        out.description = response->description();
    } else if (dynamic_cast<const CredentialsException *>(&error)) {
        out.kind = Kind::credentials;
    } else if (dynamic_cast<const SyncProtocolException *>(&error)) {
        out.kind = Kind::protocol;
    } else if (dynamic_cast<const AbortedException *>(&error)) {
        out.kind = Kind::aborted;
    } else if (dynamic_cast<const ArgumentError *>(&error)) {
        out.kind = Kind::argument;
    } else if (dynamic_cast<const FormatException *>(&error)) {
        out.kind = Kind::format;
    }
    return out;
}

void throwRemoteError(const RemoteError &error)
{
    switch (error.kind) {
    case RemoteError::Kind::syncResponse:
        // Rebuilt from status code and description; the message is not used for this kind.
        throw SyncResponseException(error.statusCode, error.description);
    case RemoteError::Kind::credentials:
        throw CredentialsException(error.message);
    case RemoteError::Kind::protocol:
        throw SyncProtocolException(error.message);
    case RemoteError::Kind::aborted:
        throw AbortedException(error.message);
    case RemoteError::Kind::argument:
        throw ArgumentError(error.message);
    case RemoteError::Kind::format:
        throw FormatException(error.message);
    case RemoteError::Kind::other:
        break;
    }
    // A type without a kind of its own comes back as the base class, carrying its original type
    // name as text.
    throw AppException(error.message, error.typeName);
}
