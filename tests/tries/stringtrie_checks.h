// Checks that the BytesTrie and UCharsTrie tests run alike, each on its own
// trie type and unit.
#ifndef VOK_TESTS_TRIES_STRINGTRIE_CHECKS_H
#define VOK_TESTS_TRIES_STRINGTRIE_CHECKS_H

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "vok/utypes.h"

/*
 * Corrupts one unit of data at a time: every copy that still passes validation
 * is read every way, at its exact size, so that ASan sees any overread.
 */
template <typename Trie, typename Unit, typename Map>
void readCorruptionsThatPassValidation(const std::vector<Unit> &data, const Map &map, std::mt19937 &rng) {
    for (int k = 0; k < 2000; ++k) {
        std::vector<Unit> copy(data);
        copy[rng() % copy.size()] = (Unit)rng();
        if (Trie::isValid(copy.data(), (int32_t)copy.size())) {
            Trie trie(copy.data());
            for (const auto &entry : map) {
                trie.reset().next(entry.first.data(), (int32_t)entry.first.size());
                int32_t unique;
                trie.findUniqueValue(unique);
            }
            UErrorCode iterError = U_ZERO_ERROR;
            typename Trie::Iterator iter(copy.data(), 0, iterError);
            while (iter.next(iterError)) {
            }
        }
    }
}

/*
 * deep repeats a level with a value 5 on it many times, shared repeats a level
 * whose two entries lead to the same next level; each ends with a final value
 * 5 or 6. The unique-value search must find 5 or 6 where it is the only value,
 * without recursing per level or walking each of the 2^levels paths.
 */
template <typename Trie, typename Units>
void expectUniqueValueOfDeepAndShared(const Units &deep, const Units &shared,
                                      typename Units::value_type finalFive, typename Units::value_type finalSix) {
    for (auto last : {finalFive, finalSix}) {
        for (const Units *data : {&deep, &shared}) {
            const Units units = *data + last;
            ASSERT_TRUE(Trie::isValid(units.data(), (int32_t)units.size()));
            Trie trie(units.data());
            int32_t unique = -1;
            const bool isUnique = data == &shared || last == finalFive;
            EXPECT_EQ((bool)trie.findUniqueValue(unique), isUnique);
            if (isUnique) {
                EXPECT_EQ(unique, last == finalFive ? 5 : 6);
            }
        }
    }
}

#endif
