// BytesTrie and BytesTrieBuilder, checked against std::map on random sets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stringtrie_checks.h"
#include "vok/bytestriebuilder.h"

using vok_48_48_qmx::BytesTrie;
using vok_48_48_qmx::BytesTrieBuilder;
using vok_48_48_qmx::StringPiece;

namespace {

using StringMap = std::map<std::string, int32_t>;

std::string serialize(const StringMap &map, UStringTrieBuildOption option, UErrorCode &errorCode) {
    BytesTrieBuilder builder(errorCode);
    for (const auto &entry : map) {
        builder.add(StringPiece(entry.first.data(), (int32_t)entry.first.size()), entry.second, errorCode);
    }
    StringPiece bytes = builder.buildStringPiece(option, errorCode);
    return U_SUCCESS(errorCode) ? std::string(bytes.data(), bytes.length()) : std::string();
}

class StringSink : public vok_48_48_qmx::ByteSink {
public:
    explicit StringSink(std::string &s) : dest(s) {}
    void Append(const char *bytes, int32_t n) override { dest.append(bytes, n); }

private:
    std::string &dest;
};

/* Every string, every proper prefix and some non-members, stepped one byte at a time. */
void expectAgreesWithMap(const std::string &data, const StringMap &map) {
    ASSERT_TRUE(BytesTrie::isValid(data.data(), (int32_t)data.size()));
    BytesTrie trie(data.data());
    for (const auto &entry : map) {
        const std::string &s = entry.first;
        trie.reset();
        UStringTrieResult result = trie.current();
        for (size_t i = 0; i < s.size(); ++i) {
            // The bytes that can follow are exactly those of the map's strings with this prefix.
            std::string prefix = s.substr(0, i), expectedNext, next;
            for (auto it = map.lower_bound(prefix); it != map.end() && it->first.compare(0, i, prefix) == 0; ++it) {
                if (it->first.size() > i && (expectedNext.empty() || expectedNext.back() != it->first[i])) {
                    expectedNext.push_back(it->first[i]);
                }
            }
            StringSink sink(next);
            EXPECT_EQ(trie.getNextBytes(sink), (int32_t)expectedNext.size());
            ASSERT_EQ(next, expectedNext) << "after " << prefix;
            result = trie.next((uint8_t)s[i]);
            bool isString = map.count(s.substr(0, i + 1)) != 0;
            if (i + 1 < s.size()) {
                ASSERT_TRUE(USTRINGTRIE_MATCHES(result));
                ASSERT_EQ(USTRINGTRIE_HAS_VALUE(result), isString) << s.substr(0, i + 1);
                ASSERT_EQ(result, isString ? USTRINGTRIE_INTERMEDIATE_VALUE : USTRINGTRIE_NO_VALUE);
            }
        }
        // A string is final exactly when no longer string continues it.
        auto after = map.upper_bound(s);
        bool continued = after != map.end() && after->first.compare(0, s.size(), s) == 0;
        ASSERT_EQ(result, continued ? USTRINGTRIE_INTERMEDIATE_VALUE : USTRINGTRIE_FINAL_VALUE) << s;
        ASSERT_EQ(trie.getValue(), entry.second);
        ASSERT_EQ(trie.current(), result);
        // The whole string at once.
        trie.reset();
        ASSERT_EQ(trie.next(s.data(), (int32_t)s.size()), result);
        ASSERT_EQ(trie.getValue(), entry.second);
        // One more byte that no string has.
        std::string longer = s + '\x7f';
        if (map.lower_bound(longer) == map.end() || map.lower_bound(longer)->first.compare(0, longer.size(), longer) != 0) {
            trie.reset();
            EXPECT_EQ(trie.next(longer.data(), (int32_t)longer.size()), USTRINGTRIE_NO_MATCH);
            EXPECT_EQ(trie.current(), USTRINGTRIE_NO_MATCH);
        }
    }
}

/* The iterator yields the map in order; with a maximum length, strings are cut. */
void expectIteration(const std::string &data, const StringMap &map, int32_t maxLength) {
    UErrorCode errorCode = U_ZERO_ERROR;
    BytesTrie::Iterator iter(data.data(), maxLength, errorCode);
    std::vector<std::pair<std::string, int32_t>> expected, actual;
    for (const auto &entry : map) {
        if (maxLength > 0 && (int32_t)entry.first.size() > maxLength) {
            std::string cut = entry.first.substr(0, maxLength);
            if (expected.empty() || expected.back().first != cut) expected.emplace_back(cut, -1);
        } else if (!(maxLength > 0 && !expected.empty() && expected.back().first == entry.first.substr(0, maxLength) &&
                     (int32_t)entry.first.size() == maxLength)) {
            expected.emplace_back(entry.first, entry.second);
        }
    }
    while (iter.next(errorCode)) {
        StringPiece s = iter.getString();
        actual.emplace_back(std::string(s.data(), s.length()), iter.getValue());
    }
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_FALSE(iter.hasNext());
    if (maxLength == 0) {
        EXPECT_EQ(actual, expected);
    } else {
        // A string of exactly maxLength keeps its value; longer ones under it are cut away.
        std::vector<std::pair<std::string, int32_t>> cutExpected;
        for (const auto &entry : map) {
            std::string key = entry.first.substr(0, maxLength);
            int32_t value = (int32_t)entry.first.size() <= maxLength ? entry.second : -1;
            if (!cutExpected.empty() && cutExpected.back().first == key) continue;
            cutExpected.emplace_back(key, value);
        }
        EXPECT_EQ(actual, cutExpected);
    }
    iter.reset();
    EXPECT_TRUE(iter.hasNext());
}

StringMap randomMap(std::mt19937 &rng, int count, int alphabet, int maxLength, bool wideValues) {
    StringMap map;
    while ((int)map.size() < count) {
        std::string s;
        int length = 1 + rng() % maxLength;
        for (int i = 0; i < length; ++i) s.push_back((char)(rng() % 2 ? 'a' + rng() % alphabet : rng() % 256));
        int32_t value = wideValues ? (int32_t)rng() : (int32_t)(rng() % 8);
        map[s] = value;
    }
    return map;
}

class BytesTrieRandom : public ::testing::TestWithParam<std::tuple<int, UStringTrieBuildOption>> {};

TEST_P(BytesTrieRandom, AgreesWithMap) {
    std::mt19937 rng(std::get<0>(GetParam()));
    const UStringTrieBuildOption option = std::get<1>(GetParam());
    struct Shape {
        int count, alphabet, maxLength;
        bool wideValues;
    } shapes[] = {{1, 3, 3, false}, {40, 3, 6, false}, {500, 26, 12, true}, {3000, 4, 40, false}};
    for (const Shape &shape : shapes) {
        StringMap map = randomMap(rng, shape.count, shape.alphabet, shape.maxLength, shape.wideValues);
        UErrorCode errorCode = U_ZERO_ERROR;
        std::string data = serialize(map, option, errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        expectAgreesWithMap(data, map);
        expectIteration(data, map, 0);
        expectIteration(data, map, 3);
        // The unique value test at the root.
        int32_t unique = 0;
        BytesTrie trie(data.data());
        bool allSame = true;
        for (const auto &entry : map) allSame = allSame && entry.second == map.begin()->second;
        EXPECT_EQ((bool)trie.findUniqueValue(unique), allSame);
        if (allSame) {
            EXPECT_EQ(unique, map.begin()->second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Options, BytesTrieRandom,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::Values(USTRINGTRIE_BUILD_FAST, USTRINGTRIE_BUILD_SMALL)));

TEST(BytesTrie, SmallOptionSharesIdenticalSubtries) {
    StringMap map;
    for (char c = 'a'; c <= 'z'; ++c) {
        for (const char *suffix : {"xylophone", "xyz", "quartz"}) map[std::string(1, c) + suffix] = 5;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    std::string fast = serialize(map, USTRINGTRIE_BUILD_FAST, errorCode);
    std::string small = serialize(map, USTRINGTRIE_BUILD_SMALL, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_LT(small.size() * 4, fast.size());
    expectAgreesWithMap(small, map);
}

TEST(BytesTrie, ValueAndDeltaEncodingLengths) {
    struct Case {
        int32_t value;
        size_t valueBytes;
    } cases[] = {{0, 1}, {64, 1}, {65, 2}, {6911, 2}, {6912, 3}, {0x11ffff, 3}, {0x120000, 4},
                 {0xffffff, 4}, {0x1000000, 5}, {-1, 5}, {INT32_MIN, 5}};
    for (const Case &c : cases) {
        StringMap map = {{"a", c.value}};
        UErrorCode errorCode = U_ZERO_ERROR;
        std::string data = serialize(map, USTRINGTRIE_BUILD_FAST, errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        EXPECT_EQ(data.size(), 2 + c.valueBytes) << c.value;  // linear-match lead, 'a', value
        BytesTrie trie(data.data());
        EXPECT_EQ(trie.first('a'), USTRINGTRIE_FINAL_VALUE);
        EXPECT_EQ(trie.getValue(), c.value);
        EXPECT_EQ(trie.next('b'), USTRINGTRIE_NO_MATCH);
    }
}

TEST(BytesTrie, LongBranchesAndLongMatchesAndFarJumps) {
    StringMap map;
    // Six distinct first bytes: one split, then two linear lists.
    for (char c : std::string("abcdef")) map[std::string(1, c)] = c;
    UErrorCode errorCode = U_ZERO_ERROR;
    std::string data = serialize(map, USTRINGTRIE_BUILD_FAST, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ((uint8_t)data[0], 5);  // a branch lead: 6 entries
    EXPECT_EQ(data[1], 'd');         // the split byte
    expectAgreesWithMap(data, map);

    // A common prefix of 20 bytes: a 16-byte and a 4-byte linear-match node.
    map = {{std::string(20, 'x'), 1}};
    data = serialize(map, USTRINGTRIE_BUILD_FAST, errorCode);
    EXPECT_EQ(data.size(), 1 + 4 + 1 + 16 + 1u);
    expectAgreesWithMap(data, map);

    // Big subtries before the last branch entries need multi-byte jump deltas.
    map.clear();
    std::mt19937 rng(9);
    for (int i = 0; i < 3000; ++i) {
        std::string s(1, (char)('a' + rng() % 3));
        for (int k = 0; k < 30; ++k) s.push_back((char)rng());
        map[s] = i;
    }
    data = serialize(map, USTRINGTRIE_BUILD_SMALL, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    ASSERT_GT(data.size(), 0x10000u);
    expectAgreesWithMap(data, map);
}

TEST(BytesTrie, StatesAndUniqueValues) {
    StringMap map = {{"a", 1}, {"ab", 2}, {"abc", 7}, {"abd", 7}, {"b", 3}};
    UErrorCode errorCode = U_ZERO_ERROR;
    std::string data = serialize(map, USTRINGTRIE_BUILD_FAST, errorCode);
    BytesTrie trie(data.data());
    EXPECT_EQ(trie.first('a'), USTRINGTRIE_INTERMEDIATE_VALUE);
    EXPECT_EQ(trie.getValue(), 1);
    BytesTrie::State state;
    trie.saveState(state);
    EXPECT_EQ(trie.next('b'), USTRINGTRIE_INTERMEDIATE_VALUE);
    EXPECT_EQ(trie.getValue(), 2);
    int32_t unique = 0;
    EXPECT_FALSE(trie.findUniqueValue(unique));  // 2 and 7
    EXPECT_EQ(trie.next('c'), USTRINGTRIE_FINAL_VALUE);
    EXPECT_EQ(trie.getValue(), 7);
    trie.resetToState(state);
    EXPECT_EQ(trie.next("bd", 2), USTRINGTRIE_FINAL_VALUE);
    EXPECT_EQ(trie.getValue(), 7);
    trie.resetToState(state).next('b');
    trie.next('c');
    EXPECT_TRUE(trie.findUniqueValue(unique));
    EXPECT_EQ(unique, 7);
    trie.reset().next('z');
    EXPECT_FALSE(trie.findUniqueValue(unique));

    // The iterator from inside a linear match starts with the rest of it.
    StringMap longMap = {{"prefix1", 1}, {"prefix2", 2}};
    std::string longData = serialize(longMap, USTRINGTRIE_BUILD_FAST, errorCode);
    BytesTrie longTrie(longData.data());
    longTrie.next("pr", 2);
    BytesTrie::Iterator iter(longTrie, 0, errorCode);
    ASSERT_TRUE(iter.next(errorCode));
    EXPECT_EQ(std::string(iter.getString().data(), iter.getString().length()), "efix1");
    EXPECT_EQ(iter.getValue(), 1);
}

TEST(BytesTrieBuilder, Errors) {
    UErrorCode errorCode = U_ZERO_ERROR;
    BytesTrieBuilder builder(errorCode);
    builder.buildStringPiece(USTRINGTRIE_BUILD_FAST, errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);

    errorCode = U_ZERO_ERROR;
    builder.add("x", 1, errorCode).add("x", 2, errorCode);
    builder.buildStringPiece(USTRINGTRIE_BUILD_SMALL, errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);

    errorCode = U_ZERO_ERROR;
    std::string tooLong(65536, 'a');
    builder.clear().add(StringPiece(tooLong.data(), (int32_t)tooLong.size()), 1, errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    errorCode = U_ZERO_ERROR;
    builder.add(StringPiece(tooLong.data(), 65535), 1, errorCode);
    StringPiece first = builder.buildStringPiece(USTRINGTRIE_BUILD_FAST, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    StringPiece second = builder.buildStringPiece(USTRINGTRIE_BUILD_FAST, errorCode);
    EXPECT_EQ(second.data(), first.data());
    EXPECT_EQ(second.length(), first.length());
    builder.add("y", 1, errorCode);
    EXPECT_EQ(errorCode, U_NO_WRITE_PERMISSION);

    errorCode = U_ZERO_ERROR;
    std::unique_ptr<BytesTrie> trie(builder.build(USTRINGTRIE_BUILD_FAST, errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(trie->next(tooLong.data(), 65535), USTRINGTRIE_FINAL_VALUE);
    EXPECT_EQ(trie->getValue(), 1);
}

TEST(BytesTrie, ValidationRejectsDataThatLeadsOutOfBounds) {
    StringMap map;
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i) map[std::to_string(rng() % 100000) + "k"] = (int32_t)rng();
    UErrorCode errorCode = U_ZERO_ERROR;
    const std::string data = serialize(map, USTRINGTRIE_BUILD_SMALL, errorCode);
    ASSERT_TRUE(BytesTrie::isValid(data.data(), (int32_t)data.size()));
    EXPECT_FALSE(BytesTrie::isValid(data.data(), (int32_t)data.size() - 1));
    EXPECT_FALSE(BytesTrie::isValid(data.data(), 0));
    EXPECT_FALSE(BytesTrie::isValid(nullptr, 10));
    // Every truncation is rejected, and no corruption leads a validated trie out of bounds.
    for (size_t cut = 0; cut < data.size(); ++cut) {
        EXPECT_FALSE(BytesTrie::isValid(data.data(), (int32_t)cut)) << cut;
    }
    // A two-entry branch: 'a' with a final value, then 'b' and its final value node.
    const uint8_t branch[] = {0x01, 'a', 0x21, 'b', 0x23};
    EXPECT_TRUE(BytesTrie::isValid(branch, sizeof(branch)));
    // The same with a byte below the value leads where 'a' needs its value: a reader
    // would take it for a branch node after matching "a".
    const uint8_t badValueLead[] = {0x01, 'a', 0x0d, 'b', 0x23};
    EXPECT_FALSE(BytesTrie::isValid(badValueLead, sizeof(badValueLead)));
    readCorruptionsThatPassValidation<BytesTrie>(std::vector<char>(data.begin(), data.end()), map, rng);
}

}  // namespace

// Hand-made tries that pass validation but are deep or share subtries on
// every level: the unique-value search must neither recurse per level nor
// walk each of the 2^levels paths.
TEST(BytesTrie, UniqueValueOfDeepAndSharedTries) {
    const char finalFive = (char)(((0x10 + 5) << 1) | 1), finalSix = (char)(((0x10 + 6) << 1) | 1);
    // Each level: a branch of two, 'a' jumping over 'x' (whose value 5 follows) to the next level.
    std::string deep;
    for (int level = 0; level < 300000; ++level) {
        deep += std::string("\x01" "a") + (char)((0x10 + 2) << 1) + 'x' + finalFive;
    }
    // Each level: a branch of two, 'a' jumping over 'x', whose node is the next level too.
    std::string shared;
    for (int level = 0; level < 100; ++level) {
        shared += std::string("\x01" "a") + (char)((0x10 + 1) << 1) + 'x';
    }
    // The deep trie has values 5 on every level and the last one at the end; the shared one only the last.
    expectUniqueValueOfDeepAndShared<BytesTrie>(deep, shared, finalFive, finalSix);
}
