#include "applink.h"

namespace runner {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The pattern is ^([a-z][a-z0-9+.-]+): without case. It is matched by hand: std::regex recurses once per
// character and runs out of stack on a long argument, and the running instance applies this test to links
// that other processes hand it.
bool isAppLink(std::string_view argument)
{
    if (argument.empty() || !isAsciiLetter(argument.front()))
        return false;
    std::size_t position = 1;
    while (position < argument.size()) {
        const char c = argument[position];
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '.' && c != '-')
            break;
        ++position;
    }
    // At least one character after the first letter, then the colon.
    return position >= 2 && position < argument.size() && argument[position] == ':';
}

bool isAppLinkArgument(const std::vector<std::string> &arguments)
{
    return arguments.size() == 1 && isAppLink(arguments.front());
}

} // namespace runner
