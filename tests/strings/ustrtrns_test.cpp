// Whole-string UTF conversions and the UTF-8 safe bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vok/utf.h"
#include "vok/ustring.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::u16string;

// UTF-8 from first principles, for comparison with the library.
void appendUtf8(std::string &out, uint32_t c) {
    // Surrogates are not filtered here: 0xd800 would take the three-byte branch and come out as ED
    // A0 80. Callers therefore pass scalar values and swap an unpaired surrogate for U+FFFD first.
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        // Two bytes carry 5 + 6 bits. For 0xe9, c >> 6 is 3, giving C3, and the low six bits are
        // 0x29, giving A9.
        out += (char)(0xc0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += (char)(0xe0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3f));
        out += (char)(0x80 | (c & 0x3f));
    } else {
        // Four bytes carry 3 + 6 + 6 + 6 bits. The smallest value here, 0x10000, gives F0 90 80
        // 80.
        out += (char)(0xf0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3f));
        out += (char)(0x80 | ((c >> 6) & 0x3f));
        out += (char)(0x80 | (c & 0x3f));
    }
}

// FNV-1a over raw memory, used to compare whole conversions with the stored digests. The result
// depends on the byte order of multi-byte units. Empty input returns the starting value unchanged.
uint64_t fnv1a64(const void *data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;
    const uint8_t *p = (const uint8_t *)data;
    for (size_t i = 0; i < size; ++i) {
        // The xor comes before the multiplication, which is what distinguishes FNV-1a from FNV-1;
        // swapping them would change the digests. The product wraps modulo 2^64, which is well
        // defined for unsigned types.
        h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return h;
}

// The range is half open and skips the 0x800 surrogates, so plane 0 yields 0x10000 - 0x800 = 63488
// values and each later plane yields 65536.
std::vector<UChar32> scalarValues(UChar32 start, UChar32 limit) {
    std::vector<UChar32> out;
    for (UChar32 c = start; c < limit; ++c) {
        if (!U_IS_SURROGATE(c)) {
            out.push_back(c);
        }
    }
    return out;
}

// Converts once for real and once with no buffer, and checks that the two agree, so each caller
// tests preflighting too. A subchar of -1 asks for strict conversion. The caller must reset status
// beforehand, and a null result comes back as the marker text "<null>".
Units fromUtf8(const Bytes &bytes, UChar32 subchar, int32_t *subs, UErrorCode &status,
               bool terminated = false) {
    // Exactly sized heap copy: reading past the end is an ASan error.
    std::unique_ptr<char[]> src(new char[bytes.size() + (terminated ? 1 : 0)]);
    memcpy(src.get(), bytes.data(), bytes.size());
    if (terminated) {
        src[bytes.size()] = 0;
    }
    // Two units per byte are reached when a single bad byte becomes a supplementary substitution
    // character. The extra unit leaves room for the NUL, so a successful conversion ends with
    // U_ZERO_ERROR and not with a warning.
    std::vector<UChar> dest(2 * bytes.size() + 1);  // two units per byte at most
    int32_t length = -1;
    // With -1 the end is found by the NUL, so input used in that mode must not contain a zero
    // byte.
    const int32_t srcLength = terminated ? -1 : (int32_t)bytes.size();
    // The conversion overwrites status, so the starting value is kept to let the preflight begin
    // from the same state.
    const UErrorCode before = status;
    UChar *r = u_strFromUTF8WithSub(dest.data(), (int32_t)dest.size(), &length, src.get(),
                                    srcLength, subchar, subs, &status);
    // Preflighting counts what the conversion writes, with the same substitutions or error.
    UErrorCode preflightStatus = before;
    int32_t preflightLength = -1, preflightSubs = -1;
    u_strFromUTF8WithSub(nullptr, 0, &preflightLength, src.get(), srcLength, subchar,
                         subs != nullptr ? &preflightSubs : nullptr, &preflightStatus);
    // A failed conversion leaves no usable length, so only the error codes are compared.
    if (r == nullptr) {
        EXPECT_EQ(preflightStatus, status);
        return u"<null>";
    }
    EXPECT_EQ(preflightLength, length);
    // With capacity 0 an empty result fits exactly but has no room for its NUL, hence the warning;
    // a longer result overflows.
    EXPECT_EQ(preflightStatus, length == 0 ? U_STRING_NOT_TERMINATED_WARNING : U_BUFFER_OVERFLOW_ERROR);
    if (subs != nullptr) {
        EXPECT_EQ(preflightSubs, *subs);
    }
    return Units(dest.data(), (size_t)length);
}

// A repeatable mixture of ASCII runs and characters of every UTF-8 length,
// some at the edges of their ranges, about `size` bytes of it.
std::string mixedText(uint32_t &seed, size_t size) {
    // A linear congruential generator whose comma expression first advances the seed and then
    // returns a value below n. The shift drops the low bits, which repeat with short periods. The
    // seed is held by reference, so successive calls continue one sequence; n must not be zero.
    auto next = [&seed](uint32_t n) { return seed = seed * 1664525u + 1013904223u, (seed >> 8) % n; };
    // These are first and last code points of the encoded lengths, the neighbours of the surrogate
    // range, and U+FFFD itself, which must not be mistaken for a substitution.
    const uint32_t edges[] = {0x80, 0x7ff, 0x800, 0xd7ff, 0xe000, 0xfffd, 0xffff, 0x10000, 0x10ffff};
    std::string out;
    // Whole characters or runs are appended, so the result can pass size by up to 19 bytes. A size
    // of 0 returns an empty string and leaves the seed alone.
    while (out.size() < size) {
        switch (next(5)) {
        case 0:
            out.append(1 + next(20), (char)('a' + next(26)));
            break;
        case 1:
            // The range is 0x80 to 0x7ff, exactly the two-byte characters.
            appendUtf8(out, 0x80 + next(0x780));
            break;
        case 2:
            appendUtf8(out, (uint32_t)(0x800 + next(0xd000)));  // below the surrogates
            break;
        case 3:
            // The range is 0x10000 to 0x10ffff, exactly the four-byte characters.
            appendUtf8(out, 0x10000 + next(0x100000));
            break;
        default:
            appendUtf8(out, edges[next(sizeof(edges) / sizeof(edges[0]))]);
            break;
        }
    }
    return out;
}

// UTF-8 to UTF-16 one character at a time, substituting U+FFFD.
Units decodeByCharacters(const std::string &bytes, int32_t *subs) {
    // Serves as the reference result for the block conversion. Each step of U8_NEXT moves i past
    // one character or one ill-formed sequence, so a bad sequence of several bytes adds a single
    // U+FFFD and a single count.
    Units out;
    *subs = 0;
    const uint8_t *s = (const uint8_t *)bytes.data();
    for (int32_t i = 0, n = (int32_t)bytes.size(); i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            c = 0xfffd;
            ++*subs;
        }
        // U16_LEAD and U16_TRAIL are meaningful only above 0xffff. U+10400, for example, becomes
        // D801 DC00.
        if (c > 0xffff) {
            out += (char16_t)U16_LEAD(c);
            out += (char16_t)U16_TRAIL(c);
        } else {
            out += (char16_t)c;
        }
    }
    return out;
}

}  // namespace

