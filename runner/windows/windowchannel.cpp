/*
 * Registers itself on the messenger when constructed, then takes each incoming message through
 * decoding, the window methods and an encoded reply.
 */
#include "windowchannel.h"

#include "common/standardmethodcodec.h"
#include "common/windowmethodcall.h"

namespace runner {

WindowChannel::WindowChannel(BinaryMessenger &messenger, WindowChannelMethods &methods)
    : m_messenger(messenger), m_methods(methods)
{
    // The handler keeps a bare this, so the channel must outlive the last message delivered to it.
    m_messenger.setMessageHandler(kWindowChannelName,
                                  [this](const BinaryMessenger::Bytes &message, const BinaryMessenger::Reply &reply) {
                                      handleMessage(message, reply);
                                  });
}

void WindowChannel::invokeEdgeTrigger(bool onRight)
{
    m_messenger.send(kWindowChannelName, StandardMethodCodec::encodeMethodCall(edgeTriggerCall(onRight)));
}

void WindowChannel::handleMessage(const BinaryMessenger::Bytes &message, const BinaryMessenger::Reply &reply)
{
    // A counter rather than a flag: a nested call raises it to 2, and inCall() stays true until
    // the outermost reply is out.
    ++m_callDepth;
    const auto call = StandardMethodCodec::decodeMethodCall(message);
    const MethodReply answer = call ? handleWindowMethodCall(*call, m_methods) : MethodReply::notImplemented();
    if (reply)
        reply(StandardMethodCodec::encodeReply(answer));
    --m_callDepth;
}

} // namespace runner
