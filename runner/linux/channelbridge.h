#pragma once
// The window channel between the app and this host, in one process: the
// app's calls (Qt values) become channel values for the platform-free method
// table, and its replies come back as Qt values.

#include "common/channelvalue.h"
#include "common/windowchannelmethods.h"
#include "shell/windowchannel.h"

runner::ChannelValue toChannelValue(const QVariant &value);
QVariant fromChannelValue(const runner::ChannelValue &value);

// Serves the app's window channel with these methods.
WindowChannel::Handler windowChannelHandler(runner::WindowChannelMethods &methods);
