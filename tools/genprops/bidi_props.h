// BiDi property tables: the BiDi trie, the mirroring pairs that the trie
// word cannot hold and the Joining_Group array.
#ifndef GENPROPS_BIDI_PROPS_H
#define GENPROPS_BIDI_PROPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "table_writer.h"
#include "ucd_data.h"

namespace genprops {

struct BidiTables {
    FrozenTrie16 trie;
    std::vector<uint32_t> mirrors;
    std::vector<uint8_t> joiningGroups;
    int32_t jgStart = 0, jgLimit = 0;
    uint32_t maxValues = 0;
};

BidiTables deriveBidiTables(const UcdData &ucd, const ValueNames &names);
void writeBidiTables(const BidiTables &tables, const std::string &outDir);

}  // namespace genprops

#endif
