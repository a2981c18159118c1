// Arabic shaping options: lam-alef length handling, tashkeel, seen tail,
// yeh-hamza, digits, and argument checks.
#include <gtest/gtest.h>

#include <string>

#include "vok/ushape.h"

namespace {

using U16 = std::u16string;

// Runs u_shapeArabic over small literal strings and compares the result with the exact UTF-16
// units and error code expected. The option tables go through shape(), which supplies a fixed
// buffer and returns text and code together as one value. The argument test makes most of its
// calls directly, because there the pointers, the capacity and the returned length are what is
// tested. Each direct call starts from a freshly cleared error code, so one expectation cannot be
// met by the result of an earlier call.
struct Shaped {
    U16 text;
    UErrorCode errorCode;
};

// A failure gives empty text, with one exception: U_NO_SPACE_AVAILABLE keeps the text, because the
// table also states what is written when a needed space is absent. An overflow of the 64 units
// counts as a failure too, so the returned string is never built from a length beyond the buffer.
// Sources that go through here must therefore stay short.
Shaped shape(const U16 &source, uint32_t options) {
    UChar buffer[64];
    UErrorCode errorCode = U_ZERO_ERROR;
    int32_t length = u_shapeArabic(source.data(), (int32_t)source.size(), buffer, 64, options, &errorCode);
    if (U_FAILURE(errorCode) && errorCode != U_NO_SPACE_AVAILABLE) return {U16(), errorCode};
    return {U16(buffer, length), errorCode};
}

// Letters take their form from their neighbours. Three U+0628 become FE91 FE92 FE90, the initial,
// medial and final forms, and with the visual flag the same forms come out in reverse order.
// Length options decide where a freed unit goes: beh, lam, alef shape to FE91 FEFC, two units from
// three, and LAMALEF_END pads the result back to three with a trailing space.
TEST(UShape, OptionMatrix) {
    const uint32_t SHAPE = U_SHAPE_LETTERS_SHAPE, UNSHAPE = U_SHAPE_LETTERS_UNSHAPE;
    struct Case {
        const char *name;
        // Spaces here are input that the options may consume. With SEEN_TWOCELL_NEAR the two units
        // space, U+0633 become FEB1 200B: the space before the letter is used up and the tail
        // follows the letter, so the length stays two.
        U16 source;
        uint32_t options;
        U16 expected;
        // Two rows expect U_NO_SPACE_AVAILABLE, and both still state a text: the ligature FEFB
        // stays as it was, and the seen becomes FEB1 without a tail.
        UErrorCode errorCode;
    } cases[] = {
        {"beh beh beh", u"\u0628\u0628\u0628", SHAPE, u"\ufe91\ufe92\ufe90", U_ZERO_ERROR},
        {"beh alone", u"\u0628 \u0628", SHAPE, u"\ufe8f \ufe8f", U_ZERO_ERROR},
        {"right-joining alef ends the word", u"\u0628\u0627\u0628", SHAPE, u"\ufe91\ufe8e\ufe8f", U_ZERO_ERROR},
        {"visual order", u"\u0628\u0628\u0628", SHAPE | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR,
         u"\ufe90\ufe92\ufe91", U_ZERO_ERROR},
        {"peh uses the FB50 block", u"\u067e\u067e", SHAPE, u"\ufb58\ufb57", U_ZERO_ERROR},
        /* lam-alef */
        {"lam-alef shrinks", u"\u0644\u0627", SHAPE, u"\ufefb", U_ZERO_ERROR},
        {"lam-alef keeps a space near", u"\u0644\u0627", SHAPE | U_SHAPE_LAMALEF_NEAR, u" \ufefb", U_ZERO_ERROR},
        {"lam-alef space at the end", u"\u0628\u0644\u0627", SHAPE | U_SHAPE_LAMALEF_END, u"\ufe91\ufefc ",
         U_ZERO_ERROR},
        {"lam-alef space at the beginning", u"\u0628\u0644\u0627", SHAPE | U_SHAPE_LAMALEF_BEGIN,
         u" \ufe91\ufefc", U_ZERO_ERROR},
        {"unshape grows", u"\ufefb", UNSHAPE, u"\u0644\u0627", U_ZERO_ERROR},
        {"unshape near takes the space", u" \ufefb", UNSHAPE | U_SHAPE_LAMALEF_NEAR, u"\u0644\u0627", U_ZERO_ERROR},
        {"unshape without a space", u"\ufefb", UNSHAPE | U_SHAPE_LAMALEF_NEAR, u"\ufefb", U_NO_SPACE_AVAILABLE},
        {"unshape at the end", u"\ufefb ", UNSHAPE | U_SHAPE_LAMALEF_END, u"\u0644\u0627", U_ZERO_ERROR},
        {"unshape automatic", u" \ufefb", UNSHAPE | U_SHAPE_LAMALEF_AUTO, u"\u0644\u0627", U_ZERO_ERROR},
        {"unshape peh", u"\ufb56", UNSHAPE, u"\u067e", U_ZERO_ERROR},
        {"unshape final beh", u"\ufe90", UNSHAPE, u"\u0628", U_ZERO_ERROR},
        {"visual: spaces relative to the text's end", u"\u0627\u0644\u0628",
         SHAPE | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR | U_SHAPE_LAMALEF_END | U_SHAPE_SPACES_RELATIVE_TO_TEXT_BEGIN_END,
         u" \ufefc\ufe91", U_ZERO_ERROR},
        {"visual: spaces at the buffer's end", u"\u0627\u0644\u0628",
         SHAPE | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR | U_SHAPE_LAMALEF_END, u"\ufefc\ufe91 ", U_ZERO_ERROR},
        /* tashkeel */
        {"fatha between joined letters is medial", u"\u0628\u064e\u0628", SHAPE, u"\ufe91\ufe77\ufe90",
         U_ZERO_ERROR},
        {"tashkeel isolated", u"\u0628\u064e\u0628", U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED,
         u"\ufe91\ufe76\ufe90", U_ZERO_ERROR},
        {"tashkeel removed", u"\u0628\u064e\u0628", SHAPE | U_SHAPE_TASHKEEL_RESIZE, u"\ufe91\ufe90", U_ZERO_ERROR},
        {"tashkeel to a space at the end", u"\u0628\u064e\u0628", SHAPE | U_SHAPE_TASHKEEL_END,
         u"\ufe91\ufe90 ", U_ZERO_ERROR},
        {"tashkeel to a space at the beginning", u"\u0628\u064e\u0628", SHAPE | U_SHAPE_TASHKEEL_BEGIN,
         u" \ufe91\ufe90", U_ZERO_ERROR},
        {"tashkeel to tatweel", u"\u0628\u064e\u0628", SHAPE | U_SHAPE_TASHKEEL_REPLACE_BY_TATWEEL,
         u"\ufe91\u0640\ufe90", U_ZERO_ERROR},
        {"shadda with kasra aggregates", u"\u0628\u0651\u0650",
         U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED | U_SHAPE_AGGREGATE_TASHKEEL, u"\ufe8f\ufc62", U_ZERO_ERROR},
        /* seen tail and yeh-hamza take the space next to them */
        {"seen tail", u" \u0633", SHAPE | U_SHAPE_SEEN_TWOCELL_NEAR, u"\ufeb1\u200b", U_ZERO_ERROR},
        {"seen tail, new character", u" \u0633", SHAPE | U_SHAPE_SEEN_TWOCELL_NEAR | U_SHAPE_TAIL_NEW_UNICODE,
         u"\ufeb1\ufe73", U_ZERO_ERROR},
        {"seen tail without a space", u"\u0633", SHAPE | U_SHAPE_SEEN_TWOCELL_NEAR, u"\ufeb1", U_NO_SPACE_AVAILABLE},
        {"seen tail unshaped", u"\ufeb1\u200b", UNSHAPE | U_SHAPE_SEEN_TWOCELL_NEAR, u" \u0633", U_ZERO_ERROR},
        {"yeh-hamza", u" \u0626", SHAPE | U_SHAPE_YEHHAMZA_TWOCELL_NEAR, u"\ufeef\ufe80", U_ZERO_ERROR},
        {"yeh-hamza unshaped", u"\ufeef\ufe80", UNSHAPE | U_SHAPE_YEHHAMZA_TWOCELL_NEAR, u" \u0626", U_ZERO_ERROR},
        /* digits */
        {"European to Arabic-Indic", u"123", U_SHAPE_DIGITS_EN2AN, u"\u0661\u0662\u0663", U_ZERO_ERROR},
        {"extended Arabic-Indic", u"09", U_SHAPE_DIGITS_EN2AN | U_SHAPE_DIGIT_TYPE_AN_EXTENDED, u"\u06f0\u06f9",
         U_ZERO_ERROR},
        {"Arabic-Indic to European", u"\u0661\u0669x", U_SHAPE_DIGITS_AN2EN, u"19x", U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        const Shaped result = shape(c.source, c.options);
        // Both checks are non-fatal and carry the row's name, so one run reports every row that
        // differs.
        EXPECT_EQ(result.errorCode, c.errorCode) << c.name;
        EXPECT_EQ(result.text, c.expected) << c.name;
    }
}

// A digit is converted when the last letter before it is Arabic. In the first row 1 has no letter
// before it and keeps its European form under INIT_LR, 2 follows alef and becomes U+0662, and 3
// follows a and stays. INIT_AL changes only the start, so 1 becomes U+0661 as well.
TEST(UShape, DigitsByContext) {
    struct Case {
        U16 source;
        uint32_t options;
        U16 expected;
    } cases[] = {
        {u"1 \u0627 2 a 3", U_SHAPE_DIGITS_ALEN2AN_INIT_LR, u"1 \u0627 \u0662 a 3"},
        {u"1 \u0627 2 a 3", U_SHAPE_DIGITS_ALEN2AN_INIT_AL, u"\u0661 \u0627 \u0662 a 3"},
        /* visual text is read from its end */
        {u"3 a 2 \u0627 1", U_SHAPE_DIGITS_ALEN2AN_INIT_LR | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR,
         u"3 a \u0662 \u0627 1"},
    };
    // Comparing the text is enough here: a failed call makes shape() return an empty string, which
    // matches no expected value.
    for (const Case &c : cases) EXPECT_EQ(shape(c.source, c.options).text, c.expected);
}

TEST(UShape, ArgumentsAndBuffers) {
    // Several of these flags are valid in other company. OptionMatrix uses TASHKEEL_RESIZE with
    // SHAPE, but here it is refused with UNSHAPE; AGGREGATE_TASHKEEL works with TASHKEEL_ISOLATED,
    // but not with plain SHAPE, nor once LAMALEF_NEAR is added.
    const uint32_t invalid[] = {
        U_SHAPE_DIGITS_RESERVED,
        U_SHAPE_DIGIT_TYPE_RESERVED,
        U_SHAPE_LETTERS_UNSHAPE | U_SHAPE_TASHKEEL_RESIZE,
        U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED | U_SHAPE_TASHKEEL_BEGIN,
        U_SHAPE_LETTERS_SHAPE | U_SHAPE_AGGREGATE_TASHKEEL,
        U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED | U_SHAPE_AGGREGATE_TASHKEEL | U_SHAPE_LAMALEF_NEAR,
        U_SHAPE_LETTERS_SHAPE | 0x20000, /* not a tashkeel value */
        U_SHAPE_LETTERS_SHAPE | 0x10001, /* not a length value */
    };
    for (uint32_t options : invalid) EXPECT_EQ(shape(u"\u0628", options).errorCode, U_ILLEGAL_ARGUMENT_ERROR);

    UErrorCode errorCode = U_ZERO_ERROR;
    UChar buffer[8];
    EXPECT_EQ(u_shapeArabic(nullptr, 1, buffer, 8, 0, &errorCode), 0);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    // The code left by the call above is the very one expected next, so without this reset the
    // next check would pass whatever the call did.
    errorCode = U_ZERO_ERROR;
    // A null destination is refused because the capacity is 4. With capacity 0 the same null
    // pointer is the preflighting form used further down.
    u_shapeArabic(u"a", 1, nullptr, 4, 0, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    /* source and destination may not overlap */
    UChar text[4] = {0x0628, 0x0628, 0, 0};
    errorCode = U_ZERO_ERROR;
    // The source covers text[0] and text[1], the destination text[1] to text[3], so a single
    // shared unit is enough for the refusal.
    u_shapeArabic(text, 2, text + 1, 3, U_SHAPE_LETTERS_SHAPE, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    /* preflighting: the computed size, shrunk by the ligature */
    errorCode = U_ZERO_ERROR;
    EXPECT_EQ(u_shapeArabic(u"\u0628\u0644\u0627", 3, nullptr, 0, U_SHAPE_LETTERS_SHAPE, &errorCode), 2);
    EXPECT_EQ(errorCode, U_BUFFER_OVERFLOW_ERROR);
    errorCode = U_ZERO_ERROR;
    // The length -1 makes the call find the terminator itself. Here the result is longer than the
    // source: one ligature unit becomes two letters.
    EXPECT_EQ(u_shapeArabic(u"\ufefb", -1, nullptr, 0, U_SHAPE_LETTERS_UNSHAPE, &errorCode), 2);
    EXPECT_EQ(errorCode, U_BUFFER_OVERFLOW_ERROR);
    errorCode = U_ZERO_ERROR;
    // Empty input needs no units, so the result is 0 with no error, not even an overflow.
    EXPECT_EQ(u_shapeArabic(u"", 0, buffer, 8, U_SHAPE_LETTERS_SHAPE, &errorCode), 0);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);

    /* Preflighting gives the length that filling gives, also where the
       size estimate is off: a presentation-form tashkeel the settings keep,
       tashkeel marks that resizing removes. */
    const struct {
        U16 source;
        uint32_t options;
        // The length is in UTF-16 units and must hold for both calls below. In the third row two
        // marks between two letters are removed, so four units become two; in the second row the
        // mark U+FE7F is kept, so the length stays three.
        int32_t length;
    } sized[] = {
        {u"\u0628\ufe7f\u0628", U_SHAPE_LETTERS_SHAPE, 3},
        {u"\u0628\ufe7f\u0628", U_SHAPE_LETTERS_SHAPE | U_SHAPE_TASHKEEL_BEGIN, 3},
        {u"\u0628\u064e\u0651\u0628", U_SHAPE_LETTERS_SHAPE | U_SHAPE_TASHKEEL_RESIZE, 2},
        {u"\u0628\u0644\u0627", U_SHAPE_LETTERS_SHAPE, 2},
    };
    for (const auto &c : sized) {
        errorCode = U_ZERO_ERROR;
        const int32_t needed = u_shapeArabic(c.source.data(), (int32_t)c.source.size(), nullptr, 0, c.options,
                                             &errorCode);
        EXPECT_EQ(errorCode, U_BUFFER_OVERFLOW_ERROR);
        EXPECT_EQ(needed, c.length);
        errorCode = U_ZERO_ERROR;
        // The capacity is exactly the preflighted length, which leaves no room for a terminator.
        // That is why success shows as U_STRING_NOT_TERMINATED_WARNING and not as U_ZERO_ERROR.
        EXPECT_EQ(u_shapeArabic(c.source.data(), (int32_t)c.source.size(), buffer, needed, c.options, &errorCode),
                  c.length);
        EXPECT_EQ(errorCode, U_STRING_NOT_TERMINATED_WARNING);
    }

    /* a long text goes through the heap buffer the same way */
    U16 longText;
    // Each round adds three units, 1200 in all, and each group of lam, alef, space shapes to two,
    // which gives the 800 expected below.
    for (int i = 0; i < 400; ++i) longText += u"\u0644\u0627 ";
    std::u16string out(1200, u'\0');
    errorCode = U_ZERO_ERROR;
    int32_t length = u_shapeArabic(longText.data(), (int32_t)longText.size(), out.data(), 1200,
                                   U_SHAPE_LETTERS_SHAPE, &errorCode);
    // This one is fatal, since the length and the contents of out mean nothing after a failure.
    // U_SUCCESS also accepts warnings.
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(length, 800);
    EXPECT_EQ(out.substr(0, 4), U16(u"\ufefb \ufefb "));
}

}  // namespace
