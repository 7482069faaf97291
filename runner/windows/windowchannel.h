#pragma once
// The window channel "brindlewick/windows" on the engine's messenger: decodes
// each call, answers it through the window methods (exactly one reply per
// call; an undecodable call is "not implemented"), and sends the app the
// `edgeTrigger` call-back.

#include "binarymessenger.h"

#include "common/windowchannelmethods.h"

namespace runner {

class WindowChannel {
public:
    WindowChannel(BinaryMessenger &messenger, WindowChannelMethods &methods);
    WindowChannel(const WindowChannel &) = delete;
    WindowChannel &operator=(const WindowChannel &) = delete;

    void invokeEdgeTrigger(bool onRight);
    // True while a call is being answered: the engine that delivered it must outlive the answer.
    bool inCall() const { return m_callDepth > 0; }

private:
    void handleMessage(const BinaryMessenger::Bytes &message, const BinaryMessenger::Reply &reply);

    BinaryMessenger &m_messenger;
    WindowChannelMethods &m_methods;
    int m_callDepth = 0;
};

} // namespace runner
