// The serialized forms that BytesTrieBuilder and UCharsTrieBuilder write for a
// fixed corpus of key sets, pinned by digest: data files and callers store these
// bytes, so any change to the builders must leave every one of them unchanged.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vok/bytestriebuilder.h"
#include "vok/ucharstriebuilder.h"

using vok_48_48_qmx::BytesTrieBuilder;
using vok_48_48_qmx::StringPiece;
using vok_48_48_qmx::UCharsTrieBuilder;
using vok_48_48_qmx::UnicodeString;

namespace {

using KeySet = std::vector<std::pair<std::string, int32_t>>;

/* Values of every encoded length in both forms, negative ones included. */
const int32_t kValues[] = {0,        1,         0x3f,      0x40,       0x41,      0xff,      0x100,
                           0x1aff,   0x1b00,    0x3fff,    0x4000,     0xfeff,    0x11ffff,  0x120000,
                           0xffffff, 0x1000000, 0x3feffff, 0x3ff0000,  0x7fffffff, -1,       INT32_MIN};

// The seed alone determines the keys and values, because mt19937 yields the same sequence on every
// platform. Adding, dropping or reordering a draw therefore changes the set and its digests. Pairs
// stay in the order drawn, not sorted, and there may be fewer than n of them, because repeats are
// dropped.
KeySet randomSet(uint32_t seed, int n, int alphabet, int maxLength, int distinctValues) {
    std::mt19937 rng(seed);
    KeySet set;
    std::set<std::string> seen;  // the builders refuse duplicate keys
    for (int i = 0; i < n; ++i) {
        std::string key;
        // The length is drawn once, before the key's units, and runs from 0 to maxLength
        // inclusive, so the empty key can occur.
        for (int k = 0, length = (int)(rng() % (maxLength + 1)); k < length; ++k) {
            // With alphabet 256 the low eight bits of a draw make any byte, NUL included; alphabet
            // 3 gives 'a' to 'c'.
            key.push_back((char)(alphabet == 256 ? rng() : 'a' + rng() % alphabet));
        }
        // A value is drawn even for a key that turns out to be a repeat. distinctValues 3 gives 0
        // to 2, 1 gives the value 0 throughout, and 0 picks from kValues.
        int32_t value = distinctValues > 0 ? (int32_t)(rng() % distinctValues)
                                           : kValues[rng() % (sizeof(kValues) / sizeof(kValues[0]))];
        // insert() reports false for a key seen before, so the first value drawn for a key is the
        // one kept.
        if (seen.insert(key).second) set.emplace_back(key, value);
    }
    return set;
}

// One key set together with how to widen its keys. The name shows up in failure messages, while
// bytesDigest knows nothing of wideUnits, so a set listed both ways has the same two bytes
// digests.
struct Corpus {
    const char *name;
    KeySet keys;
    /* UChars form: each byte b becomes unit b, or b * 251 + 0x30 to reach high units. */
    bool wideUnits;
};

// The position in the returned vector selects the row of kExpected, so a new set goes at the end
// along with a new row. Inserting one earlier would compare all later sets with the wrong digests.
std::vector<Corpus> corpus() {
    std::vector<Corpus> sets;
    sets.push_back({"empty key", {{"", 7}}, false});
    sets.push_back({"one key", {{"a", 1}}, false});
    KeySet values, chain;
    // The keys "v0" to "v20" carry one listed value apiece; "v1" is itself a prefix of "v10" to
    // "v19". The chain runs from the empty key to twenty 'c's, so all its values but the last sit
    // in the middle of a longer key.
    for (size_t i = 0; i < sizeof(kValues) / sizeof(kValues[0]); ++i) {
        values.emplace_back("v" + std::to_string(i), kValues[i]);
        chain.emplace_back(std::string(i, 'c'), kValues[i]);  // every key is a prefix of the next
    }
    sets.push_back({"value lengths", values, false});
    sets.push_back({"intermediate values", chain, false});
    sets.push_back({"intermediate values, high units", chain, true});
    KeySet wide;
    // Multiples of 3 keep their value and the rest are negated: 3 stays 3, 4 becomes -4. All 256
    // keys part at the very first unit.
    for (int b = 0; b < 256; ++b) wide.emplace_back(std::string(1, (char)b), b % 3 == 0 ? b : -b);
    sets.push_back({"all single bytes", wide, false});
    sets.push_back({"all single bytes, high units", wide, true});
    KeySet longMatches;
    // After each of the first 39 'm's the key can end with '!' or go on with another 'm'. The runs
    // of 300 'q's and 5000 'r's added below have no such forks.
    for (int length = 1; length <= 40; ++length) longMatches.emplace_back(std::string(length, 'm') + "!", length);
    longMatches.emplace_back(std::string(300, 'q'), 300);
    longMatches.emplace_back(std::string(5000, 'r') + "s", 5000);
    sets.push_back({"long linear matches", longMatches, false});
    KeySet suffixes;
    // The same four endings with the same value 5 follow all 26 letters, so the subtries below the
    // letters are equal and a small build can write them once. The empty suffix puts a value on
    // the letter itself.
    for (char c = 'a'; c <= 'z'; ++c) {
        for (const char *suffix : {"xylophone", "xyz", "quartz", ""}) suffixes.emplace_back(std::string(1, c) + suffix, 5);
    }
    sets.push_back({"shared suffixes", suffixes, false});
    // The rows range from 50 short keys over two letters to 24000 keys of up to 48 arbitrary
    // bytes, about 576000 key bytes on average.
    const struct {
        uint32_t seed;
        int n, alphabet, maxLength, distinctValues;
        bool wideUnits;
    } randoms[] = {{1, 50, 2, 12, 0, false},      {2, 300, 4, 10, 3, false},    {3, 1000, 26, 8, 0, false},
                   {4, 2000, 26, 12, 4, true},    {5, 500, 256, 6, 0, false},   {6, 500, 256, 6, 2, true},
                   {7, 3000, 3, 24, 1, false},    {8, 4000, 256, 40, 0, false}, {9, 4000, 256, 40, 0, true},
                   {10, 24000, 256, 48, 0, false}};
    // Each row seeds its own generator, so changing one row leaves the keys of the others as they
    // were.
    for (const auto &r : randoms) {
        sets.push_back({"random", randomSet(r.seed, r.n, r.alphabet, r.maxLength, r.distinctValues), r.wideUnits});
    }
    return sets;
}

/* FNV-1a over the units' values, low byte first, and the length. */
template <typename Unit>
uint64_t digest(const Unit *units, int32_t length) {
    uint64_t h = 0xcbf29ce484222325ull;
    // The xor comes before the multiplication, which is what distinguishes FNV-1a from FNV-1. The
    // product wraps modulo 2^64.
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 0x100000001b3ull; };
    for (int32_t i = 0; i < length; ++i) {
        // Shifting the value rather than reading memory makes the digest independent of the
        // platform's byte order: the unit 0x1234 mixes in 0x34, then 0x12.
        for (size_t k = 0; k < sizeof(Unit); ++k) mix((uint8_t)((uint32_t)units[i] >> (8 * k)));
    }
    // The length counts units, not bytes.
    for (int k = 0; k < 4; ++k) mix((uint8_t)((uint32_t)length >> (8 * k)));
    return h;
}

