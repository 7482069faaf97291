#include "appicons.h"

#include "prompt/editor/categorypickers.h"

int AppIcons::categoryIconFromCode(qint64 code)
{
    // The icons the category editor offers.
    return categoryIconCodes().contains(code) ? int(code) : kDefaultCategory;
}
