// What the string-trie harnesses do with data that passed the validating
// check: step from each first unit along a fixed path, asking at every step
// for the value, the unique value and the units that can follow; then iterate.
#ifndef VOK_FUZZ_STRINGTRIE_STEPS_H
#define VOK_FUZZ_STRINGTRIE_STEPS_H

#include "vok/bytestrie.h"

/* unitAt(f, -1) is the f-th first unit, unitAt(f, i) the unit of step i after it. */
template <typename Trie, typename UnitAt, typename NextUnits>
void stepEveryWay(Trie &trie, int32_t firstCount, UnitAt unitAt, NextUnits nextUnits) {
    for (int32_t f = 0; f < firstCount; ++f) {
        trie.reset();
        UStringTrieResult result = trie.next(unitAt(f, -1));
        for (int32_t i = 0; USTRINGTRIE_MATCHES(result) && i < 64; ++i) {
            if (USTRINGTRIE_HAS_VALUE(result)) trie.getValue();
            int32_t unique;
            trie.findUniqueValue(unique);
            nextUnits(trie);
            result = trie.next(unitAt(f, i));
        }
    }
}

/* Every pair from the start, strings cut at maxStringLength (0: whole ones), up to a bound. */
template <typename Trie, typename Data>
void iterateAll(const Data *data, int32_t maxStringLength) {
    UErrorCode errorCode = U_ZERO_ERROR;
    typename Trie::Iterator iter(data, maxStringLength, errorCode);
    for (int n = 0; n < 100000 && iter.next(errorCode); ++n) {
    }
}

#endif