uint64_t bytesDigest(const KeySet &keys, UStringTrieBuildOption option) {
    UErrorCode errorCode = U_ZERO_ERROR;
    BytesTrieBuilder builder(errorCode);
    for (const auto &key : keys) {
        // The length is passed explicitly because a key may contain NUL bytes.
        builder.add(StringPiece(key.first.data(), (int32_t)key.first.size()), key.second, errorCode);
    }
    // The piece is a view of bytes it does not own, so they are digested while the builder is
    // still alive.
    StringPiece bytes = builder.buildStringPiece(option, errorCode);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(errorCode, U_ZERO_ERROR);
    return digest((const uint8_t *)bytes.data(), bytes.length());
}

uint64_t ucharsDigest(const KeySet &keys, bool wideUnits, UStringTrieBuildOption option) {
    UErrorCode errorCode = U_ZERO_ERROR;
    UCharsTrieBuilder builder(errorCode);
    for (const auto &key : keys) {
        UnicodeString s;
        // The cast to uint8_t keeps bytes above 0x7f from turning negative. Byte 255 becomes
        // 64053, which still fits 16 bits, so distinct bytes stay distinct and keep their order.
        // Bytes 221 to 228 land on surrogate code units.
        for (char c : key.first) s.append((UChar)(wideUnits ? (uint8_t)c * 251 + 0x30 : (uint8_t)c));
        builder.add(s, key.second, errorCode);
    }
    UnicodeString result;
    builder.buildUnicodeString(option, result, errorCode);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);
    return digest(result.getBuffer(), result.length());
}

