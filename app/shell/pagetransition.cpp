#include "pagetransition.h"

namespace {
PageTransition &processDefault()
{
    static PageTransition value = PageTransition::platform();
    return value;
}
} // namespace

SlideOffset slideStartOffset(int directionIndex)
{
    switch (directionIndex) {
    case 0:
        return {1, 0};
    case 1:
        return {-1, 0};
    case 2:
        return {0, -1};
    default:
        return {0, 1};
    }
}

PageTransition defaultPageTransition() { return processDefault(); }
void setDefaultPageTransition(const PageTransition &transition) { processDefault() = transition; }
