// SCSU and BOCU-1: decoding by the published definitions, the encoders'
// choices, round trips in every way of cutting the input, BOCU-1's binary
// order, errors, and SCSU's state across clones.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "conversion_test_util.h"
#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/utypes.h"

using namespace convtest;

namespace {

// Gives two digits and a space for each byte, so "\xd6" becomes "D6 ". The last space stays in the
// result, which is why the expected event strings in ErrorCase end in one. The loop variable is
// unsigned char because a signed char of 0xD6 would be widened to a negative int and print as
// FFFFFFD6, cut off by the 4-byte buffer.
std::string hex(const std::string &s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        snprintf(buf, sizeof(buf), "%02X ", c);
        out += buf;
    }
    return out;
}

// A failed open is recorded with EXPECT, which does not stop the calling test. The caller owns the
// converter and closes it.
UConverter *openOrFail(const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
    return cnv;
}

// Opens a new converter for each call, so no window, mode or previous code point carries over from
// earlier text. The BOCU-1 order test depends on this, since byte strings compare like their texts
// only when they start from the same state.
std::string encodeWhole(const char *name, const std::u16string &text) {
    UConverter *cnv = openOrFail(name);
    FromUOutput out = fromUnicode(cnv, text, Split::kWhole);
    EXPECT_EQ(U_ZERO_ERROR, out.status) << name;
    ucnv_close(cnv);
    return out.text;
}

// Text from many scripts, with runs long enough to make the encoders switch
// windows and modes.
std::u16string randomScriptText(std::mt19937 &random, size_t runs) {
    // Inclusive first and last code points. No block touches U+D800..U+DFFF, so the generated text
    // has no lone surrogates and has to encode without errors.
    const UChar32 blocks[][2] = {
        {0x20, 0x7e},      {0xa0, 0xff},       {0x100, 0x17f},     {0x370, 0x3ff},
        {0x400, 0x4ff},    {0x5d0, 0x5ea},     {0x900, 0x97f},     {0x3041, 0x3096},
        {0x30a1, 0x30fa},  {0x4e00, 0x9fa5},   {0xac00, 0xd7a3},   {0xe000, 0xe0ff},
        {0xfe70, 0xfefe},  {0xfff0, 0xfffd},   {0x10300, 0x1031e}, {0x1d400, 0x1d4ff},
        {0x20000, 0x2a6d6}, {0xf0000, 0xf00ff}, {0, 0x1f},          {0x80, 0x9f}};
    std::vector<UChar32> cps;
    for (size_t r = 0; r < runs; ++r) {
        const UChar32 *b = blocks[random() % (sizeof(blocks) / sizeof(blocks[0]))];
        size_t n = 1 + random() % 12;
        for (size_t i = 0; i < n; ++i) {
            // The + 1 makes the last code point of a block reachable: {0x20, 0x7e} gives 95
            // values, so the remainder is 0..94 and the result 0x20..0x7e.
            cps.push_back(b[0] + (UChar32)(random() % (uint32_t)(b[1] - b[0] + 1)));
        }
    }
    return fromCodePoints(cps);
}

// ---------------------------------------------------------------------------
// SCSU.

struct DecodeCase {
    // Printed when the case fails; it takes no part in the decoding.
    const char *what;
    std::string bytes;
    std::u16string text;
};