// The UTF-16 text made from UTF-32 is the hub: it is converted to each other form and back, and
// must come out identical. The UTF-8 is also compared with appendUtf8, so an error that cancels
// itself in a round trip still shows.
TEST(UtfConversion, EveryCodePointRoundTripsThroughAllForms) {
    const std::vector<UChar32> all = scalarValues(0, 0x110000);
    const int32_t n32 = (int32_t)all.size();
    UErrorCode status = U_ZERO_ERROR;

    int32_t n16 = 0;
    u_strFromUTF32(nullptr, 0, &n16, all.data(), n32, &status);
    ASSERT_EQ(status, U_BUFFER_OVERFLOW_ERROR);  // preflighting
    status = U_ZERO_ERROR;
    std::vector<UChar> utf16((size_t)n16);
    // n16 is passed by value as the capacity and by address for the result. The buffer has exactly
    // the needed size, so the text fits without a NUL and the status is the warning.
    u_strFromUTF32(utf16.data(), n16, &n16, all.data(), n32, &status);
    ASSERT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
    // Plane 0 gives one unit for each of its 63488 scalar values and the other 16 planes give two
    // for each of theirs, 2160640 units in all.
    ASSERT_EQ(n16, 0x10000 - 0x800 + 2 * 0x100000);

    std::string expected8;
    for (UChar32 c : all) {
        appendUtf8(expected8, (uint32_t)c);
    }
    // The one byte beyond the expected text holds the NUL, which is why the status below is
    // U_ZERO_ERROR.
    std::vector<char> utf8(expected8.size() + 1);
    int32_t n8 = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), (int32_t)utf8.size(), &n8, utf16.data(), n16, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_EQ(std::string(utf8.data(), (size_t)n8), expected8);

    // Strict and lenient decoding may differ only on ill-formed input, so both must restore this
    // well-formed text.
    for (auto fromUtf8Fn : {u_strFromUTF8, u_strFromUTF8Lenient}) {
        std::vector<UChar> back((size_t)n16);
        int32_t backLength = 0;
        status = U_ZERO_ERROR;
        fromUtf8Fn(back.data(), n16, &backLength, utf8.data(), n8, &status);
        ASSERT_EQ(backLength, n16);
        ASSERT_TRUE(back == utf16);
    }

    std::vector<UChar32> back32((size_t)n32);
    int32_t back32Length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF32(back32.data(), n32, &back32Length, utf16.data(), n16, &status);
    // The buffer is filled exactly, so the call ends with the not-terminated warning, which
    // U_SUCCESS accepts.
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_TRUE(back32 == all);

    // One wchar_t per code point, and the byte comparison with the UTF-32 text below, both rely on
    // a four-byte wchar_t. With two-byte units the length would be n16.
    std::vector<wchar_t> wide((size_t)n32);
    int32_t wideLength = 0;
    status = U_ZERO_ERROR;
    u_strToWCS(wide.data(), n32, &wideLength, utf16.data(), n16, &status);
    ASSERT_EQ(wideLength, n32);
    ASSERT_EQ(memcmp(wide.data(), all.data(), all.size() * 4), 0);
    std::vector<UChar> fromWide((size_t)n16);
    int32_t fromWideLength = 0;
    // The status is carried over from the previous call on purpose of neither a reset nor an
    // error: a warning does not stop the next conversion.
    u_strFromWCS(fromWide.data(), n16, &fromWideLength, wide.data(), wideLength, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_TRUE(fromWide == utf16);

    // Modified UTF-8 reads back every unit, supplementary pairs included.
    int32_t nJava = 0;
    status = U_ZERO_ERROR;
    // This form needs its own preflight because its length differs from plain UTF-8: U+0000 takes
    // two bytes, and a supplementary character takes six, three for each surrogate.
    u_strToJavaModifiedUTF8(nullptr, 0, &nJava, utf16.data(), n16, &status);
    std::vector<char> java((size_t)nJava);
    status = U_ZERO_ERROR;
    u_strToJavaModifiedUTF8(java.data(), nJava, &nJava, utf16.data(), n16, &status);
    std::vector<UChar> fromJava((size_t)n16);
    int32_t fromJavaLength = 0;
    status = U_ZERO_ERROR;
    // With -1 as the substitution character any ill-formed input would be an error, so success
    // means that every byte was accepted as it stood.
    u_strFromJavaModifiedUTF8WithSub(fromJava.data(), n16, &fromJavaLength, java.data(), nJava,
                                     -1, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_TRUE(fromJava == utf16);
}

TEST(UtfConversion, AgreesWithPythonCodecsOnEveryPlane) {
    // The fixture directory is a string macro supplied by the build.
    std::ifstream in(std::string(VOK_TEST_FIXTURES_DIR) + "/strings/utf_codec_digests.txt");
    ASSERT_TRUE(in) << "missing fixture utf_codec_digests.txt";
    // Maps plane and codec name to the encoded size in bytes and the FNV-1a digest.
    std::map<std::pair<int, std::string>, std::pair<size_t, uint64_t>> expected;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int plane;
        std::string codec, digest;
        size_t size;
        // The fields are separated by white space: plane, codec, decimal size, then the digest,
        // which is parsed as hexadecimal with room for a full 64 bits.
        fields >> plane >> codec >> size >> digest;
        expected[{plane, codec}] = {size, std::stoull(digest, nullptr, 16)};
    }
    // 17 planes times three codecs make 51 entries. A duplicate line would collapse into one key
    // and be noticed here. The check also matters because operator[] below would create a zero
    // entry for a key that is absent.
    ASSERT_EQ(expected.size(), 17u * 3u);
    for (int plane = 0; plane <= 16; ++plane) {
        // Plane 16 runs from 0x100000 to 0x110000, the end of the code space.
        const std::vector<UChar32> text = scalarValues(plane << 16, (plane + 1) << 16);
        UErrorCode status = U_ZERO_ERROR;
        // Two units per code point are enough for any plane. Plane 0 needs only half of them, so
        // the later steps use n16 and not the vector size.
        std::vector<UChar> utf16(text.size() * 2);
        int32_t n16 = 0;
        u_strFromUTF32(utf16.data(), (int32_t)utf16.size(), &n16, text.data(), (int32_t)text.size(),
                       &status);
        std::vector<char> utf8(text.size() * 4);
        int32_t n8 = 0;
        u_strToUTF8(utf8.data(), (int32_t)utf8.size(), &n8, utf16.data(), n16, &status);
        std::vector<UChar32> utf32(text.size());
        int32_t n32 = 0;
        u_strToUTF32(utf32.data(), (int32_t)utf32.size(), &n32, utf16.data(), n16, &status);
        // One check covers the three conversions, because a failure code makes the following calls
        // return without clearing it. Buffers filled exactly leave only a warning.
        ASSERT_TRUE(U_SUCCESS(status));
        // Sizes and digests are in bytes, hence the factors 2 and 4 for the wider forms. The
        // memory is hashed as it lies, so the little-endian digests match on a little-endian
        // machine.
        const std::pair<size_t, uint64_t> got8{(size_t)n8, fnv1a64(utf8.data(), (size_t)n8)};
        const std::pair<size_t, uint64_t> got16{(size_t)n16 * 2, fnv1a64(utf16.data(), (size_t)n16 * 2)};
        const std::pair<size_t, uint64_t> got32{(size_t)n32 * 4, fnv1a64(utf32.data(), (size_t)n32 * 4)};
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // argument.
        EXPECT_EQ(got8, (expected[{plane, "utf-8"}])) << "plane " << plane;
        EXPECT_EQ(got16, (expected[{plane, "utf-16-le"}])) << "plane " << plane;
        EXPECT_EQ(got32, (expected[{plane, "utf-32-le"}])) << "plane " << plane;
    }
}

