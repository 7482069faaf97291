#pragma once
// The two addresses a prompt is sent with: the service's web page and its
// app link, each carrying the prompt as one query parameter. The query is
// assembled by hand: every UTF-8 byte outside A-Z, a-z, 0-9 and "-._~" is
// written as "%" and two upper-case hex digits, except the blank, which is
// "+". Nothing limits the prompt's length.

#include "prompt/send/aiengine.h"

#include <QString>

#include <optional>

namespace send {

QString encodeQueryComponent(const QString &text);

// The address with the parameter key=value: the address's own parameters
// stay in their order, one of the same name takes the value in its place,
// else the parameter is appended; path and fragment stay.
QString addressWithQueryParameter(const QString &address, const QString &key, const QString &value);

// The chat page's address, with the prompt when the service takes one.
QString webAddressWithPrompt(const AiEngine &engine, const QString &text);
// The app link with the prompt; none when the service has no app link.
std::optional<QString> appLinkAddress(const AiEngine &engine, const QString &text);

} // namespace send
