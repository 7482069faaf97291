/*
 * Holds one process-wide default transition, the platform's until it is replaced; reads return a
 * copy.
 */
#include "pagetransition.h"

namespace {
PageTransition &processDefault()
{
    static PageTransition value = PageTransition::platform();
    return value;
}
} // namespace

PageTransition defaultPageTransition() { return processDefault(); }
void setDefaultPageTransition(const PageTransition &transition) { processDefault() = transition; }