// Each ill-formed sequence is one substitution; the bytes it spans follow the
// strict decoding (lead byte plus the immediately following trail bytes it announces).
struct IllFormedCase {
    Bytes bytes;
    Units expected;  // with U+FFFD as the substitution character
    // Zero marks a well-formed row, for which the strict conversion must succeed with the same
    // text.
    int32_t substitutions;
};

// In E1 80 41 the lead announces two trail bytes and finds one, so E1 80 is one error and 41
// survives as A. In E1 C2 80 the next byte is no trail, so E1 fails alone and C2 80 is read as
// U+0080. Rows must not contain a zero byte, because they are also converted as NUL-terminated
// strings.
const IllFormedCase kIllFormedCases[] = {
    {{0xc0, 0x80}, u"\ufffd", 1},                    // non-shortest U+0000
    {{0xc1, 0xbf}, u"\ufffd", 1},                    // non-shortest U+007F
    {{0xe0, 0x80, 0x80}, u"\ufffd", 1},              // non-shortest three bytes
    {{0xf0, 0x80, 0x80, 0x80}, u"\ufffd", 1},        // non-shortest four bytes
    {{0xed, 0xa0, 0x80}, u"\ufffd", 1},              // encoded lead surrogate
    {{0xed, 0xbf, 0xbf}, u"\ufffd", 1},              // encoded trail surrogate
    {{0xf4, 0x90, 0x80, 0x80}, u"\ufffd", 1},        // above U+10FFFF
    {{0xf5, 0x80, 0x80, 0x80}, u"\ufffd", 1},
    {{0xf8, 0x88, 0x80, 0x80, 0x80}, u"\ufffd", 1},  // five-byte form
    {{0xfc, 0x84, 0x80, 0x80, 0x80, 0x80}, u"\ufffd", 1},  // six-byte form
    {{0xe1, 0x80, 0x41}, u"\ufffdA", 1},             // missing trail byte
    {{0xe1, 0x80}, u"\ufffd", 1},                    // truncated at the end
    {{0xf1, 0x80, 0x80}, u"\ufffd", 1},
    {{0xf0, 0x90, 0x80, 0x41}, u"\ufffdA", 1},
    {{0xc2, 0x41}, u"\ufffdA", 1},
    {{0xc2}, u"\ufffd", 1},
    {{0x80}, u"\ufffd", 1},                          // stray trail bytes, one each
    {{0x80, 0xbf, 0x80}, u"\ufffd\ufffd\ufffd", 3},
    {{0xfe}, u"\ufffd", 1},
    {{0xff, 0x41}, u"\ufffdA", 1},
    {{0x61, 0xff, 0x62}, u"a\ufffdb", 1},
    {{0xe1, 0x80, 0x80, 0x80}, u"\u1000\ufffd", 1},  // one trail byte too many
    {{0xe1, 0xc2, 0x80}, u"\ufffd\u0080", 1},
    {{0xf4, 0x8f, 0xbf, 0xbf}, u"\U0010ffff", 0},    // the last code point is fine
    {{0xef, 0xb7, 0x90}, u"\ufdd0", 0},              // non-characters are fine
};

