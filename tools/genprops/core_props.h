// Core property tables: the main trie (general category and numeric
// value), the properties vectors with their trie, the script extension
// lists, the maximum values and the pattern syntax tables.
#ifndef GENPROPS_CORE_PROPS_H
#define GENPROPS_CORE_PROPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "table_writer.h"
#include "ucd_data.h"

namespace genprops {

struct CoreTables {
    FrozenTrie16 propsTrie, propsVectorsTrie;
    std::vector<uint32_t> propsVectors;     // rows of 3 words
    std::vector<uint16_t> scriptExtensions;
    uint32_t maxValuesWord0 = 0, maxValuesWord2 = 0;
    std::vector<uint8_t> patternLatin1, patternIndex2000;
    std::vector<uint32_t> patternSyntax2000, patternSyntaxOrWhiteSpace2000;
};

// The 10-bit numeric type and value field of the main trie; throws for a
// value that the encoding cannot hold.
uint32_t encodeNumericValue(uint8_t numericType, const std::string &valueText);

CoreTables deriveCoreTables(const UcdData &ucd, const ValueNames &names);
void writeCoreTables(const CoreTables &tables, const std::string &outDir);

}  // namespace genprops

#endif
