#pragma once
// The tables the REST endpoints serve, with their columns. Table and column names in SQL come
// only from these lists; a request naming anything else is refused.

#include <string>
#include <vector>

struct TableInfo {
    std::string name;
    std::vector<std::string> columns;

    bool hasColumn(const std::string &column) const;
};

const TableInfo *findTable(const std::string &name);