TEST(SCSU, DecodesByTheDefinition) {
    // Window arithmetic behind the expected texts: a byte from 0x80 up adds its distance from 0x80
    // to the window start. In the Russian case 0x12 selects the window at U+0400, so 0x9C gives
    // 0x400 + 0x1C = U+041C. A small definition code is multiplied by 0x80 (0x0A gives U+0500),
    // while 0x68 gives 0x68 * 0x80 + 0xAC00 = U+E000. For SDX, 0x2002 splits into window 1 (top
    // three bits) and offset 2, hence 0x10000 + 2 * 0x80 = U+10100.
    const DecodeCase cases[] = {
        // The examples of UTS #6.
        {"German", bytes({0xd6, 0x6c, 0x20, 0x66, 0x6c, 0x69, 0x65, 0xdf, 0x74}),
         u"\u00d6l flie\u00dft"},
        {"Russian", bytes({0x12, 0x9c, 0xbe, 0xc1, 0xba, 0xb2, 0xb0}),
         u"\u041c\u043e\u0441\u043a\u0432\u0430"},
        // Each command.
        {"SQ1 quotes the static window", bytes({0x02, 0x41, 0x41}), u"\u00c1A"},
        {"SQ3 quotes dynamic window 3", bytes({0x04, 0x81, 0x81}), u"\u0601\u0081"},
        {"SQ0 quotes a control", bytes({0x01, 0x01}), u"\u0001"},
        {"SC5 selects Hiragana", bytes({0x15, 0x82, 0x20}), u"\u3042 "},
        {"SD1 defines with a small code", bytes({0x19, 0x0a, 0x85}), u"\u0505"},
        {"SD0 defines with a Hangul-range code", bytes({0x18, 0x68, 0x80}), u"\ue000"},
        {"SD2 defines a fixed window", bytes({0x1a, 0xf9, 0x81}), u"\u00c1"},
        {"SDX defines a supplementary window", bytes({0x0b, 0x20, 0x02, 0x85, 0x86}),
         u"\U00010105\U00010106"},
        {"SQU quotes a unit", bytes({0x0e, 0xfe, 0xff}), u"\ufeff"},
        {"SCU, units, UC1", bytes({0x0f, 0x4e, 0x00, 0x4e, 0x8c, 0xe1, 0x80}),
         u"\u4e00\u4e8c\u00c0"},
        {"UQU quotes a tag-like unit", bytes({0x0f, 0xf0, 0xe0, 0x00, 0x00, 0x41}),
         u"\ue000A"},
        {"UD3 defines and switches", bytes({0x0f, 0xeb, 0x08, 0x81, 0x41}), u"\u0401A"},
        {"UDX defines and switches", bytes({0x0f, 0xf1, 0x00, 0x01, 0x80}), u"\U00010080"},
        {"supplementary units in Unicode mode", bytes({0x0f, 0xd8, 0x3d, 0xde, 0x00}),
         u"\U0001F600"},
    };
    for (const DecodeCase &c : cases) {
        ToUOutput out = expectToUnicodeStable("SCSU", c.bytes);
        EXPECT_EQ(U_ZERO_ERROR, out.status) << c.what;
        EXPECT_TRUE(out.text == c.text) << c.what;
    }
    // Offsets are those of the commands that produced the units.
    ToUOutput out = expectToUnicodeStable("SCSU", bytes({0x41, 0x0b, 0x20, 0x02, 0x85, 0x02, 0x41}));
    // The definition in bytes 1 to 3 produces no unit and so has no offset. Byte 4 becomes
    // U+10105, a surrogate pair whose two units both carry offset 4, and the quote 02 41 counts
    // from its command byte at 5. The extra parentheses keep the commas of the list from splitting
    // the macro arguments.
    EXPECT_EQ((std::vector<int32_t>{0, 4, 4, 5}), out.offsets);
}

// Records each error and skips the offending input.
void U_CALLCONV recordToU(const void *context, UConverterToUArgs *, const char *codeUnits,
                          int32_t length, UConverterReason reason, UErrorCode *err) {
    // Reasons after UCNV_REASON_IRREGULAR are notices such as reset and close, not input errors.
    // Recording them would add events that the expected lists do not have.
    if (reason > UCNV_REASON_IRREGULAR) {
        return;
    }
    // The context is the vector passed to ucnv_setToUCallBack, which arrives as a const pointer
    // and has to be cast back before it can be appended to.
    auto *events = (std::vector<std::string> *)const_cast<void *>(context);
    // The error name must be read before the error is cleared below. An entry looks like
    // "U_ILLEGAL_CHAR_FOUND 18 00 ", with the offending bytes as hex() prints them.
    events->push_back(std::string(u_errorName(*err)) + " " + hex(std::string(codeUnits, (size_t)length)));
    *err = U_ZERO_ERROR;
}

// Here text is what remains after the reported bytes are skipped, and events lists the callback's
// records in input order. Both have to match, so a case also shows that decoding resumes at the
// right byte.
struct ErrorCase {
    const char *name;
    std::string bytes;
    std::u16string text;
    std::vector<std::string> events;
};

