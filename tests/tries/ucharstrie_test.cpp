// UCharsTrie and UCharsTrieBuilder, checked against std::map on random sets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "stringtrie_checks.h"
#include "vok/ucharstriebuilder.h"

using vok_48_48_qmx::UCharsTrie;
using vok_48_48_qmx::UCharsTrieBuilder;
using vok_48_48_qmx::UnicodeString;

namespace {

using Units = std::u16string;
using StringMap = std::map<Units, int32_t>;

// Makes a copy with an explicit length, so the result outlives s and keeps any zero units inside
// it.
Units toUnits(const UnicodeString &s) { return Units((const char16_t *)s.getBuffer(), s.length()); }

// Leaves the error for the caller to check and returns an empty string on failure, so the data
// must not be used before errorCode is.
Units serialize(const StringMap &map, UStringTrieBuildOption option, UErrorCode &errorCode) {
    UCharsTrieBuilder builder(errorCode);
    for (const auto &entry : map) {
        builder.add(UnicodeString((const UChar *)entry.first.data(), (int32_t)entry.first.size()), entry.second,
                    errorCode);
    }
    UnicodeString result;
    builder.buildUnicodeString(option, result, errorCode);
    return U_SUCCESS(errorCode) ? toUnits(result) : Units();
}

// Collects the units that getNextUChars reports. It holds a reference, so the target string has to
// outlive it.
class UnitsAppendable : public vok_48_48_qmx::Appendable {
public:
    explicit UnitsAppendable(Units &s) : dest(s) {}
    UBool appendCodeUnit(UChar c) override {
        dest.push_back(c);
        return true;
    }

private:
    Units &dest;
};

// Walks every key one unit at a time and works out from the map what the trie has to answer at
// that point. Then it looks the whole key up in one call and expects the same result.
void expectAgreesWithMap(const Units &data, const StringMap &map) {
    ASSERT_TRUE(UCharsTrie::isValid((const UChar *)data.data(), (int32_t)data.size()));
    UCharsTrie trie((const UChar *)data.data());
    for (const auto &entry : map) {
        const Units &s = entry.first;
        trie.reset();
        // Gives the checks after the loop a result even for an empty key, for which the loop does
        // not run.
        UStringTrieResult result = trie.current();
        for (size_t i = 0; i < s.size(); ++i) {
            Units prefix = s.substr(0, i), expectedNext, next;
            // The map is sorted, so the keys that start with prefix form one contiguous run
            // beginning at lower_bound.
            for (auto it = map.lower_bound(prefix); it != map.end() && it->first.compare(0, i, prefix) == 0; ++it) {
                // Within that run equal next units are neighbours, so comparing with the last one
                // collected is enough to drop repeats. For the keys "ab", "abc" and "abd" and the
                // prefix "ab" this gives "cd"; "ab" itself adds nothing.
                if (it->first.size() > i && (expectedNext.empty() || expectedNext.back() != it->first[i])) {
                    expectedNext.push_back(it->first[i]);
                }
            }
            UnitsAppendable appendable(next);
            // Asked before next(), because the answer belongs to the position ahead of s[i].
            EXPECT_EQ(trie.getNextUChars(appendable), (int32_t)expectedNext.size());
            ASSERT_TRUE(next == expectedNext);
            result = trie.next(s[i]);
            bool isString = map.count(s.substr(0, i + 1)) != 0;
            // Before the last unit the key is known to continue, so a final value is impossible
            // here. The last unit is judged after the loop.
            if (i + 1 < s.size()) {
                ASSERT_EQ(result, isString ? USTRINGTRIE_INTERMEDIATE_VALUE : USTRINGTRIE_NO_VALUE) << i;
                if (isString) {
                    ASSERT_EQ(trie.getValue(), map.at(s.substr(0, i + 1)));
                }
            }
        }
        // Keys that extend s sort directly after it, so looking at the one next key tells whether
        // any exists.
        auto after = map.upper_bound(s);
        bool continued = after != map.end() && after->first.compare(0, s.size(), s) == 0;
        ASSERT_EQ(result, continued ? USTRINGTRIE_INTERMEDIATE_VALUE : USTRINGTRIE_FINAL_VALUE);
        ASSERT_EQ(trie.getValue(), entry.second);
        trie.reset();
        ASSERT_EQ(trie.next((const UChar *)s.data(), (int32_t)s.size()), result);
        ASSERT_EQ(trie.getValue(), entry.second);
    }
}

// A maxLength of 0 means no limit. With limit 2, "abc" is expected as "ab" with value -1, since
// its own value lies beyond the cut.
void expectIteration(const Units &data, const StringMap &map, int32_t maxLength) {
    UErrorCode errorCode = U_ZERO_ERROR;
    UCharsTrie::Iterator iter((const UChar *)data.data(), maxLength, errorCode);
    std::vector<std::pair<Units, int32_t>> expected, actual;
    for (const auto &entry : map) {
        Units key = maxLength > 0 ? entry.first.substr(0, maxLength) : entry.first;
        int32_t value = maxLength > 0 && (int32_t)entry.first.size() > maxLength ? -1 : entry.second;
        // Keys cut to the same prefix are adjacent and count once. If "ab" itself is a key, it
        // sorts before "abc" and its real value is the one kept.
        if (!expected.empty() && expected.back().first == key) continue;
        expected.emplace_back(key, value);
    }
    while (iter.next(errorCode)) actual.emplace_back(toUnits(iter.getString()), iter.getValue());
    // Tells an iteration that ran out of strings from one that stopped on an error.
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_TRUE(actual == expected);
}

// Loops until count distinct keys exist, so count has to be reachable with the given lengths. A
// repeated key takes the newer value.
StringMap randomMap(std::mt19937 &rng, int count, int alphabet, int maxLength) {
    StringMap map;
    while ((int)map.size() < count) {
        Units s;
        int length = 1 + rng() % maxLength;
        // About half the units come from the small alphabet, which makes keys share prefixes. The
        // others are arbitrary 16-bit units, zero and unpaired surrogates included.
        for (int i = 0; i < length; ++i) s.push_back((char16_t)(rng() % 2 ? 0x61 + rng() % alphabet : rng() % 0x10000));
        // Values of every width, including intermediate ones carried on node leads.
        static const int32_t kValues[] = {0, 0xff, 0x100, 0x3fff, 0x4000, 0xfdffff, 0xfe0000, 0x3ffeffff, -1, INT32_MAX};
        // Two thirds of the values are 0 to 3, so equal ones recur often; the rest come from the
        // list, whose size the 10 has to match.
        map[s] = rng() % 3 ? (int32_t)(rng() % 4) : kValues[rng() % 10];
    }
    return map;
}

class UCharsTrieRandom : public ::testing::TestWithParam<std::tuple<int, UStringTrieBuildOption>> {};

TEST_P(UCharsTrieRandom, AgreesWithMap) {
    // One generator serves all shapes in turn, so editing a shape also changes the maps of those
    // after it.
    std::mt19937 rng(std::get<0>(GetParam()));
    const UStringTrieBuildOption option = std::get<1>(GetParam());
    struct Shape {
        int count, alphabet, maxLength;
    } shapes[] = {{1, 3, 3}, {60, 3, 6}, {700, 26, 12}, {2500, 4, 40}};
    for (const Shape &shape : shapes) {
        StringMap map = randomMap(rng, shape.count, shape.alphabet, shape.maxLength);
        UErrorCode errorCode = U_ZERO_ERROR;
        Units data = serialize(map, option, errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        expectAgreesWithMap(data, map);
        expectIteration(data, map, 0);
        expectIteration(data, map, 2);
        int32_t unique = 0;
        UCharsTrie trie((const UChar *)data.data());
        bool allSame = true;
        // True for the single-key shape, where the search has to succeed. In the larger maps the
        // values practically always differ.
        for (const auto &entry : map) allSame = allSame && entry.second == map.begin()->second;
        EXPECT_EQ((bool)trie.findUniqueValue(unique), allSame);
    }
}

// Two seeds times two build options make four runs.
INSTANTIATE_TEST_SUITE_P(Options, UCharsTrieRandom,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::Values(USTRINGTRIE_BUILD_FAST, USTRINGTRIE_BUILD_SMALL)));

TEST(UCharsTrie, IntermediateValuesAndUniqueValue) {
    StringMap map = {{u"a", 1}, {u"ab", 0x123456}, {u"abc", 7}, {u"abd", 7}};
    UErrorCode errorCode = U_ZERO_ERROR;
    UCharsTrieBuilder builder(errorCode);
    for (const auto &entry : map) {
        builder.add(UnicodeString((const UChar *)entry.first.data(), (int32_t)entry.first.size()), entry.second,
                    errorCode);
    }
    std::unique_ptr<UCharsTrie> trie(builder.build(USTRINGTRIE_BUILD_SMALL, errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(trie->first(u'a'), USTRINGTRIE_INTERMEDIATE_VALUE);
    EXPECT_EQ(trie->getValue(), 1);
    EXPECT_EQ(trie->next(u'b'), USTRINGTRIE_INTERMEDIATE_VALUE);
    EXPECT_EQ(trie->getValue(), 0x123456);
    int32_t unique = 0;
    // From "ab" the values 0x123456 and 7 are both reachable, so there is no unique one.
    EXPECT_FALSE(trie->findUniqueValue(unique));
    UCharsTrie::State state;
    // The state is taken at "ab" and restored twice: after the walk has run into NO_MATCH, and
    // again before iterating.
    trie->saveState(state);
    EXPECT_EQ(trie->next(u'c'), USTRINGTRIE_FINAL_VALUE);
    EXPECT_EQ(trie->next(u'c'), USTRINGTRIE_NO_MATCH);
    trie->resetToState(state);
    EXPECT_EQ(trie->next(u'd'), USTRINGTRIE_FINAL_VALUE);
    EXPECT_EQ(trie->getValue(), 7);

    // Iterating from the middle: the strings that continue "ab".
    trie->resetToState(state);
    UCharsTrie::Iterator iter(*trie, 0, errorCode);
    std::vector<std::pair<Units, int32_t>> pairs;
    while (iter.next(errorCode)) pairs.emplace_back(toUnits(iter.getString()), iter.getValue());
    // Strings are relative to the start position, so the value of "ab" itself comes first, under
    // the empty string.
    std::vector<std::pair<Units, int32_t>> expected = {{u"", 0x123456}, {u"c", 7}, {u"d", 7}};
    EXPECT_TRUE(pairs == expected);

    errorCode = U_ZERO_ERROR;
    builder.add(UnicodeString(u"x"), 1, errorCode);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);  // the output went to the trie
    // The builder still holds the "a" added from the map. The duplicate is checked for after the
    // build, not after this call.
    builder.add(UnicodeString(u"a"), 1, errorCode);
    UnicodeString result;
    builder.buildUnicodeString(USTRINGTRIE_BUILD_FAST, result, errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);  // "a" twice
}

TEST(UCharsTrie, ValidationRejectsDataThatLeadsOutOfBounds) {
    std::mt19937 rng(4);
    StringMap map = randomMap(rng, 300, 5, 10);
    UErrorCode errorCode = U_ZERO_ERROR;
    const Units data = serialize(map, USTRINGTRIE_BUILD_SMALL, errorCode);
    ASSERT_TRUE(UCharsTrie::isValid((const UChar *)data.data(), (int32_t)data.size()));
    // Every proper prefix has to be refused, from no units at all up to one unit short.
    for (size_t cut = 0; cut < data.size(); ++cut) {
        EXPECT_FALSE(UCharsTrie::isValid((const UChar *)data.data(), (int32_t)cut)) << cut;
    }
    readCorruptionsThatPassValidation<UCharsTrie>(std::vector<UChar>(data.begin(), data.end()), map, rng);
}

}  // namespace

// Hand-made tries that pass validation but are deep or share subtries on
// every level: the unique-value search must neither recurse per level nor
// walk each of the 2^levels paths.
TEST(UCharsTrie, UniqueValueOfDeepAndSharedTries) {
    const char16_t finalFive = 0x8005, finalSix = 0x8006;
    // Each level: a branch of two, 'a' jumping over 'x' (whose value 5 follows) to the next level.
    Units deep;
    // At five units a level this makes 1.5 million units. The jump of 2 skips 'x' and its value.
    for (int level = 0; level < 300000; ++level) {
        deep += Units{1, u'a', 2, u'x', finalFive};
    }
    // Each level: a branch of two, 'a' jumping over 'x', whose node is the next level too.
    Units shared;
    // Both entries of a level arrive at the next one, so 100 levels of four units hold 2^100
    // paths.
    for (int level = 0; level < 100; ++level) {
        shared += Units{1, u'a', 1, u'x'};
    }
    // The deep trie has values 5 on every level and the last one at the end; the shared one only the last.
    expectUniqueValueOfDeepAndShared<UCharsTrie>(deep, shared, finalFive, finalSix);
}