TEST(UtfConversion, IllFormedUtf8GivesExactSubstitutions) {
    for (const IllFormedCase &c : kIllFormedCases) {
        // Both ways of giving the length must stop at the same place. For a truncated row such as
        // E1 80, the NUL ends the sequence just as the length does.
        for (bool terminated : {false, true}) {
            // The case number is the distance of c from the start of the table, so c has to be a
            // reference and not a copy.
            SCOPED_TRACE(testing::Message() << "case " << (&c - kIllFormedCases) << (terminated ? " NUL" : ""));
            UErrorCode status = U_ZERO_ERROR;
            // Starting from -1 shows up a count that was not written, even where zero is expected.
            int32_t subs = -1;
            EXPECT_EQ(fromUtf8(c.bytes, 0xfffd, &subs, status, terminated), c.expected);
            EXPECT_EQ(subs, c.substitutions);
            status = U_ZERO_ERROR;
            // The same bytes with substitution turned off: a single bad sequence must make the
            // whole conversion fail.
            const Units strict = fromUtf8(c.bytes, -1, nullptr, status, terminated);
            if (c.substitutions > 0) {
                EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
                EXPECT_EQ(strict, u"<null>");
            } else {
                EXPECT_EQ(strict, c.expected);
            }
        }
    }
    // A supplementary substitution character takes two units per error.
    UErrorCode status = U_ZERO_ERROR;
    int32_t subs = 0;
    // 80 and the final C0 each become the pair D801 DC00 and 41 stays one unit, so three bytes
    // give five units.
    EXPECT_EQ(fromUtf8({0x80, 0x41, 0xc0}, 0x10400, &subs, status), u"\U00010400A\U00010400");
    EXPECT_EQ(subs, 2);
}

// Long texts go through the block conversion: each ill-formed sequence, put
// at every offset within a block, must give the same result as on its own;
// also around the end of the first 1024-byte chunk that the length pass
// validates whole, in mixed text and between runs of ASCII.
TEST(UtfConversion, IllFormedSequencesInsideLongText) {
    // A fixed seed makes each run use the same texts, so a failing case and offset can be
    // repeated.
    uint32_t seed = 7;
    std::vector<std::pair<size_t, bool>> placements;  // offset, between ASCII
    for (bool asciiAround : {false, true}) {
        for (size_t offset = 0; offset < 140; ++offset) {  // over two blocks of the widest kind
            placements.emplace_back(offset, asciiAround);
        }
        // Offsets 954 to 1030 let the sequence end before byte 1024, lie across it, or start after
        // it. The six-byte row, for instance, ends exactly there at offset 1018 and straddles it
        // from 1019 to 1023.
        for (size_t offset = 1024 - 70; offset <= 1024 + 6; ++offset) {
            placements.emplace_back(offset, asciiAround);
        }
    }
    for (const IllFormedCase &c : kIllFormedCases) {
        for (const auto &[offset, asciiAround] : placements) {
            SCOPED_TRACE(testing::Message() << "case " << (&c - kIllFormedCases) << " at " << offset
                                            << (asciiAround ? " between ASCII" : ""));
            // Text up to the offset (padded with ASCII), the sequence, then "z" and more text.
            std::string prefix = asciiAround ? std::string() : mixedText(seed, 0);
            // The prefix must be exactly offset bytes long and well formed, so a piece that would
            // go too far is replaced by one x instead of being cut. With offset 5 and 3 bytes
            // present, a four-byte character is dropped and an x brings the length to 4.
            while (prefix.size() < offset) {
                const std::string more = asciiAround ? std::string(1, 'q') : mixedText(seed, 1);
                prefix += prefix.size() + more.size() <= offset ? more : std::string(1, 'x');
            }
            // The z is no trail byte, so a truncated sequence cannot complete itself from the text
            // that follows. The 1100 further bytes carry the text past the 1024-byte mark even at
            // offset 0.
            const std::string suffix = "z" + (asciiAround ? std::string(1100, 'q') : mixedText(seed, 1100));
            Bytes text(prefix.begin(), prefix.end());
            text.insert(text.end(), c.bytes.begin(), c.bytes.end());
            text.insert(text.end(), suffix.begin(), suffix.end());
            int32_t ignored = 0;
            // The three parts can be decoded separately because neither boundary lets a sequence
            // run on. Prefix and suffix are well formed, so the substitution count is that of the
            // inserted sequence alone.
            const Units expected =
                decodeByCharacters(prefix, &ignored) + c.expected + decodeByCharacters(suffix, &ignored);
            UErrorCode status = U_ZERO_ERROR;
            int32_t subs = -1;
            ASSERT_EQ(fromUtf8(text, 0xfffd, &subs, status), expected);
            ASSERT_EQ(subs, c.substitutions);
            status = U_ZERO_ERROR;
            const Units strict = fromUtf8(text, -1, nullptr, status);
            // The helper provides room for the NUL, so a successful conversion gives U_ZERO_ERROR
            // and no warning.
            ASSERT_EQ(status, c.substitutions > 0 ? U_INVALID_CHAR_FOUND : U_ZERO_ERROR);
            ASSERT_EQ(strict, c.substitutions > 0 ? Units(u"<null>") : expected);
        }
    }
}