TEST(SCSUAndBOCU1, IllFormedBytesReachTheCallback) {
    // The bytes after an error show where decoding resumes and in which mode. After F2 in Unicode
    // mode, 00 41 is still read as one unit and gives "A", while after 0C in single-byte mode 42
    // is read alone and gives "B". The truncated cases end inside a command, so their error can
    // only be reported once the input is known to be finished.
    const ErrorCase cases[] = {
        {"SCSU", bytes({0x18, 0x00, 0x41}), u"A", {"U_ILLEGAL_CHAR_FOUND 18 00 "}},
        {"SCSU", bytes({0x19, 0xa8, 0x41}), u"A", {"U_ILLEGAL_CHAR_FOUND 19 A8 "}},
        {"SCSU", bytes({0x41, 0x0c, 0x42}), u"AB", {"U_ILLEGAL_CHAR_FOUND 0C "}},
        {"SCSU", bytes({0x0f, 0xf2, 0x00, 0x41}), u"A", {"U_ILLEGAL_CHAR_FOUND F2 "}},
        {"SCSU", bytes({0x41, 0x0e, 0x00}), u"A", {"U_TRUNCATED_CHAR_FOUND 0E 00 "}},
        {"SCSU", bytes({0x0b, 0x20}), u"", {"U_TRUNCATED_CHAR_FOUND 0B 20 "}},
        // A lead byte followed by a byte that is no trail: the lead is
        // reported and the byte decoded on its own.
        {"BOCU-1", bytes({0xd0, 0x07}), u"\u0007", {"U_ILLEGAL_CHAR_FOUND D0 "}},
        {"BOCU-1", bytes({0xfe, 0x21, 0x20}), u" ", {"U_ILLEGAL_CHAR_FOUND FE 21 "}},
        // Beyond U+10FFFF.
        {"BOCU-1", bytes({0xfe, 0xff, 0xff, 0xff, 0x20}), u" ",
         {"U_ILLEGAL_CHAR_FOUND FE FF FF FF "}},
        {"BOCU-1", bytes({0x21, 0x21, 0x21, 0x21}), u"", {"U_ILLEGAL_CHAR_FOUND 21 21 21 21 "}},
        {"BOCU-1", bytes({0xb1, 0xd0}), u"a", {"U_TRUNCATED_CHAR_FOUND D0 "}},
    };
    for (const ErrorCase &c : cases) {
        // The same events are expected for each way of cutting the input: a sequence begun in one
        // call and completed in the next must be reported with all its bytes, not just those of
        // the last call.
        for (Split split : {Split::kWhole, Split::kRandomInput, Split::kSingleUnit}) {
            // Declared before the converter is opened and new for each split. The converter holds
            // its address as callback context until it is closed, so the vector has to outlive it.
            std::vector<std::string> events;
            UConverter *cnv = openOrFail(c.name);
            UErrorCode status = U_ZERO_ERROR;
            ucnv_setToUCallBack(cnv, recordToU, &events, nullptr, nullptr, &status);
            ToUOutput out = toUnicode(cnv, c.bytes, split);
            ucnv_close(cnv);
            EXPECT_TRUE(out.text == c.text) << c.name << " " << hex(c.bytes) << splitName(split);
            EXPECT_EQ(c.events, events) << c.name << " " << hex(c.bytes) << splitName(split);
        }
    }
    // Lone surrogates do not encode.
    for (const char *name : {"SCSU", "BOCU-1"}) {
        // The first text has a trail surrogate with no lead, the second a lead followed by a
        // letter. The second literal is written in two pieces because a hex escape takes as many
        // digits as follow, and "\xd800a" would be read as a single number.
        for (const std::u16string &text : {std::u16string(u"a\xdc00"), std::u16string(u"\xd800" u"a")}) {
            UConverter *cnv = openOrFail(name);
            UErrorCode status = U_ZERO_ERROR;
            // With the stop callback the error stays in the status. A substituting callback would
            // clear it and the check for U_ILLEGAL_CHAR_FOUND could not succeed.
            ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                  &status);
            FromUOutput out = fromUnicode(cnv, text, Split::kWhole);
            EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, out.status) << name;
            ucnv_close(cnv);
        }
    }
}

