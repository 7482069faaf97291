/*
 * Hands the category style's icons to QML as plain integers.
 */
#include "appicons.h"

#include "shell/categorystyle.h"

int AppIcons::defaultCategory() const { return int(kDefaultCategoryIcon); }

// The leading :: picks the free function; without it the member would call itself.
int AppIcons::categoryIconFromCode(qint64 code) { return int(::categoryIconFromCode(code)); }
