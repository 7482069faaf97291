#pragma once
// Checks for the Win32 test programs, which run under Wine without QtTest:
// each check prints a line when it fails, and finish() prints the final line
// "N passed, M failed" that the test driver reads.

#include <sstream>
#include <string>

namespace wincheck {

void report(bool ok, const std::string &what, const char *file, int line);
void section(const char *name);
int finish();

template <typename A, typename B>
void checkEqual(const A &actual, const B &expected, const char *actualText, const char *expectedText, const char *file,
                int line)
{
    const bool ok = actual == expected;
    if (ok) {
        report(true, {}, file, line);
        return;
    }
    std::ostringstream what;
    what << actualText << " == " << expectedText << " (got " << actual << ", expected " << expected << ")";
    report(false, what.str(), file, line);
}

} // namespace wincheck

#define CHECK(condition) wincheck::report(bool(condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) wincheck::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)
