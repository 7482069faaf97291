/*
 * A function-local static gives all callers the same flags, created with their defaults on first
 * use.
 */
#include "startup.h"

StartupFlags &startupFlags()
{
    static StartupFlags flags;
    return flags;
}
