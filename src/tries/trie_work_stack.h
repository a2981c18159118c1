// The work lists of the string-trie walks: pending (position, entry count)
// items on the heap, so that deep tries cannot exhaust the call stack.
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

/*
 * The pending (offset, entry count) items of a walk over a trie whose links
 * all lead forward, taken smallest offset first. So every node is visited
 * once however many paths reach it (shared subtries would otherwise be walked
 * once per path, exponentially often), and the work is on the heap, not the
 * call stack. An item behind the last one taken means a backward link, which
 * no well-formed trie has: push fails.
 */
class TrieFrontier {
public:
    ~TrieFrontier() { uprv_free(items); }
    bool push(int64_t offset, int32_t count) {
        const int64_t item = offset * 0x100000000ll + count;
        if (offset < 0 || offset > 0x7fffffff || item < last) return false;
        if (length == capacity) {
            int32_t newCapacity = capacity == 0 ? 64 : 2 * capacity;
            int64_t *p = newCapacity > 0x3fffffff ? nullptr : (int64_t *)uprv_realloc(items, (size_t)newCapacity * 8);
            if (p == nullptr) return false;
            items = p;
            capacity = newCapacity;
        }
        int32_t i = length++;  // sift up: a binary min-heap
        for (; i > 0 && items[(i - 1) / 2] > item; i = (i - 1) / 2) items[i] = items[(i - 1) / 2];
        items[i] = item;
        return true;
    }
    /* The smallest item not yet taken, each distinct item once. */
    bool pop(int64_t &offset, int32_t &count) {
        while (length > 0) {
            const int64_t item = items[0];
            const int64_t moved = items[--length];
            int32_t i = 0;  // sift down
            for (int32_t child; (child = 2 * i + 1) < length; i = child) {
                if (child + 1 < length && items[child + 1] < items[child]) ++child;
                if (items[child] >= moved) break;
                items[i] = items[child];
            }
            items[i] = moved;
            if (item != last) {
                last = item;
                offset = item >> 32;
                count = (int32_t)(item & 0xffffffff);
                return true;
            }
        }
        return false;
    }

private:
    int64_t *items = nullptr;
    int32_t length = 0, capacity = 0;
    int64_t last = -1;
};

/* Whether value agrees with the unique value found so far (the first one found is it). */
inline bool agreesWithUniqueValue(int32_t value, UBool &haveUniqueValue, int32_t &uniqueValue) {
    if (!haveUniqueValue) {
        uniqueValue = value;
        haveUniqueValue = true;
    }
    return value == uniqueValue;
}

U_NAMESPACE_END

#endif
