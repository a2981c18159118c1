// General character properties from the compiled-in main trie and
// properties vectors (uchar_props_data.h): general category, numeric
// values, the classification predicates, age, block and script.
#include "vok/uchar.h"

#include "foundation/cenum.h"
#include "properties/uprops.h"
#include "tries/utrie2.h"

namespace {

#include "properties/uchar_props_data.h"

constexpr uint32_t kCategoryMask = 0x1f;
// The main trie word has 16 bits: the category sits in bits 4..0 and the numeric field in bits
// 15..6, so the field runs from 0 to 0x3ff. Bit 5 belongs to neither.
constexpr int kNumericShift = 6;

// Ranges of the numeric type and value field (ntv).
enum {
    // Each constant is the first field value of its range, and the range ends just below the next
    // constant. u_getNumericValue tests them in ascending order and depends on that.
    NTV_NONE = 0,
    NTV_DECIMAL_START = 1,
    NTV_DIGIT_START = 11,
    NTV_NUMERIC_START = 21,
    NTV_FRACTION_START = 0xb0,
    NTV_LARGE_START = 0x1e0,
    NTV_RESERVED_START = 0x300
};

inline uint32_t mainProps(UChar32 c) { return UTRIE2_GET16(&propsTrie, c); }

// Turns the category number into a single set bit, so a predicate can test several categories with
// one AND. Category 9 becomes 0x200, for example.
uint32_t categoryMask(UChar32 c) { return U_MASK(mainProps(c) & kCategoryMask); }

int32_t numericField(UChar32 c) { return int32_t(mainProps(c) >> kNumericShift); }

// Covers the fullwidth forms U+FF21..U+FF26 and U+FF41..U+FF46 as well as A-F and a-f. Digits are
// left to the caller.
UBool isAsciiHexLetter(UChar32 c) {
    return (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66) || (c >= 0xff21 && c <= 0xff26) ||
           (c >= 0xff41 && c <= 0xff46);
}

// The trie enumeration hands its callbacks one context pointer, so the caller's function and the
// caller's own context travel together in this struct.
struct EnumTypeContext {
    UCharEnumTypeRange *enumRange;
    const void *context;
};

uint32_t U_CALLCONV categoryOfValue(const void *, uint32_t value) { return value & kCategoryMask; }

// Passes a trie range to the caller's callback with an exclusive limit.
UBool U_CALLCONV enumTypeRange(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    // The trie reports an inclusive end, hence the + 1: a last range ending at 0x10ffff is passed
    // on with limit 0x110000. The callback's result goes back to the enumeration, so the caller
    // can stop it early.
    const EnumTypeContext *ctx = static_cast<const EnumTypeContext *>(context);
    return ctx->enumRange(ctx->context, start, end + 1, UCharCategory(value));
}

// The script list and Script value of a code point with script extensions;
// selector 0 (no extensions) returns null.
const uint16_t *scriptExtensionList(uint32_t x, int32_t &script) {
    // The bits above UPROPS_SCRIPT_MASK select the case, and the low bits are either a script code
    // or an index into scriptExtensions. Callers must mask x with UPROPS_SCRIPT_X_MASK first, or
    // unrelated column 0 bits would upset the selection.
    switch (x & ~uint32_t(UPROPS_SCRIPT_MASK)) {
    case UPROPS_SCRIPT_X_WITH_COMMON:
        script = USCRIPT_COMMON;
        return scriptExtensions + (x & UPROPS_SCRIPT_MASK);
    case UPROPS_SCRIPT_X_WITH_INHERITED:
        script = USCRIPT_INHERITED;
        return scriptExtensions + (x & UPROPS_SCRIPT_MASK);
    case UPROPS_SCRIPT_X_WITH_OTHER: {
        // Here the index leads to a pair: the Script value, then the offset of the list from the
        // start of scriptExtensions. With low bits 7, the script is scriptExtensions[7] and the
        // list starts at scriptExtensions[scriptExtensions[8]].
        const uint16_t *pair = scriptExtensions + (x & UPROPS_SCRIPT_MASK);
        script = pair[0];
        return scriptExtensions + pair[1];
    }
    default:
        script = int32_t(x);
        return nullptr;
    }
}

}  // namespace

