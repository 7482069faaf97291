/*
 * Counts passed and failed checks in globals and prints each failure under the section named last.
 * finish() prints the totals and returns the exit code, 0 when nothing failed.
 */
#include "wincheck.h"

#include <cstdio>

namespace wincheck {

namespace {

int g_passed = 0;
int g_failed = 0;
const char *g_section = "";

} // namespace

void report(bool ok, const std::string &what, const char *file, int line)
{
    if (ok) {
        ++g_passed;
        return;
    }
    ++g_failed;
    std::printf("FAIL [%s] %s:%d: %s\n", g_section, file, line, what.c_str());
    std::fflush(stdout);
}

void section(const char *name)
{
    // The pointer is kept, not the text, so the name must outlive its section.
    g_section = name;
    std::printf("-- %s\n", name);
    std::fflush(stdout);
}

int finish()
{
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    std::fflush(stdout);
    return g_failed == 0 ? 0 : 1;
}

} // namespace wincheck
