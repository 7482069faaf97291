#pragma once
// The engine's messenger: binary messages on named channels between the
// runner and the app, both handled on the main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runner {

class BinaryMessenger {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Reply = std::function<void(const Bytes &reply)>;
    using MessageHandler = std::function<void(const Bytes &message, const Reply &reply)>;

    virtual ~BinaryMessenger() = default;

    // An empty handler removes the channel's handler.
    virtual void setMessageHandler(const std::string &channel, MessageHandler handler) = 0;
    // Sends to the app without waiting for or reading a reply.
    virtual void send(const std::string &channel, const Bytes &message) = 0;
};

} // namespace runner