// The same for UTF-16: a lone surrogate (or a pair) at every offset of long
// texts of one-, two- and three-byte units and pairs, converted and
// preflighted; also around the ends of the 512-unit chunks that the length
// pass counts whole.
TEST(UtfConversion, SurrogatesAtEveryOffsetOfLongText) {
    // The first three fills are uniform text of one, two and three UTF-8 bytes per unit. The last
    // opens with two surrogate pairs followed by two-byte characters, so offsets 1 and 3 fall
    // inside a pair. Each fill is 1100 units long.
    const Units fills[] = {Units(1100, u'a'), Units(1100, u'\u00e9'), Units(1100, u'\u4e00'),
                           Units(u"\U0001F600").append(Units(u"\U0001F600")).append(1096, u'\u0439')};
    const Units inserts[] = {u"\xd800", u"\xdbff", u"\xdc00", u"\xdfff", u"\xdc00\xd800",
                             u"\U00010000", u"\U0010FFFF"};
    std::vector<size_t> offsets;
    for (size_t offset = 0; offset <= 130; ++offset) offsets.push_back(offset);
    // This adds offsets 478 to 514 and 990 to 1026. At 511 and 1023 an inserted pair has its lead
    // in one chunk and its trail in the next.
    for (size_t chunkEnd : {512, 1024}) {
        for (size_t offset = chunkEnd - 34; offset <= chunkEnd + 2; ++offset) offsets.push_back(offset);
    }
    for (const Units &fill : fills) {
        for (const Units &insert : inserts) {
            for (size_t offset : offsets) {
                SCOPED_TRACE(testing::Message() << "fill " << (&fill - fills) << " insert "
                                                << (&insert - inserts) << " at " << offset);
                Units text = fill;
                text.insert(offset, insert);
                std::string expected;
                int32_t expectedSubs = 0;
                // The expected text comes from the finished string, since an insertion can change
                // its neighbours. D800 put inside the pair D83D DE00 leaves D83D alone and joins
                // DE00 to form U+10200. U16_NEXT combines pairs, so a surrogate in c is unpaired.
                for (int32_t i = 0, n = (int32_t)text.size(); i < n;) {
                    UChar32 c;
                    U16_NEXT(text.data(), i, n, c);
                    if (U_IS_SURROGATE(c)) {
                        c = 0xfffd;
                        ++expectedSubs;
                    }
                    appendUtf8(expected, (uint32_t)c);
                }
                std::vector<char> dest(expected.size() + 1);
                int32_t length = -1, subs = -1, preflightLength = -1, preflightSubs = -1;
                UErrorCode status = U_ZERO_ERROR, preflightStatus = U_ZERO_ERROR;
                u_strToUTF8WithSub(dest.data(), (int32_t)dest.size(), &length, (const UChar *)text.data(),
                                   (int32_t)text.size(), 0xfffd, &subs, &status);
                u_strToUTF8WithSub(nullptr, 0, &preflightLength, (const UChar *)text.data(),
                                   (int32_t)text.size(), 0xfffd, &preflightSubs, &preflightStatus);
                ASSERT_EQ(status, U_ZERO_ERROR);
                ASSERT_EQ(std::string(dest.data(), (size_t)length), expected);
                ASSERT_EQ(subs, expectedSubs);
                ASSERT_EQ(preflightLength, length);
                ASSERT_EQ(preflightSubs, expectedSubs);
                // The text is not empty, so a buffer of capacity 0 has to overflow.
                ASSERT_EQ(preflightStatus, U_BUFFER_OVERFLOW_ERROR);
                // Without substitution the conversion and the preflight both fail.
                status = preflightStatus = U_ZERO_ERROR;
                u_strToUTF8(nullptr, 0, &preflightLength, (const UChar *)text.data(), (int32_t)text.size(),
                            &preflightStatus);
                // An unpaired surrogate takes precedence over the overflow, so a caller learns of
                // bad input from the length pass already.
                ASSERT_EQ(preflightStatus, expectedSubs > 0 ? U_INVALID_CHAR_FOUND : U_BUFFER_OVERFLOW_ERROR);
            }
        }
    }
}