/* Digests of the bytes fast, bytes small, UChars fast and UChars small forms of each set. */
const uint64_t kExpected[][4] = {
    {0x2e45066644016d6full, 0x2e45066644016d6full, 0x8aaae72b0e48a9a3ull, 0x8aaae72b0e48a9a3ull},  // empty key
    {0x2606b50cf69f3b08ull, 0x2606b50cf69f3b08ull, 0x064cca661f8e8e06ull, 0x064cca661f8e8e06ull},  // one key
    {0xe8a9f6e60a2953aeull, 0xe8a9f6e60a2953aeull, 0xdc2c64eaf04e47ccull, 0xdc2c64eaf04e47ccull},  // value lengths
    {0x596b32e06027feb3ull, 0x596b32e06027feb3ull, 0x4bb6735dde33565bull, 0x4bb6735dde33565bull},  // intermediate values
    {0x596b32e06027feb3ull, 0x596b32e06027feb3ull, 0x6ef2c42f4f763013ull, 0x6ef2c42f4f763013ull},  // intermediate values, high units
    {0xed64d69987075858ull, 0xed64d69987075858ull, 0x75ba3cca5cde9b88ull, 0x75ba3cca5cde9b88ull},  // all single bytes
    {0xed64d69987075858ull, 0xed64d69987075858ull, 0x22a2c95b804772b0ull, 0x22a2c95b804772b0ull},  // all single bytes, high units
    {0x65b337098f492aa8ull, 0x65b337098f492aa8ull, 0x9a8967fbe4553e6eull, 0x9a8967fbe4553e6eull},  // long linear matches
    {0xebe1da092434565dull, 0x20c20d8c3839b8f1ull, 0x9f8cdfd355fd6b42ull, 0x7f0b8a3bd5cee2ebull},  // shared suffixes
    {0xefa230b25949dd80ull, 0xbf8c7e6741e596c4ull, 0xf40ad67631134833ull, 0xf40ad67631134833ull},  // random
    {0xcb3a4b75b813cdc0ull, 0x55dfd9d8dd4a4ad8ull, 0x55061f80ca13cec2ull, 0x212236611878bbf0ull},  // random
    {0x36c40ada2aa2c459ull, 0x36b247b5c44750a2ull, 0xd6c9bfa42af454edull, 0xa63817598793bfaeull},  // random
    {0xb9d1eb0439217724ull, 0xc64f01a21d8ece88ull, 0x14fe034756c3496aull, 0x7f4057d20e790b2cull},  // random
    {0xc664bc9634e2bd2cull, 0xd214968ef258499bull, 0xfc142dea97c3e417ull, 0x213671fd63bbb0cbull},  // random
    {0x5a9946295407cff0ull, 0x8d515739abff6025ull, 0xc1a66e4fde02c8ceull, 0x9152e4505d69758aull},  // random
    {0x2d30e69a3d63f49dull, 0x90fb590552cfbe26ull, 0x42038bac84d236a7ull, 0x1dcd6d0128a112d2ull},  // random
    {0xccc35d8802260158ull, 0xccc35d8802260158ull, 0x90be31b8451629ebull, 0x90be31b8451629ebull},  // random
    {0xc6ac80cce93f8202ull, 0x190db993074279feull, 0x854ed1009c653989ull, 0x756b458091466d99ull},  // random
    {0xcfba350606a0f1dfull, 0xf561008df3ff9ee2ull, 0x03d19150262ee6beull, 0x453dbb486b8b9734ull},  // random
};

TEST(StringTrieBuilders, WriteTheSameBytesForTheCorpus) {
    const std::vector<Corpus> sets = corpus();
    // Fatal, since the loop below would otherwise index past the end of kExpected or leave rows
    // unused.
    ASSERT_EQ(sets.size(), sizeof(kExpected) / sizeof(kExpected[0]));
    for (size_t i = 0; i < sets.size(); ++i) {
        const Corpus &set = sets[i];
        // The order of these four calls is the column order of kExpected.
        const uint64_t actual[4] = {bytesDigest(set.keys, USTRINGTRIE_BUILD_FAST),
                                    bytesDigest(set.keys, USTRINGTRIE_BUILD_SMALL),
                                    ucharsDigest(set.keys, set.wideUnits, USTRINGTRIE_BUILD_FAST),
                                    ucharsDigest(set.keys, set.wideUnits, USTRINGTRIE_BUILD_SMALL)};
        for (int form = 0; form < 4; ++form) {
            // Non-fatal, so that one run lists every form that changed.
            EXPECT_EQ(actual[form], kExpected[i][form]) << "set " << i << " (" << set.name << "), form " << form;
        }
    }
}

}  // namespace