TEST(SCSU, SubstitutionDecodesInEitherMode) {
    // The substitution bytes are single-byte-mode bytes; written while the
    // encoder is in Unicode mode (after CJK text) they must not be read as
    // UTF-16 units.
    struct Case {
        const char16_t *text;
        const char *substChars;  // null: the charset's own (U+FFFD)
        const char16_t *decoded;
    };
    // The lone surrogate stands after CJK text, between ASCII letters, and twice in a row, so a
    // substitution is written from both modes and also directly after another one. The text behind
    // it must decode too, which shows that encoder and decoder still agree on the mode.
    const Case cases[] = {
        {u"\u4e00\u4e8c\u4e09\u56db\xdc00\u4e94\u516d", nullptr,
         u"\u4e00\u4e8c\u4e09\u56db\ufffd\u4e94\u516d"},
        {u"abc\xdc00" u"def", nullptr, u"abc\ufffd" u"def"},
        {u"\u4e00\u4e8c\u4e09\xdc00\u4e94", "?", u"\u4e00\u4e8c\u4e09?\u4e94"},
        {u"\u4e00\u4e8c\xdc00\xdc00x\u4e09", nullptr, u"\u4e00\u4e8c\ufffd\ufffdx\u4e09"},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = openOrFail("SCSU");
        if (c.substChars != nullptr) {
            // The length leaves out the terminating NUL, which would otherwise become part of the
            // substitution bytes.
            ucnv_setSubstChars(cnv, c.substChars, (int8_t)strlen(c.substChars), &status);
        }
        std::u16string text(c.text);
        char bytes[64];
        int32_t length = ucnv_fromUChars(cnv, bytes, (int32_t)sizeof(bytes), (const UChar *)text.data(),
                                         (int32_t)text.size(), &status);
        UChar decoded[64];
        int32_t decodedLength = ucnv_toUChars(cnv, decoded, 64, bytes, length, &status);
        ucnv_close(cnv);
        // One status runs through all the calls, and a failure in any of them stays in it until
        // here. The converter is closed first because ASSERT leaves the test at once.
        ASSERT_EQ(U_ZERO_ERROR, status);
        EXPECT_TRUE(std::u16string((const char16_t *)decoded, (size_t)decodedLength) == c.decoded)
            << hex(std::string(bytes, (size_t)length));
    }
}

TEST(SCSU, EncoderChoices) {
    // Sample arithmetic for the expected bytes: Greek 1F FB defines window 7 at U+0370, so U+03B1
    // becomes 0x80 + 0x41 = 0xC1. For U+10400 the argument E008 means window 7 and offset 8, and
    // 0x10000 + 8 * 0x80 = 0x10400, so the letter itself is 0x80. The expectations fix one of
    // several valid encodings, and a changed encoder heuristic fails here even if its output still
    // decodes correctly.
    const struct {
        const char *what;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {"ASCII is unchanged", u"Hello, world!\r\n", "Hello, world!\r\n"},
        {"Latin-1 in the initial window 0", u"\u00e9t\u00e9 \u0080\u00ff",
         bytes({0xe9, 0x74, 0xe9, 0x20, 0x80, 0xff})},
        {"a control is quoted", u"a\u0001", bytes({0x61, 0x01, 0x01})},
        {"a CJK run switches to Unicode mode", u"\u4e00\u4e01\u4e02\u4e03",
         bytes({0x0f, 0x4e, 0x00, 0x4e, 0x01, 0x4e, 0x02, 0x4e, 0x03})},
        {"Russian selects window 2", u"\u041c\u043e\u0441\u043a\u0432\u0430",
         bytes({0x12, 0x9c, 0xbe, 0xc1, 0xba, 0xb2, 0xb0})},
        {"a Cyrillic letter before direct text selects its window", u"a\u0416b",
         bytes({0x61, 0x12, 0x96, 0x62})},
        {"a Cyrillic letter among Latin-1 is quoted", u"a\u0416\u00e9",
         bytes({0x61, 0x03, 0x96, 0xe9})},
        {"Greek defines the least recently used window 7", u"\u03b1\u03b2",
         bytes({0x1f, 0xfb, 0xc1, 0xc2})},
        {"a byte order mark is quoted", u"\ufeff", bytes({0x0e, 0xfe, 0xff})},
        {"a supplementary character gets a window", u"\U00010400\U00010401",
         bytes({0x0b, 0xe0, 0x08, 0x80, 0x81})},
    };
    for (const auto &c : cases) {
        // Both sides go through hex() so that a failure prints readable bytes instead of control
        // characters.
        EXPECT_EQ(hex(c.bytes), hex(encodeWhole("SCSU", c.text))) << c.what;
    }
}

