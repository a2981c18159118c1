// ISCII: the script announcements and attribute switches, the two-byte
// combinations (nukta, halant, danda, vowel sign E, INV, EXT), the Gurmukhi
// adhak, bindi and tippi rules, every version's repertoire round-tripping
// over the converter's Unicode set, cuts of input and target, and clones.
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/uset.h"

#include "conversion_test_util.h"

namespace {

using convtest::bytes;
using convtest::fromCodePoints;

using convtest::toHex;

std::string versionName(int version) { return "ISCII,version=" + std::to_string(version); }

using convtest::Closer;
using convtest::openStopping;

// One flushed conversion each way, stopping at the first error.
std::u16string decode(const std::string &name, const std::string &in, UErrorCode *status) {
    UConverter *cnv = openStopping(name);
    Closer closer{cnv};
    return convtest::decode(cnv, in, status);
}

std::string encode(const std::string &name, const std::u16string &in, UErrorCode *status) {
    UConverter *cnv = openStopping(name);
    Closer closer{cnv};
    return convtest::encode(cnv, in, status);
}

TEST(ISCII, OpenAndNames) {
    for (int version = 0; version <= 8; ++version) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(versionName(version).c_str(), &status);
        ASSERT_EQ(U_ZERO_ERROR, status) << version;
        EXPECT_STREQ(versionName(version).c_str(), ucnv_getName(cnv, &status));
        EXPECT_EQ(UCNV_ISCII, ucnv_getType(cnv));
        ucnv_close(cnv);
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnv_open("ISCII,version=9", &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

struct DecodeCase {
    int version;
    std::string in;
    std::vector<UChar32> out;
    UErrorCode status;
};

TEST(ISCII, Decodes) {
    const DecodeCase cases[] = {
        {0, bytes({0x41, 0xb3, 0xda}), {0x41, 0x915, 0x93e}, U_ZERO_ERROR},
        {0, bytes({0xa4, 0xe0}), {0x904}, U_ZERO_ERROR},
        {0, bytes({0xe8, 0xe8}), {0x94d, 0x200c}, U_ZERO_ERROR},
        {0, bytes({0xe8, 0xe9}), {0x94d, 0x200d}, U_ZERO_ERROR},
        {0, bytes({0xea, 0xea}), {0x965}, U_ZERO_ERROR},
        {0, bytes({0xd9, 0xe8}), {0x20, 0x94d}, U_ZERO_ERROR},
        {0, bytes({0xd9, 0xb3}), {0x200d, 0x915}, U_ZERO_ERROR},
        {0, bytes({0xf0, 0xb8}), {0x952}, U_ZERO_ERROR},
        {0, bytes({0xf0, 0xbf}), {0x970}, U_ZERO_ERROR},
        {0, bytes({0xb3, 0xe9}), {0x958}, U_ZERO_ERROR},
        {0, bytes({0xa1, 0xe9}), {0x950}, U_ZERO_ERROR},
        {0, bytes({0xe9}), {0x93c}, U_ZERO_ERROR},
        // Attribute sequences: other scripts, back to the default, ignored ones.
        {0, bytes({0xef, 0x43, 0xa4}), {0x985}, U_ZERO_ERROR},
        {0, bytes({0xef, 0x43, 0xa4, 0x0a, 0xa4}), {0x985, 0x0a, 0x905}, U_ZERO_ERROR},
        {0, bytes({0xef, 0x44, 0xb3, 0xef, 0x40, 0xb3}), {0xb95, 0x915}, U_ZERO_ERROR},
        {0, bytes({0xef, 0x30, 0xb3}), {0x915}, U_ZERO_ERROR},
        {0, bytes({0xef, 0x41}), {}, U_ILLEGAL_CHAR_FOUND},
        {0, bytes({0xf0, 0x41}), {}, U_ILLEGAL_CHAR_FOUND},
        {0, bytes({0xf0, 0xa4}), {}, U_INVALID_CHAR_FOUND},
        {0, bytes({0xb3, 0xfb}), {0x915}, U_INVALID_CHAR_FOUND},
        // Incomplete sequences at the flushed end.
        {0, bytes({0x41, 0xef}), {0x41}, U_TRUNCATED_CHAR_FOUND},
        {0, bytes({0xb3, 0xd9}), {0x915}, U_TRUNCATED_CHAR_FOUND},
        // Letters a script lacks are unassigned there; Telugu keeps rra.
        {5, bytes({0xb4}), {}, U_INVALID_CHAR_FOUND},
        {5, bytes({0xb3}), {0xb95}, U_ZERO_ERROR},
        {6, bytes({0xd0}), {0xc31}, U_ZERO_ERROR},
        {1, bytes({0xea}), {}, U_INVALID_CHAR_FOUND},
        // Gurmukhi: adhak, bindi as tippi, virama at the end, rra.
        {2, bytes({0xb3, 0xe8, 0xb3}), {0xa71, 0xa15}, U_ZERO_ERROR},
        {2, bytes({0xb3, 0xa2}), {0xa15, 0xa70}, U_ZERO_ERROR},
        {2, bytes({0xb3, 0xe8}), {0xa15, 0xa4d}, U_ZERO_ERROR},
        {2, bytes({0xb3, 0xe8, 0xb4}), {0xa15, 0xa4d, 0xa16}, U_ZERO_ERROR},
        {2, bytes({0xc0, 0xe9}), {0xa5c, 0xa4d, 0xa39}, U_ZERO_ERROR},
        {2, bytes({0xb4, 0xe9}), {0xa59}, U_ZERO_ERROR},
        {2, bytes({0xa4, 0xa2}), {0xa05, 0xa70}, U_ZERO_ERROR},
        {2, bytes({0xa5, 0xa2}), {0xa06, 0xa02}, U_ZERO_ERROR},
    };
    for (const DecodeCase &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        std::u16string out = decode(versionName(c.version), c.in, &status);
        EXPECT_EQ(c.status, status) << c.version << " case " << (&c - cases);
        EXPECT_TRUE(fromCodePoints(c.out) == out) << c.version << " case " << (&c - cases);
    }
}

struct EncodeCase {
    int version;
    std::vector<UChar32> in;
    std::string out;
    UErrorCode status;
};

TEST(ISCII, Encodes) {
    const EncodeCase cases[] = {
        // The first Indic character announces its script, and so does the
        // first one after a line feed.
        {0, {0x915}, bytes({0xef, 0x42, 0xb3}), U_ZERO_ERROR},
        {0, {0x915, 0x0a, 0x916}, bytes({0xef, 0x42, 0xb3, 0x0a, 0xef, 0x42, 0xb4}), U_ZERO_ERROR},
        {0, {0x41, 0x42}, bytes({0x41, 0x42}), U_ZERO_ERROR},
        {0, {0x915, 0x995, 0x915}, bytes({0xef, 0x42, 0xb3, 0xef, 0x43, 0xb3, 0xef, 0x42, 0xb3}),
         U_ZERO_ERROR},
        {3, {0xa95}, bytes({0xef, 0x4a, 0xb3}), U_ZERO_ERROR},
        // Two-byte forms.
        {0, {0x904}, bytes({0xef, 0x42, 0xa4, 0xe0}), U_ZERO_ERROR},
        {0, {0x958, 0x950}, bytes({0xef, 0x42, 0xb3, 0xe9, 0xa1, 0xe9}), U_ZERO_ERROR},
        {0, {0x952}, bytes({0xef, 0x42, 0xf0, 0xb8}), U_ZERO_ERROR},
        {0, {0x965}, bytes({0xea, 0xea}), U_ZERO_ERROR},
        // Joiners after a virama, and alone.
        {0, {0x94d, 0x200c}, bytes({0xef, 0x42, 0xe8, 0xe8}), U_ZERO_ERROR},
        {0, {0x94d, 0x200d}, bytes({0xef, 0x42, 0xe8, 0xe9}), U_ZERO_ERROR},
        {0, {0x200d}, bytes({0xd9}), U_ZERO_ERROR},
        {0, {0x200c}, std::string(), U_ZERO_ERROR},
        // Gurmukhi adhak and tippi.
        {2, {0xa71, 0xa15}, bytes({0xef, 0x4b, 0xb3, 0xe8, 0xb3}), U_ZERO_ERROR},
        {2, {0xa15, 0xa70}, bytes({0xef, 0x4b, 0xb3, 0xa2}), U_ZERO_ERROR},
        // Unmapped: the announcement comes before the failing character.
        {0, {0x93a}, bytes({0xef, 0x42}), U_INVALID_CHAR_FOUND},
        {0, {0x41, 0x20ac}, bytes({0x41}), U_INVALID_CHAR_FOUND},
        {0, {0x1f600}, std::string(), U_INVALID_CHAR_FOUND},
        {0, {0xdc00}, std::string(), U_ILLEGAL_CHAR_FOUND},
    };
    for (const EncodeCase &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        std::string out = encode(versionName(c.version), fromCodePoints(c.in), &status);
        EXPECT_EQ(c.status, status) << c.version << " case " << (&c - cases);
        EXPECT_EQ(toHex(c.out), toHex(out)) << c.version << " case " << (&c - cases);
    }
}

// Every code point of the set converts alone to bytes and back in every
// version (the joiners only after a virama, tippi after a consonant, and the
// dandas only in Devanagari, which alone has them in its repertoire).
TEST(ISCII, RoundTripsOverItsUnicodeSet) {
    for (int version = 0; version <= 8; ++version) {
        const std::string name = versionName(version);
        UConverter *cnv = openStopping(name);
        USet *set = uset_openEmpty();
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
        ucnv_close(cnv);
        ASSERT_EQ(U_ZERO_ERROR, status);
        EXPECT_TRUE(uset_contains(set, 0x915) && uset_contains(set, 0xd15) && uset_contains(set, 0xc31));
        EXPECT_FALSE(uset_contains(set, 0x93a) || uset_contains(set, 0xa1) || uset_contains(set, 0x951));
        int32_t count = 0;
        for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
            UChar32 start, end;
            uset_getItem(set, i, &start, &end, nullptr, 0, &status);
            for (UChar32 c = start; c <= end; ++c) {
                std::vector<UChar32> text = {c};
                if (c == 0x200c || c == 0x200d) {
                    text.insert(text.begin(), 0x94d);
                } else if (c == 0xa70) {
                    text.insert(text.begin(), 0xa15);  // tippi is bindi after a consonant
                } else if ((c == 0x964 || c == 0x965) && version != 0) {
                    continue;
                }
                status = U_ZERO_ERROR;
                std::string encoded = encode(name, fromCodePoints(text), &status);
                EXPECT_EQ(U_ZERO_ERROR, status) << name << " U+" << std::hex << c;
                std::u16string decoded = decode(name, encoded, &status);
                EXPECT_EQ(U_ZERO_ERROR, status) << name << " U+" << std::hex << c;
                EXPECT_TRUE(decoded == fromCodePoints(text)) << name << " U+" << std::hex << c;
                ++count;
            }
        }
        EXPECT_GT(count, 700) << name;
        uset_close(set);
    }
}

// Text in several scripts, with line ends, combinations and Gurmukhi
// sequences: the same output however input and target are cut, and back.
TEST(ISCII, OutputIndependentOfCuts) {
    std::mt19937 random(25);
    const std::vector<std::vector<UChar32>> pieces = {
        {0x915, 0x94d, 0x937}, {0x958}, {0x904}, {0x0a}, {0x41, 0x20},
        {0x995, 0x9be}, {0xa15, 0xa70}, {0xa71, 0xa16}, {0xa15, 0xa4d, 0xa16}, {0xb95},
        {0xc31}, {0xd15, 0xd4d, 0x200d}, {0x94d, 0x200c}, {0x952}, {0x0d, 0x0a}, {0xa85}};
    for (int version : {0, 2, 5}) {
        std::vector<UChar32> text;
        for (int i = 0; i < 120; ++i) {
            const std::vector<UChar32> &piece = pieces[random() % pieces.size()];
            text.insert(text.end(), piece.begin(), piece.end());
        }
        const std::string name = versionName(version);
        convtest::FromUOutput encoded = convtest::expectFromUnicodeStable(name.c_str(), fromCodePoints(text));
        EXPECT_EQ(U_ZERO_ERROR, encoded.status);
        convtest::ToUOutput decoded = convtest::expectToUnicodeStable(name.c_str(), encoded.text);
        EXPECT_EQ(U_ZERO_ERROR, decoded.status);
        const std::u16string expected = fromCodePoints(text);
        size_t diff = 0;
        while (diff < expected.size() && diff < decoded.text.size() &&
               expected[diff] == decoded.text[diff]) {
            ++diff;
        }
        EXPECT_EQ(expected.size(), diff) << name << ": differs at unit " << diff << " U+" << std::hex
                                         << (diff < expected.size() ? (int)expected[diff] : -1)
                                         << " prev U+" << (diff > 0 ? (int)expected[diff - 1] : -1) << " got U+" << (diff < decoded.text.size() ? (int)decoded.text[diff] : -1);
    }
    // Bytes with errors and attribute switches, substituted, cut every way.
    std::string noisy;
    const int chosen[] = {0xef, 0x43, 0xa4, 0xb3, 0xe9, 0xe8, 0xe8, 0xd9, 0xf0, 0xb8, 0xfb,
                          0x0a, 0xa4, 0xe0, 0xea, 0xea, 0xef, 0x4b, 0xb3, 0xe8, 0xb3, 0x41};
    for (int i = 0; i < 300; ++i) {
        noisy.push_back((char)chosen[random() % (sizeof(chosen) / sizeof(chosen[0]))]);
    }
    convtest::expectToUnicodeStable("ISCII,version=0", noisy);
}

// An invalid byte right after a step that writes two or more units (a held
// Gurmukhi consonant and its virama, an INV sequence ending in a consonant):
// with a one-unit target the second unit waits in the converter, and the
// error must not drop it. Every version, stopping at the error, whole against
// one byte and one unit per call.
TEST(ISCII, ErrorAfterSeveralUnitsIndependentOfCuts) {
    const std::string inputs[] = {
        bytes({0xb3, 0xe8, 0xff}),       bytes({0xb3, 0xe8, 0xfb}),
        bytes({0x41, 0xb3, 0xe8, 0xd9, 0xff}), bytes({0xb3, 0xe8, 0xef, 0x41}),
        bytes({0xb3, 0xe8, 0xf0, 0xa4}), bytes({0xef, 0x4b, 0xb3, 0xe8, 0xff}),
        bytes({0xb3, 0xe8, 0xe8, 0xff}), bytes({0xa4, 0xea}),
        bytes({0xb3, 0xe8, 0xea}),       bytes({0xb3, 0xe8, 0xe9, 0xff}),
    };
    const convtest::Setup stop = [](UConverter *cnv) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    };
    for (int version = 0; version <= 8; ++version) {
        for (const std::string &in : inputs) {
            SCOPED_TRACE(versionName(version) + " " + toHex(in));
            convtest::expectToUnicodeStable(versionName(version).c_str(), in, stop);
        }
    }
    // The report that found it: ka, virama, then an unassigned byte.
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_TRUE(decode(versionName(2), bytes({0xb3, 0xe8, 0xff}), &status) == u"\u0a15\u0a4d");
    EXPECT_EQ(U_INVALID_CHAR_FOUND, status);
}

// A joiner after a virama and a space or control is no longer the virama's:
// it is written as INV, not as the nukta, and reads back as itself.
TEST(ISCII, JoinerAfterViramaAndSpaceStaysAJoiner) {
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string text = u"\u0915\u094d \u200d\u0915";
    const std::string encoded = encode(versionName(0), text, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ("EF42B3E820D9B3", toHex(encoded));
    EXPECT_TRUE(decode(versionName(0), encoded, &status) == text);
    EXPECT_EQ(U_ZERO_ERROR, status);
}

TEST(ISCII, OffsetsPointAtTheFirstByteOfACombination) {
    UConverter *cnv = openStopping("ISCII,version=0");
    Closer closer{cnv};
    const std::string in = bytes({0x41, 0xb3, 0xe9, 0xa4, 0xe0, 0xd9, 0xe8});
    UChar out[16];
    int32_t offsets[16];
    UChar *t = out;
    const char *s = in.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &t, out + 16, &s, in.data() + in.size(), offsets, TRUE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    ASSERT_EQ(5, t - out);
    const UChar expected[] = {0x41, 0x958, 0x904, 0x20, 0x94d};
    const int32_t expectedOffsets[] = {0, 1, 3, 5, 6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i], out[i]) << i;
        EXPECT_EQ(expectedOffsets[i], offsets[i]) << i;
    }
}