// Column -1 selects the main trie word, and other columns outside the vectors yield 0, which reads
// as no property set.
U_CAPI uint32_t U_EXPORT2 u_getUnicodeProperties(UChar32 c, int32_t column) {
    if (column == -1) return mainProps(c);
    if (column < 0 || column >= propsVectorsColumns) return 0;
    // The trie value is already the offset of the row's first word, not a row number, so the
    // column is simply added: offset 12 and column 1 read propsVectors[13].
    uint16_t row = UTRIE2_GET16(&propsVectorsTrie, c);
    return propsVectors[row + column];
}

namespace {

UBool U_CALLCONV addRangeStart(const void *context, UChar32 start, UChar32, uint32_t) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
    // TRUE keeps the enumeration going to the next range.
    return TRUE;
}

}  // namespace

U_CAPI void U_EXPORT2 uchar_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) return;
    // Without a value filter, ranges split wherever the whole trie word changes, so differences in
    // numeric value produce starts as well as differences in category.
    utrie2_enum(&propsTrie, nullptr, addRangeStart, sa);
    // Range starts of the predicates that test code points in code
    // (u_isspace, u_isxdigit, u_isIDIgnorable, u_isWhitespace, ...).
    static const UChar32 kCodedStarts[] = {
        0x0009, 0x000A, 0x000E, 0x001C, 0x0020, 0x0085, 0x0086, 0x007F, 0x200A, 0x2010,
        0x206A, 0x2070, 0xFEFF, 0xFF00, 0x00A0, 0x00A1, 0x2007, 0x2008, 0x202F, 0x2030,
        0x0061, 0x007B, 0x0041, 0x005B, 0xFF41, 0xFF5B, 0xFF21, 0xFF3B, 0x0067, 0x0047,
        0xFF47, 0xFF27, 0x2060, 0xFFF0, 0xFFFC, 0xE0000, 0xE1000, 0x034F, 0x0350};
    // A coded test can change its answer inside a trie range, so its first code point and the one
    // after its last must both be added. U+2007 and U+2008, for instance, bracket a space that
    // u_isWhitespace excludes. A new coded range in a predicate needs its bounds in this list too.
    for (UChar32 c : kCodedStarts) sa->add(sa->set, c);
}

U_CAPI void U_EXPORT2 upropsvec_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) return;
    utrie2_enum(&propsVectorsTrie, nullptr, addRangeStart, sa);
}

U_CAPI int32_t U_EXPORT2 uprv_getMaxValues(int32_t column) {
    // The column test comes before the array access, so other columns give 0 without indexing
    // maxValues.
    return column == 0 || column == 2 ? int32_t(maxValues[column]) : 0;
}

// The tables are compiled in and nothing has to be loaded, so the result just reflects the error
// code passed in.
U_CAPI UBool U_EXPORT2 uprv_haveProperties(UErrorCode *pErrorCode) { return U_SUCCESS(*pErrorCode); }

U_CAPI int8_t U_EXPORT2 u_charType(UChar32 c) { return int8_t(mainProps(c) & kCategoryMask); }

U_CAPI void U_EXPORT2 u_enumCharTypes(UCharEnumTypeRange *enumRange, const void *context) {
    if (enumRange == nullptr) return;
    EnumTypeContext ctx = {enumRange, context};
    // Filtering values down to the category merges neighbours that differ in other bits. The
    // digits 0 to 9 have ten different numeric fields but arrive as one range, 0x30 to limit 0x3a.
    utrie2_enum(&propsTrie, categoryOfValue, enumTypeRange, &ctx);
}

U_CAPI UBool U_EXPORT2 u_islower(UChar32 c) { return u_charType(c) == U_LOWERCASE_LETTER; }
U_CAPI UBool U_EXPORT2 u_isupper(UChar32 c) { return u_charType(c) == U_UPPERCASE_LETTER; }
U_CAPI UBool U_EXPORT2 u_istitle(UChar32 c) { return u_charType(c) == U_TITLECASE_LETTER; }
U_CAPI UBool U_EXPORT2 u_isdigit(UChar32 c) { return u_charType(c) == U_DECIMAL_DIGIT_NUMBER; }

