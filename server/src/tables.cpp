/*
 * Holds a fixed list of tables and finds names in it by an exact, case-sensitive match.
 */
#include "tables.h"

#include <algorithm>

namespace {
const std::vector<TableInfo> kTables{
    {"prompt_categories",
     {"id", "user_id", "origin_id", "name", "color", "icon", "created_at", "updated_at", "deleted_at", "sort_order",
      "last_modified_by"}},
    {"prompt_entries",
     {"id", "user_id", "origin_id", "category_id", "title", "prompt", "created_at", "updated_at", "deleted_at",
      "sort_order", "last_modified_by"}},
};
} // namespace

bool TableInfo::hasColumn(const std::string &column) const
{
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// The pointer leads into kTables and stays valid as long as the program runs; null means an
// unknown name.
const TableInfo *findTable(const std::string &name)
{
    for (const auto &table : kTables)
        if (table.name == name)
            return &table;
    return nullptr;
}