TEST(SCSU, RoundTripsInEveryWayOfCutting) {
    // A fixed seed makes every run use the same texts, so the text number in a failure message
    // identifies the case. Adding or removing a call to random() changes all the texts after it.
    std::mt19937 random(6);
    for (const char *name : {"SCSU", "SCSU,locale=ja"}) {
        for (int i = 0; i < 60; ++i) {
            std::u16string text = randomScriptText(random, 1 + random() % 20);
            // The encoder looks one character ahead within a call, so cutting
            // the input may change its choices but never the text.
            for (Split split : {Split::kWhole, Split::kRandom, Split::kRandomInput,
                                Split::kSingleUnit}) {
                UConverter *cnv = openOrFail(name);
                // The seed i varies the random cuts from text to text while keeping them
                // repeatable.
                FromUOutput encoded = fromUnicode(cnv, text, split, (uint32_t)i);
                ucnv_close(cnv);
                EXPECT_EQ(U_ZERO_ERROR, encoded.status) << name;
                ToUOutput decoded = expectToUnicodeStable(name, encoded.text);
                EXPECT_TRUE(decoded.text == text) << name << " " << splitName(split) << " text "
                                                  << i << ": " << hex(encoded.text);
            }
            // Cutting only the target changes nothing.
            UConverter *whole = openOrFail(name);
            // Needs a converter of its own: it keeps its encoder state across the many short calls
            // below, while the other one encodes the text in a single call.
            UConverter *cut = openOrFail(name);
            FromUOutput a = fromUnicode(whole, text, Split::kWhole);
            std::string b;
            const UChar *s = text.data();
            UErrorCode status = U_ZERO_ERROR;
            do {
                // The target limit is 1 to 3 bytes past the start, so commands and their arguments
                // are often separated by a full buffer.
                char buf[3];
                char *t = buf;
                status = U_ZERO_ERROR;
                // The source limit is the whole text and flush is TRUE in each round, so the
                // encoder can look ahead just as in the uncut call. The source pointer keeps its
                // place between rounds. The status is reset before the call because a converter
                // call returns at once when it is handed a failure, here the overflow of the
                // previous round.
                ucnv_fromUnicode(cut, &t, buf + 1 + random() % 3, &s, text.data() + text.size(),
                                 nullptr, TRUE, &status);
                b.append(buf, (size_t)(t - buf));
            } while (status == U_BUFFER_OVERFLOW_ERROR);
            EXPECT_EQ(U_ZERO_ERROR, status);
            EXPECT_EQ(hex(a.text), hex(b)) << name << " text " << i;
            ucnv_close(whole);
            ucnv_close(cut);
        }
    }
}

