// The work list of the string-trie validators: pending (position, entry
// count) items on the heap, so that deep tries cannot exhaust the call stack.
#ifndef VOK_TRIES_TRIE_WORK_STACK_H
#define VOK_TRIES_TRIE_WORK_STACK_H

#include "foundation/cmemory.h"

U_NAMESPACE_BEGIN

/* A growable stack of (position, entry count) work items; count 0 marks a node. */
class TrieWorkStack {
public:
    ~TrieWorkStack() { uprv_free(items); }
    bool push(int64_t pos, int32_t count) {
        if (length + 2 > capacity) {
            int32_t newCapacity = capacity == 0 ? 256 : 2 * capacity;
            int64_t *p = newCapacity > 0x3fffffff ? nullptr : (int64_t *)uprv_realloc(items, (size_t)newCapacity * 8);
            if (p == nullptr) return false;
            items = p;
            capacity = newCapacity;
        }
        items[length++] = pos;
        items[length++] = count;
        return true;
    }
    bool pop(int64_t &pos, int32_t &count) {
        if (length == 0) return false;
        count = (int32_t)items[--length];
        pos = items[--length];
        return true;
    }

private:
    int64_t *items = nullptr;
    int32_t length = 0, capacity = 0;
};


U_NAMESPACE_END

#endif
