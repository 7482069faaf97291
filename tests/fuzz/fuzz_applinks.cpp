// Fuzz entry for the links a second start hands over: the command-line
// link test on the input split at zero bytes, checked against the same rule
// written as a regular expression; the app-link parser; and the reader of
// the instance socket's message, whose every accepted message must encode
// to one that reads the same.

#include "common/applink.h"
#include "instancemessage.h"
#include "root/applinks.h"

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// std::regex recurses per character: only short texts go through it.
constexpr std::size_t kMaxRegexLength = 256;

bool referenceIsAppLink(const std::string &text)
{
    static const std::regex scheme("^[a-z][a-z0-9+.-]+:", std::regex::icase);
    return std::regex_search(text, scheme);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string raw(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= raw.size(); ++i) {
        if (i == raw.size() || raw[i] == '\0') {
            arguments.push_back(raw.substr(start, i - start));
            start = i + 1;
        }
    }
    for (const std::string &argument : arguments)
        if (argument.size() <= kMaxRegexLength && runner::isAppLink(argument) != referenceIsAppLink(argument))
            std::abort();
    if (runner::isAppLinkArgument(arguments) != (arguments.size() == 1 && runner::isAppLink(arguments.front())))
        std::abort();

    const QByteArray bytes = QByteArray::fromRawData(raw.data(), qsizetype(raw.size()));
    if (const auto link = parseAppLink(QString::fromUtf8(bytes)))
        if (link->scheme().compare(QLatin1String("brindlewick"), Qt::CaseInsensitive) != 0)
            std::abort();
    if (const auto message = decodeInstanceMessage(bytes)) {
        const auto again = decodeInstanceMessage(encodeInstanceMessage(*message));
        if (!again || !(*again == *message))
            std::abort();
    }
    return 0;
}