// Random long texts, well formed or not, converted whole and into every kind
// of too small a buffer, against a character-at-a-time conversion.
TEST(UtfConversion, LongTextAgreesWithCharacterByCharacterConversion) {
    uint32_t seed = 99;
    // Works on the same seed as mixedText, so both draw from one repeatable sequence.
    auto next = [&seed](uint32_t n) { return seed = seed * 1664525u + 1013904223u, (seed >> 8) % n; };
    // Stray trails, leads without their trails, and bytes that cannot occur in UTF-8. An inserted
    // byte can still combine with its neighbours into a valid character, so the expected count is
    // computed and not assumed.
    const uint8_t junk[] = {0x80, 0xbf, 0xc0, 0xc1, 0xc2, 0xe0, 0xe1, 0xed, 0xf0, 0xf4, 0xf5, 0xff};
    const UChar loneSurrogates[] = {0xd800, 0xdbff, 0xdc00, 0xdfff};
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const bool illFormed = round % 2 == 1;
        // A size of 0 is possible, which makes empty text part of the test.
        std::string text = mixedText(seed, next(200));
        Units units;
        for (size_t i = 0; i < text.size();) {
            UChar32 c;
            // U8_NEXT_UNSAFE does no checking, so this loop has to run before the junk bytes go
            // in.
            U8_NEXT_UNSAFE(text.data(), i, c);
            units += c > 0xffff ? Units{(char16_t)U16_LEAD(c), (char16_t)U16_TRAIL(c)}
                                : Units(1, (char16_t)c);
        }
        // One to three insertions in odd rounds. The positions for the bytes and the units are
        // drawn separately, so from here on the two texts are independent inputs. The + 1 allows
        // insertion at the very end.
        for (int k = illFormed ? 1 + (int)next(3) : 0; k > 0; --k) {
            text.insert(next((uint32_t)text.size() + 1), 1, (char)junk[next(sizeof(junk))]);
            units.insert(next((uint32_t)units.size() + 1), 1,
                         (char16_t)loneSurrogates[next(sizeof(loneSurrogates) / sizeof(UChar))]);
        }

        // UTF-8 to UTF-16: the first units of the result fill a small buffer.
        int32_t expectedSubs = 0;
        const Units expected16 = decodeByCharacters(text, &expectedSubs);
        const int32_t length16 = (int32_t)expected16.size();
        // Room for the NUL, an exact fit, a random size from 0 to the full length, and pure
        // preflighting. For empty text the last three are all 0, which counts as an exact fit.
        for (int32_t capacity : {length16 + 1, length16, (int32_t)next((uint32_t)length16 + 1), 0}) {
            // One more unit than the stated capacity holds a marker that the conversion must leave
            // alone.
            std::vector<UChar> dest((size_t)capacity + 1, 0x5555);
            int32_t length = -1, subs = -1;
            UErrorCode status = U_ZERO_ERROR;
            u_strFromUTF8WithSub(capacity > 0 ? dest.data() : nullptr, capacity, &length, text.data(),
                                 (int32_t)text.size(), 0xfffd, &subs, &status);
            // The full length and the full substitution count are reported even when the buffer is
            // too small.
            ASSERT_EQ(length, length16);
            ASSERT_EQ(subs, expectedSubs);
            ASSERT_EQ(status, capacity > length16    ? U_ZERO_ERROR
                              : capacity == length16 ? U_STRING_NOT_TERMINATED_WARNING
                                                     : U_BUFFER_OVERFLOW_ERROR);
            // UTF-16 output is cut at a unit and not at a character, so the last unit written may
            // be a lead surrogate without its trail.
            const size_t written = (size_t)std::min(capacity, length16);
            ASSERT_EQ(Units(dest.begin(), dest.begin() + (ptrdiff_t)written), expected16.substr(0, written));
            ASSERT_EQ(dest[(size_t)capacity], 0x5555);  // nothing past the capacity
        }

        // UTF-16 to UTF-8: only whole characters fill a small buffer.
        std::string expected8;
        // Collects the byte offsets at which a character ends. The leading 0 stands for nothing
        // written and guarantees an entry for any capacity.
        std::vector<size_t> boundaries = {0};
        expectedSubs = 0;
        for (int32_t i = 0, n = (int32_t)units.size(); i < n;) {
            UChar32 c;
            U16_NEXT(units.data(), i, n, c);
            if (U_IS_SURROGATE(c)) {
                c = 0xfffd;
                ++expectedSubs;
            }
            appendUtf8(expected8, (uint32_t)c);
            boundaries.push_back(expected8.size());
        }
        const int32_t length8 = (int32_t)expected8.size();
        for (int32_t capacity : {length8 + 1, length8, (int32_t)next((uint32_t)length8 + 1), 0}) {
            std::vector<char> dest((size_t)capacity + 1, 0x55);
            int32_t length = -1, subs = -1;
            UErrorCode status = U_ZERO_ERROR;
            u_strToUTF8WithSub(capacity > 0 ? dest.data() : nullptr, capacity, &length,
                               (const UChar *)units.data(), (int32_t)units.size(), 0xfffd, &subs, &status);
            ASSERT_EQ(length, length8);
            ASSERT_EQ(subs, expectedSubs);
            // Finds the largest boundary not above the capacity: upper_bound gives the first
            // larger one and the step back goes to the one before. With boundaries 0, 3, 7 and
            // capacity 5, three bytes are written.
            const size_t written =
                *(std::upper_bound(boundaries.begin(), boundaries.end(), (size_t)capacity) - 1);
            ASSERT_EQ(std::string(dest.data(), written), expected8.substr(0, written));
            ASSERT_EQ(dest[(size_t)capacity], 0x55);
        }
    }
}

