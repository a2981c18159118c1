// Case property tables: the case trie, the exception records and the
// reverse case folding (unfold) table.
#ifndef GENPROPS_CASE_PROPS_H
#define GENPROPS_CASE_PROPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "table_writer.h"
#include "ucd_data.h"

namespace genprops {

struct CaseTables {
    FrozenTrie16 trie;
    std::vector<uint16_t> exceptions;
    std::vector<uint16_t> unfold;
    int32_t unfoldRows = 0, unfoldRowWidth = 0, unfoldStringWidth = 0;
    int32_t maxFullLength = 0;
};

CaseTables deriveCaseTables(const UcdData &ucd);
void writeCaseTables(const CaseTables &tables, const std::string &outDir);

// Appends c in UTF-16.
void appendUtf16(std::vector<uint16_t> &out, int32_t c);

}  // namespace genprops

#endif