TEST(SCSU, LocaleAndClone) {
    UConverter *cnv = openOrFail("SCSU,locale=ja_JP");
    UErrorCode status = U_ZERO_ERROR;
    // Only the language part of the locale is kept in the name: ja_JP comes back as ja.
    EXPECT_STREQ("SCSU,locale=ja", ucnv_getName(cnv, &status));
    UConverter *plain = openOrFail("SCSU");
    EXPECT_STREQ("SCSU", ucnv_getName(plain, &status));
    ucnv_close(plain);

    // A clone continues from the state the original reached, independently.
    const std::u16string head = u"\u0416\u0417\U00010400\u3042";
    // The tail reuses the head's ranges in the same order: U+0418 goes with U+0416, U+10401 with
    // U+10400 and U+3043 with U+3042. A converter that remembers the head therefore has its
    // windows ready.
    const std::u16string tail = u"\u0418\U00010401\u3043";
    // The head without flush, so that its windows stay defined.
    char headBytes[64];
    char *t = headBytes;
    const UChar *s = head.data();
    ucnv_fromUnicode(cnv, &t, headBytes + sizeof(headBytes), &s, s + head.size(), nullptr, FALSE,
                     &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // 0x0B is the command that defines a supplementary window. Finding it in the head makes its
    // absence from the tail meaningful; without it, the later check would prove nothing about
    // saved state.
    EXPECT_NE(std::string::npos, std::string(headBytes, (size_t)(t - headBytes)).find('\x0b'));
    char buffer[U_CNV_SAFECLONE_BUFFERSIZE];
    int32_t size = (int32_t)sizeof(buffer);
    UConverter *clone = ucnv_safeClone(cnv, buffer, &size, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // A size of 0 would only ask for the size needed. With a nonzero size and no buffer the clone
    // is allocated on the heap, which sets a warning, so the status is reset afterwards.
    int32_t heapSize = 1;
    UConverter *heapClone = ucnv_safeClone(cnv, nullptr, &heapSize, &status);
    status = U_ZERO_ERROR;
    // The three converters run one after the other. If a clone shared state with the original, it
    // would start from where this call left off instead of from the end of the head.
    FromUOutput a = fromUnicode(cnv, tail, Split::kWhole);
    FromUOutput b = fromUnicode(clone, tail, Split::kWhole);
    FromUOutput c = fromUnicode(heapClone, tail, Split::kWhole);
    EXPECT_EQ(hex(a.text), hex(b.text));
    EXPECT_EQ(hex(a.text), hex(c.text));
    // The continuation uses windows defined by the head: no definitions.
    EXPECT_EQ(std::string::npos, a.text.find('\x0b'));
    ucnv_close(clone);
    ucnv_close(heapClone);
    ucnv_close(cnv);
}

// ---------------------------------------------------------------------------
// BOCU-1.

TEST(BOCU1, EncodesDifferences) {
    // A one-byte code is 0x90 plus the difference from the previous value, which starts at 0x40:
    // "a" is 0x61 - 0x40 = 0x21, giving 0xB1. After U+0416 that value is 0x440, the middle of its
    // 128-block, so U+0417 is -0x29 and gives 0x67. Within U+4E00..U+9FA5 it is 0x7711, so U+4E01
    // is -10512 and fits in two bytes, 25 02.
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"abc", bytes({0xb1, 0xb2, 0xb3})},
        // A space keeps the previous code point; other controls reset it.
        {u"\u0416 \u0417\n\u0418", bytes({0xd3, 0xca, 0x20, 0x67, 0x0a, 0xd3, 0xcc})},
        // 0x4E00 - 0x40 = 19904 needs three bytes.
        {u"\u4e00", bytes({0xfb, 0x33, 0xaa})},
        {u"\u4e00\u4e01", bytes({0xfb, 0x33, 0xaa, 0x25, 0x02})},
        {u"\U0010FFFF", bytes({0xfe, 0x19, 0xb4, 0x54})},
    };
    for (const auto &c : cases) {
        FromUOutput out = expectFromUnicodeStable("BOCU-1", c.text);
        EXPECT_EQ(hex(c.bytes), hex(out.text));
        ToUOutput back = expectToUnicodeStable("BOCU-1", c.bytes);
        EXPECT_TRUE(back.text == c.text) << hex(c.bytes);
    }
    // The reset byte returns to the initial state without output.
    ToUOutput reset = expectToUnicodeStable("BOCU-1", bytes({0xd3, 0xca, 0xff, 0xb1}));
    // Without the reset the previous value would still be 0x440, and B1 would decode to 0x440 +
    // 0x21 = U+0461 instead of "a".
    EXPECT_TRUE(reset.text == u"\u0416a");
}

// The order test needs code point order, which UTF-16 units do not give: U+10000 starts with
// 0xD800 and would sort before U+E000.
std::u32string toCodePoints(const std::u16string &s) {
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < s.size()) {
            // Assumes that a trail surrogate follows the lead and steps over it. D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xd800) << 10) + (s[++i] - 0xdc00);
        }
        out.push_back(c);
    }
    return out;
}

