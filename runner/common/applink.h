#pragma once
// The app-link test of the runner's command line: a second start whose only
// argument is a link of some URL scheme ("brindlewick://open/x") hands that
// link to the running instance; anything else is an ordinary argument.

#include <string>
#include <string_view>
#include <vector>

namespace runner {

// True when the text starts with a URL scheme of at least two characters and a
// colon ("ab:", "a+b.c-d:rest"), letters compared without case. One letter
// before the colon is a drive ("C:\notes.txt"), not a scheme.
bool isAppLink(std::string_view argument);

// True when the list holds exactly one argument and that argument is a link.
bool isAppLinkArgument(const std::vector<std::string> &arguments);

} // namespace runner