// Decimal digits of any script count, not just 0-9.
U_CAPI UBool U_EXPORT2 u_isxdigit(UChar32 c) { return isAsciiHexLetter(c) || u_isdigit(c); }

U_CAPI UBool U_EXPORT2 u_isalpha(UChar32 c) { return (categoryMask(c) & U_GC_L_MASK) != 0; }

U_CAPI UBool U_EXPORT2 u_isUAlphabetic(UChar32 c) { return (u_getUnicodeProperties(c, 1) & (1u << 8)) != 0; }

U_CAPI UBool U_EXPORT2 u_isalnum(UChar32 c) { return (categoryMask(c) & (U_GC_L_MASK | U_GC_ND_MASK)) != 0; }

U_CAPI UBool U_EXPORT2 u_isalnumPOSIX(UChar32 c) { return u_isUAlphabetic(c) || u_isdigit(c); }

U_CAPI UBool U_EXPORT2 u_isdefined(UChar32 c) { return u_charType(c) != U_UNASSIGNED; }

U_CAPI UBool U_EXPORT2 u_isbase(UChar32 c) {
    return (categoryMask(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_MC_MASK | U_GC_ME_MASK)) != 0;
}

U_CAPI UBool U_EXPORT2 u_iscntrl(UChar32 c) {
    return (categoryMask(c) & (U_GC_ZL_MASK | U_GC_ZP_MASK | U_GC_CC_MASK | U_GC_CF_MASK)) != 0;
}

U_CAPI UBool U_EXPORT2 u_isISOControl(UChar32 c) {
    // The unsigned cast makes negative input fail the first comparison.
    return uint32_t(c) <= 0x1f || (c >= 0x7f && c <= 0x9f);
}

namespace {

// Tab, line feed, vertical tab, form feed, carriage return and the
// information separators U+001C..U+001F.
UBool isControlSpace(UChar32 c) { return (c >= 9 && c <= 0xd) || (c >= 0x1c && c <= 0x1f); }

}  // namespace

U_CAPI UBool U_EXPORT2 u_isspace(UChar32 c) {
    // The control characters have no separator category, so they are tested by code point. U+0085
    // is added here because isControlSpace leaves it out.
    return (categoryMask(c) & U_GC_Z_MASK) != 0 || (c <= 0x9f && (isControlSpace(c) || c == 0x85));
}

U_CAPI UBool U_EXPORT2 u_isJavaSpaceChar(UChar32 c) { return (categoryMask(c) & U_GC_Z_MASK) != 0; }

U_CAPI UBool U_EXPORT2 u_isWhitespace(UChar32 c) {
    // Differs from u_isspace in leaving out the no-break spaces U+00A0, U+2007 and U+202F, and
    // also U+0085.
    return ((categoryMask(c) & U_GC_Z_MASK) != 0 && c != 0xa0 && c != 0x2007 && c != 0x202f) ||
           isControlSpace(c);
}

U_CAPI UBool U_EXPORT2 u_isblank(UChar32 c) {
    // Up to U+009F just tab and space qualify; above that the space separator category decides,
    // which lets in U+00A0.
    if (uint32_t(c) <= 0x9f) return c == 9 || c == 0x20;
    return u_charType(c) == U_SPACE_SEPARATOR;
}

U_CAPI UBool U_EXPORT2 u_isUWhiteSpace(UChar32 c) { return (u_getUnicodeProperties(c, 1) & 1u) != 0; }

U_CAPI UBool U_EXPORT2 u_isprint(UChar32 c) { return (categoryMask(c) & U_GC_C_MASK) == 0; }

U_CAPI UBool U_EXPORT2 u_isprintPOSIX(UChar32 c) { return u_charType(c) == U_SPACE_SEPARATOR || u_isgraphPOSIX(c); }

U_CAPI UBool U_EXPORT2 u_isgraph(UChar32 c) {
    return (categoryMask(c) & (U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CN_MASK | U_GC_Z_MASK)) == 0;
}

U_CAPI UBool U_EXPORT2 u_isgraphPOSIX(UChar32 c) {
    // Unlike u_isgraph, this mask omits the format category, so format characters count as
    // graphic.
    return (categoryMask(c) & (U_GC_CC_MASK | U_GC_CS_MASK | U_GC_CN_MASK | U_GC_Z_MASK)) == 0;
}