TEST(BOCU1, RoundTripsAndKeepsBinaryOrder) {
    std::mt19937 random(28);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 60; ++i) {
        std::u16string text = i % 2 == 0 ? randomScriptText(random, 1 + random() % 10)
                                         : fromCodePoints(randomCodePoints(random, random() % 30,
                                                                           0x10ffff));
        FromUOutput encoded = expectFromUnicodeStable("BOCU-1", text);
        ToUOutput decoded = expectToUnicodeStable("BOCU-1", encoded.text);
        EXPECT_TRUE(decoded.text == text) << hex(encoded.text);
        texts.push_back(text);
    }
    // Texts that share prefixes of different lengths test order at every position.
    for (int i = 0; i < 40; ++i) {
        std::u16string base = texts[random() % texts.size()];
        // Keeps a prefix of 0 to size() units, so the new text shares anything from nothing to the
        // complete base.
        base.resize(random() % (base.size() + 1));
        // The cut may fall inside a surrogate pair. The lead left at the end is dropped, since a
        // lone surrogate does not encode and encodeWhole would report an error.
        if (!base.empty() && base.back() >= 0xd800 && base.back() <= 0xdbff) {
            base.pop_back();
        }
        texts.push_back(base + fromCodePoints(randomCodePoints(random, 1 + random() % 4, 0x10ffff)));
    }
    std::vector<std::pair<std::u32string, std::string>> pairs;
    for (const std::u16string &t : texts) {
        pairs.push_back({toCodePoints(t), encodeWhole("BOCU-1", t)});
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        for (size_t j = 0; j < pairs.size(); ++j) {
            // Gives -1, 0 or 1: the inner comparison is a bool that becomes 0 for equal texts and
            // 1 when the first is greater. Equal texts must therefore have equal bytes.
            int byCodePoint = pairs[i].first < pairs[j].first ? -1 : pairs[j].first < pairs[i].first;
            const std::string &a = pairs[i].second, &b = pairs[j].second;
            int byBytes = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                       [](char x, char y) {
                                                           // Where char is signed, 0xD3 would compare below
                                                           // 0x20 and reverse the order, so the bytes are
                                                           // compared as unsigned.
                                                           return (uint8_t)x < (uint8_t)y;
                                                       })
                              ? -1
                              : (a == b ? 0 : 1);
            EXPECT_EQ(byCodePoint, byBytes) << i << " " << j;
        }
    }
}

// Both charsets read one code point at a time through the general loop, and
// convert every code point.
TEST(SCSUAndBOCU1, GetNextUCharAndUnicodeSet) {
    const std::u16string text = u"a\u0416\U0001F600\u4e00 \u00e9";
    const std::vector<UChar32> expected = {'a', 0x416, 0x1f600, 0x4e00, ' ', 0xe9};
    for (const char *name : {"SCSU", "BOCU-1"}) {
        std::string bytes = encodeWhole(name, text);
        UConverter *cnv = openOrFail(name);
        const char *s = bytes.data(), *limit = s + bytes.size();
        for (UChar32 c : expected) {
            UErrorCode status = U_ZERO_ERROR;
            // The converter and the source pointer both carry on from call to call. They have to
            // stay together, because the meaning of the next bytes depends on the window or
            // previous code point left by the ones before.
            EXPECT_EQ(c, ucnv_getNextUChar(cnv, &s, limit, &status)) << name;
            EXPECT_EQ(U_ZERO_ERROR, status) << name;
        }
        UErrorCode status = U_ZERO_ERROR;
        // At the end of the input the error code tells that nothing was read; the returned 0xFFFF
        // alone could be mistaken for a code point.
        EXPECT_EQ(0xffff, ucnv_getNextUChar(cnv, &s, limit, &status));
        EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status) << name;
        USet *set = uset_openEmpty();
        status = U_ZERO_ERROR;
        ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
        // 0x110000 is the number of code points from 0 to 0x10FFFF. It counts the surrogates as
        // well, although a lone surrogate does not encode.
        EXPECT_EQ(0x110000, uset_size(set)) << name;
        uset_close(set);
        ucnv_close(cnv);
    }
}

}  // namespace
