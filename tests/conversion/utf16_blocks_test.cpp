// The UTF-16 and UTF-32 charsets convert runs of single units in whole
// blocks: a surrogate pair, a lone surrogate or an out-of-range value at
// every position of a text longer than a few blocks must give the same text,
// offsets and errors as converting one code point at a time, in both byte
// orders (units whose bytes read as a surrogate in the other order included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_test_util.h"
#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/utf16.h"
#include "vok/utypes.h"

using namespace convtest;

namespace {

struct Charset {
    const char *name;
    bool bigEndian;
    int width;  // bytes per unit: 2, or 4 per code point
};

const Charset kCharsets[] = {
    {"UTF-16BE", true, 2}, {"UTF-16LE", false, 2}, {"UTF-32BE", true, 4}, {"UTF-32LE", false, 4}};

// What is put at one position of the text.
enum class Insert { kPair, kLoneLead, kLoneTrail, kOutOfRange };

constexpr int kLength = 48;

// Single units. The first three are surrogates when their bytes are
// swapped; text without them lets whole blocks through the fast path.
const UChar kPool[] = {0x00d8, 0x00dc, 0x00df, 0x0041, 0xd7ff, 0xe000,
                       0xfffd, 0xffff, 0x4e2d, 0x0000, 0x0430};
constexpr int kPoolSize = sizeof(kPool) / sizeof(kPool[0]);

// kLength single units, with code point c (when not negative) at position
// at; with swapTraps, units that are surrogates in the other byte order too.
std::vector<UChar32> codePoints(int at, UChar32 c, bool swapTraps) {
    std::vector<UChar32> cps;
    const int first = swapTraps ? 0 : 3;
    for (int i = 0; i < kLength; ++i) {
        if (i == at && c >= 0) {
            cps.push_back(c);
        }
        cps.push_back(kPool[first + (i * 7 + at) % (kPoolSize - first)]);
    }
    return cps;
}

void putValue(std::string &out, uint32_t v, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
        out.push_back((char)(v >> shift));
    }
}

// The charset's bytes for code points, each written on its own; lone
// surrogates and values above U+10FFFF are written as they are.
std::string encode(const Charset &cs, const std::vector<UChar32> &cps) {
    std::string out;
    for (UChar32 c : cps) {
        if (cs.width == 4 || c <= 0xffff) {
            putValue(out, (uint32_t)c, cs.width, cs.bigEndian);
        } else {
            putValue(out, U16_LEAD(c), 2, cs.bigEndian);
            putValue(out, U16_TRAIL(c), 2, cs.bigEndian);
        }
    }
    return out;
}

void stopOnErrors(UConverter *cnv) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
}

TEST(Utf16Blocks, PairAtEveryPositionMatchesUnitByUnitEncoding) {
    for (const Charset &cs : kCharsets) {
        for (int at = 0; at <= 2 * kLength + 1; ++at) {
            std::vector<UChar32> cps = codePoints(at >> 1, 0x1f600, (at & 1) != 0);
            std::u16string text = fromCodePoints(cps);
            std::string bytes = encode(cs, cps);
            // Offsets: each output unit or byte carries the index where its
            // code point starts in the input.
            std::vector<int32_t> toUOffsets, fromUOffsets;
            int32_t byteIndex = 0, unitIndex = 0;
            for (UChar32 c : cps) {
                int units = c > 0xffff ? 2 : 1;
                int width = cs.width == 4 ? 4 : 2 * units;
                toUOffsets.insert(toUOffsets.end(), units, byteIndex);
                fromUOffsets.insert(fromUOffsets.end(), width, unitIndex);
                byteIndex += width;
                unitIndex += units;
            }
            std::string what = std::string(cs.name) + " pair at " + std::to_string(at >> 1) +
                               (at & 1 ? " with swap traps" : "");

            ToUOutput toU = expectToUnicodeStable(cs.name, bytes, stopOnErrors);
            EXPECT_EQ(U_ZERO_ERROR, toU.status) << what;
            EXPECT_TRUE(toU.text == text) << what;
            EXPECT_EQ(toUOffsets, toU.offsets) << what;

            FromUOutput fromU = expectFromUnicodeStable(cs.name, text, stopOnErrors);
            EXPECT_EQ(U_ZERO_ERROR, fromU.status) << what;
            EXPECT_EQ(bytes, fromU.text) << what;
            EXPECT_EQ(fromUOffsets, fromU.offsets) << what;

            // The one-shot functions, which convert without offsets.
            UErrorCode status = U_ZERO_ERROR;
            UConverter *cnv = ucnv_open(cs.name, &status);
            ASSERT_TRUE(U_SUCCESS(status));
            std::vector<UChar> units(text.size() + 1);
            int32_t length = ucnv_toUChars(cnv, units.data(), (int32_t)units.size(), bytes.data(),
                                           (int32_t)bytes.size(), &status);
            EXPECT_EQ(U_ZERO_ERROR, status) << what;
            EXPECT_TRUE(std::u16string(units.data(), (size_t)length) == text) << what;
            std::vector<char> out(bytes.size() + 1);
            status = U_ZERO_ERROR;
            length = ucnv_fromUChars(cnv, out.data(), (int32_t)out.size(), text.data(),
                                     (int32_t)text.size(), &status);
            EXPECT_EQ(U_ZERO_ERROR, status) << what;
            EXPECT_EQ(bytes, std::string(out.data(), (size_t)length)) << what;
            ucnv_close(cnv);
        }
    }
}

// An ill-formed unit or value stops the conversion right after the units
// before it, whatever block it falls into.
TEST(Utf16Blocks, IllFormedAtEveryPositionStopsThere) {
    for (const Charset &cs : kCharsets) {
        for (Insert insert : {Insert::kLoneLead, Insert::kLoneTrail, Insert::kOutOfRange}) {
            for (int at = 0; at < 2 * kLength; ++at) {
                const bool swapTraps = (at & 1) != 0;
                UChar32 bad = insert == Insert::kLoneLead    ? 0xd83d
                              : insert == Insert::kLoneTrail ? 0xde00
                                                             : 0x110000;
                std::vector<UChar32> before = codePoints(at >> 1, -1, swapTraps);
                before.resize((size_t)(at >> 1));
                std::string what = std::string(cs.name) + " ill-formed " +
                                   std::to_string((int)insert) + " at " + std::to_string(at >> 1) +
                                   (swapTraps ? " with swap traps" : "");

                if (insert != Insert::kOutOfRange || cs.width == 4) {
                    std::string bytes = encode(cs, codePoints(at >> 1, bad, swapTraps));
                    ToUOutput toU = expectToUnicodeStable(cs.name, bytes, stopOnErrors);
                    EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, toU.status) << what;
                    EXPECT_TRUE(toU.text == fromCodePoints(before)) << what;
                }
                if (insert != Insert::kOutOfRange) {
                    std::u16string text = fromCodePoints(codePoints(at >> 1, -1, swapTraps));
                    text.insert((size_t)(at >> 1), 1, (char16_t)bad);
                    FromUOutput fromU = expectFromUnicodeStable(cs.name, text, stopOnErrors);
                    EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, fromU.status) << what;
                    EXPECT_EQ(encode(cs, before), fromU.text) << what;
                }
            }
        }
    }
}

}  // namespace