U_CAPI UBool U_EXPORT2 u_ispunct(UChar32 c) { return (categoryMask(c) & U_GC_P_MASK) != 0; }

U_CAPI UBool U_EXPORT2 u_isIDStart(UChar32 c) { return (categoryMask(c) & (U_GC_L_MASK | U_GC_NL_MASK)) != 0; }

U_CAPI UBool U_EXPORT2 u_isIDIgnorable(UChar32 c) {
    // The control characters treated as spaces are not ignorable: U+0009 gives false, while U+0000
    // and U+0085 give true.
    if (c <= 0x9f) return u_isISOControl(c) && !isControlSpace(c);
    return u_charType(c) == U_FORMAT_CHAR;
}

U_CAPI UBool U_EXPORT2 u_isIDPart(UChar32 c) {
    return (categoryMask(c) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_L_MASK | U_GC_PC_MASK | U_GC_MC_MASK |
                               U_GC_MN_MASK)) != 0 ||
           u_isIDIgnorable(c);
}

U_CAPI UBool U_EXPORT2 u_isJavaIDStart(UChar32 c) {
    return (categoryMask(c) & (U_GC_L_MASK | U_GC_SC_MASK | U_GC_PC_MASK)) != 0;
}

U_CAPI UBool U_EXPORT2 u_isJavaIDPart(UChar32 c) {
    return (categoryMask(c) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_L_MASK | U_GC_SC_MASK | U_GC_PC_MASK |
                               U_GC_MC_MASK | U_GC_MN_MASK)) != 0 ||
           u_isIDIgnorable(c);
}

U_CAPI int32_t U_EXPORT2 u_charDigitValue(UChar32 c) {
    // Field values 1..10 become 0..9. A field of 0 becomes -1, and values from NTV_DIGIT_START up
    // become 10 or more; both return -1.
    int32_t ntv = numericField(c) - NTV_DECIMAL_START;
    return ntv >= 0 && ntv <= 9 ? ntv : -1;
}

U_CAPI double U_EXPORT2 u_getNumericValue(UChar32 c) {
    int32_t ntv = numericField(c);
    if (ntv == NTV_NONE || ntv >= NTV_RESERVED_START) return U_NO_NUMERIC_VALUE;
    if (ntv < NTV_DIGIT_START) return ntv - NTV_DECIMAL_START;
    if (ntv < NTV_NUMERIC_START) return ntv - NTV_DIGIT_START;
    if (ntv < NTV_FRACTION_START) return ntv - NTV_NUMERIC_START;
    if (ntv < NTV_LARGE_START) {
        // The high bits hold the numerator plus 12 and the low four bits the denominator minus 1.
        // Field 0xd1 gives 13 - 12 = 1 over 1 + 1 = 2, so 0.5; 0xb0 gives -1.
        int32_t numerator = (ntv >> 4) - 12, denominator = (ntv & 0xf) + 1;
        return double(numerator) / denominator;
    }
    // mantissa x 10^exponent, multiplied in exact steps.
    double value = (ntv >> 5) - 14;
    // Field 0x1e4 gives mantissa 15 - 14 = 1 and exponent 4 + 2 = 6. One pass of the loop makes
    // that 10000 with exponent 2, and the final factor 100 yields 1000000.
    int32_t exponent = (ntv & 0x1f) + 2;
    while (exponent >= 4) {
        value *= 10000.;
        exponent -= 4;
    }
    static const double kSmallPowers[] = {1., 10., 100., 1000.};
    // The loop leaves an exponent of 0..3, which keeps this index inside the table.
    return value * kSmallPowers[exponent];
}

U_CAPI int32_t U_EXPORT2 u_digit(UChar32 ch, int8_t radix) {
    int8_t value = -1;
    if (radix >= 2 && radix <= 36) {
        value = int8_t(u_charDigitValue(ch));
        if (value < 0) {
            // Letters, ASCII or fullwidth, count from 10, so a is 0x61 - 0x57 = 10 and z is 35.
            if (ch >= 0x61 && ch <= 0x7a) value = int8_t(ch - 0x57);
            else if (ch >= 0x41 && ch <= 0x5a) value = int8_t(ch - 0x37);
            else if (ch >= 0xff41 && ch <= 0xff5a) value = int8_t(ch - 0xff37);
            else if (ch >= 0xff21 && ch <= 0xff3a) value = int8_t(ch - 0xff17);
        }
    }
    // Rejects digits too large for the radix, such as 8 in radix 8. With an invalid radix the
    // value is still -1.
    return value < radix ? value : -1;
}

