#pragma once
// The benchmarks' entry: a failure (the sync core missing, a database that
// cannot be opened, a server that does not start) ends the program with a
// message and exit code 2 instead of an uncaught exception.

#include "core/errors.h"

#include <cstdio>
#include <exception>

template <class Body>
int runBenchmark(Body body)
{
    try {
        return body();
    } catch (const AppException &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(e.toString()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 2;
}