// A clone taken in the middle of a stream continues like the original, and
// a reset converter behaves like a new one.
TEST(ISCII, CloneAndReset) {
    UConverter *cnv = openStopping("ISCII,version=0");
    Closer closer{cnv};
    const std::string first = bytes({0xef, 0x43, 0xb3}), second = bytes({0xe9, 0xb4});
    UChar out[16];
    UChar *t = out;
    const char *s = first.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &t, out + 16, &s, first.data() + first.size(), nullptr, FALSE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(0, t - out);  // ka waits for a possible nukta
    int32_t size = 0;
    ucnv_safeClone(cnv, nullptr, &size, &status);
    std::vector<uint64_t> buffer((size_t)size / 8 + 1);
    int32_t bufferSize = (int32_t)(buffer.size() * 8);
    UConverter *clone = ucnv_safeClone(cnv, buffer.data(), &bufferSize, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    for (UConverter *c : {cnv, clone}) {
        t = out;
        s = second.data();
        ucnv_toUnicode(c, &t, out + 16, &s, second.data() + second.size(), nullptr, TRUE, &status);
        ASSERT_EQ(U_ZERO_ERROR, status);
        // Bengali has no qa: ka, nukta sign, kha.
        ASSERT_EQ(3, t - out);
        EXPECT_EQ(0x995, out[0]);
        EXPECT_EQ(0x9bc, out[1]);
        EXPECT_EQ(0x996, out[2]);
    }
    ucnv_close(clone);

    // A reset forgets the attribute switch.
    const std::string bengaliKa = bytes({0xef, 0x43, 0xb3}), ka = bytes({0xb3});
    t = out;
    s = bengaliKa.data();
    ucnv_toUnicode(cnv, &t, out + 16, &s, bengaliKa.data() + bengaliKa.size(), nullptr, FALSE,
                   &status);
    ucnv_reset(cnv);
    t = out;
    s = ka.data();
    ucnv_toUnicode(cnv, &t, out + 16, &s, ka.data() + ka.size(), nullptr, TRUE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    ASSERT_EQ(1, t - out);
    EXPECT_EQ(0x915, out[0]);
}

}  // namespace