U_CAPI UChar32 U_EXPORT2 u_forDigit(int32_t digit, int8_t radix) {
    // Failure is U+0000, which can't be confused with digit 0, returned as 0x30.
    if (radix < 2 || radix > 36 || digit < 0 || digit >= radix) return 0;
    return digit < 10 ? UChar32(0x30 + digit) : UChar32(0x61 - 10 + digit);
}

U_CAPI void U_EXPORT2 u_charAge(UChar32 c, UVersionInfo versionArray) {
    if (versionArray == nullptr) return;
    uint32_t version = u_getUnicodeProperties(c, 0) >> UPROPS_AGE_SHIFT;
    // The major version is above the low four bits and the minor version in them: 0x61 means 6.1.
    versionArray[0] = uint8_t(version >> 4);
    versionArray[1] = uint8_t(version & 0xf);
    versionArray[2] = versionArray[3] = 0;
}

U_CAPI void U_EXPORT2 u_getUnicodeVersion(UVersionInfo versionArray) {
    if (versionArray == nullptr) return;
    for (int i = 0; i < U_MAX_VERSION_LENGTH; ++i) versionArray[i] = dataUnicodeVersion[i];
}

U_CAPI UBlockCode U_EXPORT2 ublock_getCode(UChar32 c) {
    return UBlockCode((u_getUnicodeProperties(c, 0) & UPROPS_BLOCK_MASK) >> UPROPS_BLOCK_SHIFT);
}

U_CAPI UScriptCode U_EXPORT2 uscript_getScript(UChar32 c, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return USCRIPT_INVALID_CODE;
    // The unsigned comparison rejects negative values along with those above U+10FFFF.
    if (uint32_t(c) > 0x10ffff) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return USCRIPT_INVALID_CODE;
    }
    int32_t script;
    scriptExtensionList(u_getUnicodeProperties(c, 0) & UPROPS_SCRIPT_X_MASK, script);
    return UScriptCode(script);
}

U_CAPI UBool U_EXPORT2 uscript_hasScript(UChar32 c, UScriptCode sc) {
    int32_t code = enumArgument(sc);  // any int from a C caller; unknown codes match nothing
    int32_t script;
    const uint16_t *list = scriptExtensionList(u_getUnicodeProperties(c, 0) & UPROPS_SCRIPT_X_MASK, script);
    // The Script value matches first, even when the code point also has an extension list.
    if (code == script) return TRUE;
    if (list == nullptr) return FALSE;
    while (int32_t(*list & 0x7fff) < code && (*list & 0x8000) == 0) ++list;
    // The scan stops at the first entry not below code, or at the last entry, which has bit 15
    // set. This relies on ascending lists; in 3, 8, 20 a search for 10 stops at 20 and fails.
    return int32_t(*list & 0x7fff) == code;
}

U_CAPI int32_t U_EXPORT2 uscript_getScriptExtensions(UChar32 c, UScriptCode *scripts, int32_t capacity,
                                                    UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // A null buffer is accepted with capacity 0, so a caller can ask for the length first.
    if (capacity < 0 || (capacity > 0 && scripts == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t script;
    const uint16_t *list = scriptExtensionList(u_getUnicodeProperties(c, 0) & UPROPS_SCRIPT_X_MASK, script);
    if (list == nullptr) return 0;
    int32_t length = 0;
    for (;;) {
        uint16_t sx = list[length];
        // Counting goes on after the buffer is full. With three scripts and capacity 2, two are
        // stored, 3 is returned and the overflow error is set; an exact fit sets no error.
        if (length < capacity) scripts[length] = UScriptCode(sx & 0x7fff);
        ++length;
        if (sx & 0x8000) break;
    }
    if (length > capacity) *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    return length;
}
