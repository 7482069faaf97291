/*
 * Passes calls both ways: the app's go to the installed handler and return its reply directly, the
 * host's go out as a signal without a reply.
 */
#include "windowchannel.h"

WindowChannel::WindowChannel(QObject *parent) : QObject(parent) {}

WindowChannel &WindowChannel::instance()
{
    static WindowChannel channel;
    return channel;
}

ChannelReply WindowChannel::invokeMethod(const QString &method, const QVariant &arguments)
{
    if (!m_handler)
        return ChannelReply::notImplemented();
    return m_handler(method, arguments);
}

void WindowChannel::deliverCall(const QString &method, const QVariant &arguments)
{
    emit methodCalled(method, arguments);
}
