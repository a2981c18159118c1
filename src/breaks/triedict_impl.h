// Private to the trie dictionary sources: the compact trie's layout and the
// ternary tree's node.
//
// Compact trie body (platform byte order, as written by the builder):
//   0  uint32  total size in bytes
//   4  uint32  magic 0x44696301
//   8  uint16  node count N (node numbers 0..N-1; node 0 is not used)
//   10 uint16  root node number
//   12 uint32  byte offset of each node from the start of the body
// Each node starts with a 16-bit field: bits 0..11 the entry count, 0x1000 a
// vertical node, 0x2000 the text read so far (up to this node) is a word.
// Horizontal: count (code unit, target) pairs sorted by code unit.
// Vertical: the target node, then count code units that follow one another.
#ifndef VOK_BREAKS_TRIEDICT_IMPL_H
#define VOK_BREAKS_TRIEDICT_IMPL_H

#include <string.h>

#include "vok/strenum.h"
#include "vok/uobject.h"

U_NAMESPACE_BEGIN

namespace triedict {

constexpr int32_t kBodyHeaderSize = 12;
constexpr uint16_t kCountMask = 0x0fff;
constexpr uint16_t kVertical = 0x1000;
constexpr uint16_t kParentEndsWord = 0x2000;
constexpr uint16_t kReservedFlags = 0xc000;
constexpr int32_t kMaxCount = kCountMask;
constexpr int32_t kMaxNodes = 0xffff;  // node numbers are 16 bits
constexpr int32_t kTerminalNode = 1;   // count 0, a word ends

inline uint16_t read16(const uint8_t *p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

inline uint32_t read32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

inline void write16(uint8_t *p, uint32_t v) {
    uint16_t u = (uint16_t)v;
    memcpy(p, &u, 2);
}

inline void write32(uint8_t *p, uint32_t v) { memcpy(p, &v, 4); }

// Bytes of a node with this first field.
inline uint32_t nodeBytes(uint16_t flags) {
    uint32_t count = flags & kCountMask;
    return (flags & kVertical) != 0 ? 4 + 2 * count : 2 + 4 * count;
}

constexpr uint16_t kEndsWord = 1;  // TernaryNode flag

// The number of words of a trie, counted by walking a fresh enumeration of
// the kind Walk over it (an enumeration's count leaves its own place alone).
template <typename Walk, typename Trie>
int32_t countWords(const Trie &trie, UErrorCode &status) {
    if (U_FAILURE(status)) return 0;
    Walk walk(trie, status);
    int32_t n = 0;
    while (walk.snext(status) != nullptr) ++n;
    return n;
}

// A new enumeration of the kind Walk over a trie's words, or null with the
// status set.
template <typename Walk, typename Trie>
StringEnumeration *openWalk(const Trie &trie, UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    StringEnumeration *e = new Walk(trie, status);
    if (e == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else if (U_FAILURE(status)) {
        delete e;
        e = nullptr;
    }
    return e;
}

}  // namespace triedict

/* A node of the ternary search tree: smaller code units go low, larger go
   high, and the next character of a word follows the equal link. */
struct TernaryNode : public UMemory {
    explicit TernaryNode(UChar c) : ch(c), flags(0), low(nullptr), equal(nullptr), high(nullptr) {}
    UChar ch;
    uint16_t flags;
    TernaryNode *low;
    TernaryNode *equal;
    TernaryNode *high;
};

U_NAMESPACE_END

#endif
