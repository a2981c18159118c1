// Fuzzes unserializing a legacy UTrie image and reading it: lookups with the
// default and a break-data style folding callback, enumeration, and the
// conversion into a UTrie2.
#include <cstring>
#include <vector>

#include "tries/utrie.h"
#include "tries/utrie2.h"

namespace {

// Bit 15 marks a lead unit that has supplementary data and the low 15 bits are its offset: 0x8040
// gives 0x40, while 0x0040 gives 0, meaning none.
int32_t U_CALLCONV highBitFolding(uint32_t data) { return (data & 0x8000) ? (int32_t)(data & 0x7fff) : 0; }

UBool U_CALLCONV countRange(const void *context, UChar32, UChar32, uint32_t) {
    ++*(int32_t *)context;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x100000) return 0;
    std::vector<uint32_t> aligned((size + 3) / 4);
    if (size > 0) memcpy(aligned.data(), data, size);
    UTrie trie;
    UErrorCode errorCode = U_ZERO_ERROR;
    if (utrie_unserialize(&trie, aligned.data(), (int32_t)size, &errorCode) < 0) return 0;
    // Supplementary lookups and the enumeration find their data through this callback, so it has
    // to be set before them. The same image is read once with each.
    for (UTrieGetFoldingOffset *folding : {utrie_defaultGetFoldingOffset, highBitFolding}) {
        trie.getFoldingOffset = folding;
        uint32_t sum = 0;
        for (UChar32 c = 0; c <= 0x110000; c += 5) {
            if (trie.data32 != nullptr) {
                uint32_t v;
                UTRIE_GET32(&trie, c, v);
                sum += v;
            } else {
                sum += utrie_get16(&trie, c);
            }
        }
        int32_t ranges = 0;
        utrie_enum(&trie, nullptr, countRange, &ranges);
        (void)sum;
    }
    // The loop leaves highBitFolding installed; the conversion also follows the callback, so the
    // default goes back first.
    trie.getFoldingOffset = utrie_defaultGetFoldingOffset;
    UTrie2 *trie2 = utrie2_fromUTrie(&trie, 0, &errorCode);
    utrie2_close(trie2);
    return 0;
}
