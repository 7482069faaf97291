#include "appicons.h"

#include <algorithm>
#include <array>

namespace {
// The first entries of the icon picker's list; the picker adds the rest.
constexpr std::array<int, 22> kCategoryIcons{983627, 984944, 984270, 983761, 984313, 983829, 983232, 983861,
                                             984043, 984042, 983267, 984024, 983401, 983842, 983929, 983324,
                                             983534, 983905, 985977, 987169, 984215, 983863};
} // namespace

int AppIcons::categoryIconFromCode(qint64 code)
{
    const bool known = std::find(kCategoryIcons.begin(), kCategoryIcons.end(), code) != kCategoryIcons.end();
    return known ? int(code) : kDefaultCategory;
}