TEST(UtfConversion, SafeBodiesHonourStrictness) {
    struct Case {
        Bytes bytes;
        // As the rows show, 1 also rejects non-characters, 0 returns an error value that depends
        // on the bytes consumed, -1 returns -1 for an error, and -2 accepts surrogates as well.
        int8_t strict;
        UChar32 expected;
        // Counts the lead byte too, so it equals the index after the call.
        int32_t consumed;
    };
    // At strictness 0 the error values are 0x15, 0x9f, 0xffff, 0x10ffff and 0x3ffffff for one to
    // five bytes consumed. In E1 41 only the lead is consumed, because 41 is no trail byte and
    // must be left for the next read.
    const Case cases[] = {
        {{0xef, 0xb7, 0x90}, 1, 0xffff, 3},    // non-character rejected
        {{0xef, 0xb7, 0x90}, 0, 0xfdd0, 3},
        {{0xef, 0xb7, 0x90}, -1, 0xfdd0, 3},
        {{0xf0, 0x9f, 0xbf, 0xbe}, 1, 0x10ffff, 4},  // U+1FFFE
        {{0xc0, 0x80}, 0, 0x9f, 2},            // error values by bytes consumed
        {{0xc0, 0x80}, -1, -1, 2},
        {{0xed, 0xa0, 0x80}, 0, 0xffff, 3},
        {{0xed, 0xa0, 0x80}, -2, 0xd800, 3},   // surrogates accepted only at -2
        {{0xf4, 0x90, 0x80, 0x80}, 0, 0x10ffff, 4},
        {{0xf8, 0x88, 0x80, 0x80, 0x80}, 0, 0x3ffffff, 5},
        {{0xe1, 0x41}, 0, 0x15, 1},
        {{0xe1, 0x80}, 0, 0x9f, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        std::unique_ptr<uint8_t[]> s(new uint8_t[c.bytes.size()]);
        memcpy(s.get(), c.bytes.data(), c.bytes.size());
        // The body takes over after the lead byte has been read: the index is already past it and
        // the lead is passed separately as s[0].
        int32_t i = 1;
        EXPECT_EQ(utf8_nextCharSafeBody(s.get(), &i, (int32_t)c.bytes.size(), s[0], c.strict),
                  c.expected);
        EXPECT_EQ(i, c.consumed);
    }
}

TEST(UtfConversion, TruncatedLeadsNeverReadPastTheLength) {
    // Every lead byte with fewer trail bytes than it announces, as the last
    // bytes of an exactly sized heap buffer (ASan reports any overread).
    for (int lead = 0xc0; lead <= 0xff; ++lead) {
        // For short leads the larger counts give complete sequences or surplus trail bytes, which
        // must stay within the bounds as well.
        for (int trails = 0; trails < 5; ++trails) {
            const size_t size = 1 + (size_t)trails;
            std::unique_ptr<uint8_t[]> s(new uint8_t[size]);
            s[0] = (uint8_t)lead;
            memset(s.get() + 1, 0x80, (size_t)trails);
            int32_t i = 0;
            UChar32 c;
            U8_NEXT(s.get(), i, (int32_t)size, c);
            EXPECT_LE(i, (int32_t)size);
            // Backward reading starts at the end of the buffer, with 0 as the lower limit it may
            // not cross.
            i = (int32_t)size;
            U8_PREV(s.get(), 0, i, c);
            EXPECT_GE(i, 0);
            UChar dest[16];
            UErrorCode status = U_ZERO_ERROR;
            // At most five bytes give at most five units, so 16 are plenty. Both the length and
            // the count pointers may be null.
            u_strFromUTF8WithSub(dest, 16, nullptr, (const char *)s.get(), (int32_t)size, 0xfffd,
                                 nullptr, &status);
            EXPECT_TRUE(U_SUCCESS(status));
        }
    }
}

TEST(UtfConversion, ForwardAndBackwardDecodingAgree) {
    // Random byte soup biased to UTF-8 structure: U8_NEXT and U8_PREV must
    // find the same boundaries and code points.
    uint32_t seed = 12345;
    // Takes bits from the upper half of the seed, since the low bits of such a generator follow
    // short cycles.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const uint8_t pool[] = {0x41, 0x80, 0x9f, 0xa0, 0xbf, 0xc0, 0xc2, 0xdf, 0xe0, 0xe1,
                            0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xf8, 0xfc, 0xfe, 0xff, 0x90};
    for (int round = 0; round < 2000; ++round) {
        const int32_t size = 1 + (int32_t)(next() % 12);
        std::unique_ptr<uint8_t[]> s(new uint8_t[(size_t)size]);
        for (int32_t k = 0; k < size; ++k) {
            s[k] = pool[next() % sizeof(pool)];
        }
        // Each entry pairs the index where a sequence ends with its code point, a negative one for
        // an error. C2 80 41 gives (2, 0x80) and (3, 0x41) in both directions.
        std::vector<std::pair<int32_t, UChar32>> forward, backward;
        for (int32_t i = 0; i < size;) {
            UChar32 c;
            U8_NEXT(s.get(), i, size, c);
            forward.push_back({i, c});
        }
        for (int32_t i = size; i > 0;) {
            UChar32 c;
            // U8_PREV moves i to the start of the sequence, so its end must be saved first.
            // Inserting at the front puts the backward results into forward order.
            const int32_t limit = i;
            U8_PREV(s.get(), 0, i, c);
            backward.insert(backward.begin(), {limit, c});
        }
        ASSERT_EQ(forward, backward) << "round " << round;
    }
}

