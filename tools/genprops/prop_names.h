// Property and value names (PropNameData): value maps, byte tries from
// loose names to numbers, and groups of names, for the properties that the
// library numbers.
#ifndef GENPROPS_PROP_NAMES_H
#define GENPROPS_PROP_NAMES_H

#include <cstdint>
#include <string>
#include <vector>

#include "value_names.h"

namespace genprops {

struct NameTables {
    std::vector<int32_t> valueMaps;
    std::vector<uint8_t> bytesTries;
    std::vector<uint8_t> nameGroups;
    int32_t maxNameLength = 0;
    int32_t rangeCount = 0;
};

NameTables deriveNameTables(const std::string &ucdDir, const ValueNames &names);
void writeNameTables(const NameTables &tables, const std::string &outDir);

}  // namespace genprops

#endif