TEST(UtfConversion, FillInConventionAndOverflow) {
    UErrorCode status = U_ZERO_ERROR;
    char bytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t length = 0;
    const UChar supplementary[] = {0xd800, 0xdc00};
    // The pair needs four bytes and three are available, so nothing is written and the first byte
    // keeps its 1, while the length still reports 4.
    u_strToUTF8(bytes, 3, &length, supplementary, 2, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);  // only whole characters are written
    EXPECT_EQ(length, 4);
    EXPECT_EQ(bytes[0], 1);

    status = U_ZERO_ERROR;
    UChar units[4] = {1, 1, 1, 1};
    u_strFromUTF8(units, 1, &length, "\xf0\x90\x80\x80", 4, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);  // the lead fills the last unit
    EXPECT_EQ(length, 2);
    EXPECT_EQ(units[0], 0xd800);

    status = U_ZERO_ERROR;
    units[0] = 1;
    const UChar32 cp = 0x10000;
    u_strFromUTF32(units, 1, &length, &cp, 1, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);  // a pair is written whole or not at all
    EXPECT_EQ(length, 2);
    EXPECT_EQ(units[0], 1);

    status = U_ZERO_ERROR;
    u_strFromUTF8(units, 2, &length, "ab", -1, &status);
    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
    // The status is deliberately left at the warning from the previous call.
    u_strFromUTF8(units, 3, &length, "ab", -1, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);  // the warning is cleared once there is room
    EXPECT_EQ(units[2], 0);

    status = U_ZERO_ERROR;
    const UChar java[] = {0x0000, 0xd800, 0xdc00};
    // U+0000 becomes C0 80 and each surrogate is encoded by itself in three bytes, 2 + 3 + 3 = 8,
    // which fills the buffer exactly.
    u_strToJavaModifiedUTF8(bytes, 8, &length, java, 3, &status);
    EXPECT_EQ(std::string(bytes, (size_t)length), "\xc0\x80\xed\xa0\x80\xed\xb0\x80");

    UChar fromJava[2];
    status = U_ZERO_ERROR;
    // C0 80 is ill-formed in plain UTF-8, but here it must decode to U+0000 even with substitution
    // turned off.
    u_strFromJavaModifiedUTF8WithSub(fromJava, 2, &length, "\xc0\x80", 2, -1, nullptr, &status);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(fromJava[0], 0);

    // Unpaired surrogates in UTF-16.
    const UChar loneTrail[] = {0xdc00};
    status = U_ZERO_ERROR;
    EXPECT_EQ(u_strToUTF8(bytes, 8, &length, loneTrail, 1, &status), nullptr);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    status = U_ZERO_ERROR;
    int32_t subs = 0;
    // The same lone trail that made the strict call return null is replaced by a question mark.
    u_strToUTF8WithSub(bytes, 8, &length, loneTrail, 1, 0x3f, &subs, &status);
    EXPECT_EQ(std::string(bytes, (size_t)length), "?");
    EXPECT_EQ(subs, 1);
    UChar32 utf32[4];
    const UChar loneLead[] = {0x41, 0xd800};
    status = U_ZERO_ERROR;
    // The lead is the last unit, so there is nothing it could pair with and it counts as an error.
    u_strToUTF32WithSub(utf32, 4, &length, loneLead, 2, 0xfffd, &subs, &status);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(utf32[1], 0xfffd);
    // Three ways for a UTF-32 value to be invalid: a surrogate, a value above 0x10ffff, and a
    // negative one. Each gives one substitution.
    const UChar32 invalid32[] = {0x41, 0xd800, 0x110000, -1};
    status = U_ZERO_ERROR;
    u_strFromUTF32WithSub(units, 4, &length, invalid32, 4, 0x3f, &subs, &status);
    EXPECT_EQ(Units(units, (size_t)length), u"A???");
    EXPECT_EQ(subs, 3);

    uint8_t out[4] = {0, 0, 0, 0};
    // U+10000 needs four bytes and two are left. Without an error flag to set, the function writes
    // an error value that fills the remaining space and returns the index after it.
    EXPECT_EQ(utf8_appendCharSafeBody(out, 0, 2, 0x10000, nullptr), 2);
    EXPECT_EQ(out[0], 0xc2);  // the error value 0x9F fills the two bytes left
    EXPECT_EQ(out[1], 0x9f);
    UBool isError = FALSE;
    out[0] = 0;
    // With an error flag the failure is reported through it, and neither the index nor the buffer
    // changes.
    EXPECT_EQ(utf8_appendCharSafeBody(out, 0, 2, 0x10000, &isError), 0);
    EXPECT_TRUE(isError);
    EXPECT_EQ(out[0], 0);
}

TEST(UtfConversion, RejectsBadArguments) {
    UChar dest[4];
    const char *src = "a";
    struct Case {
        UChar *dest;
        int32_t capacity;
        const char *src;
        int32_t srcLength;
        UChar32 subchar;
    };
    // In order: a null source with a length or with -1, a length below -1, a negative capacity, a
    // null destination with a capacity, and a substitution character that is out of range or a
    // surrogate.
    const Case cases[] = {
        {dest, 4, nullptr, 1, -1},     {dest, 4, nullptr, -1, -1}, {dest, 4, src, -2, -1},
        {dest, -1, src, 1, -1},        {nullptr, 4, src, 1, -1},   {dest, 4, src, 1, 0x110000},
        {dest, 4, src, 1, 0xd800},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(u_strFromUTF8WithSub(c.dest, c.capacity, nullptr, c.src, c.srcLength, c.subchar,
                                       nullptr, &status),
                  nullptr);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << "case " << (&c - cases);
    }
    // A failure from an earlier call must pass through unchanged, so calls can be chained and
    // checked once at the end.
    UErrorCode failed = U_MEMORY_ALLOCATION_ERROR;
    EXPECT_EQ(u_strFromUTF8(dest, 4, nullptr, src, 1, &failed), nullptr);
    EXPECT_EQ(failed, U_MEMORY_ALLOCATION_ERROR);
    EXPECT_EQ(u_strFromUTF8(dest, 4, nullptr, src, 1, nullptr), nullptr);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = -1;
    // A null source is accepted with length 0, just as a null destination is with capacity 0. The
    // null result is no sign of failure here, so the status has to tell the cases apart.
    EXPECT_EQ(u_strFromUTF8(nullptr, 0, &length, nullptr, 0, &status), nullptr);  // empty is fine
    EXPECT_EQ(length, 0);
    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
}

TEST(UtfConversion, LenientDecodingStaysInBounds) {
    UChar dest[8];
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8Lenient(dest, 8, &length, "a\xe1\x80", -1, &status);  // cut by the NUL
    EXPECT_EQ(Units(dest, (size_t)length), u"a\ufffd");
    // Exactly two bytes on the heap and no NUL, so a read of the missing trail bytes would be
    // reported by ASan.
    std::unique_ptr<char[]> cut(new char[2]{'\xf0', '\x90'});
    u_strFromUTF8Lenient(dest, 8, &length, cut.get(), 2, &status);  // cut by the length
    EXPECT_EQ(Units(dest, (size_t)length), u"\ufffd");
    // Strict decoding turns this byte into U+FFFD; the lenient function passes its value through
    // unchanged.
    u_strFromUTF8Lenient(dest, 8, &length, "\x80", 1, &status);  // stray trail as itself
    EXPECT_EQ(Units(dest, (size_t)length), u"\u0080");
}
