// The generic property API: binary and enumerated properties by number,
// dispatched through one descriptor per property to the core, case and
// BiDi data.
#include "foundation/cenum.h"
#include "properties/uprops.h"

#include "normalization/normprops.h"
#include "properties/ubidi_props.h"
#include "properties/ucase.h"
#include "vok/normalizer2.h"
#include "vok/unistr.h"

namespace {

// Declared ahead because the function type takes a descriptor and the descriptor holds a pointer
// to such a function.
struct BinaryProperty;
typedef UBool BinaryPropertyContains(const BinaryProperty &prop, UChar32 c, UProperty which);

// column: the properties vector word when mask is non-zero, else the data source.
struct BinaryProperty {
    int32_t column;
    // Bits to test in the vector word. Zero also tells uprops_getSource to read column as a
    // source.
    uint32_t mask;
    // Called with its own descriptor, so one function can serve many properties that differ only
    // in column and mask.
    BinaryPropertyContains *contains;
};

// True if at least one bit of the mask is set in the character's vector word.
UBool defaultContains(const BinaryProperty &prop, UChar32 c, UProperty) {
    return (u_getUnicodeProperties(c, prop.column) & prop.mask) != 0;
}

// The descriptor carries nothing this function needs. The property number alone selects the
// answer, so all case properties can share kCase.
UBool caseBinaryProperty(const BinaryProperty &, UChar32 c, UProperty which) {
    return ucase_hasBinaryProperty(c, which);
}

UBool bidiBinaryProperty(const BinaryProperty &, UChar32 c, UProperty which) {
    const UBiDiProps *bdp = ubidi_getSingleton();
    switch (which) {
    case UCHAR_BIDI_CONTROL:
        return ubidi_isBidiControl(bdp, c);
    case UCHAR_BIDI_MIRRORED:
        return ubidi_isMirrored(bdp, c);
    default:
        // Stands for Join_Control, the third property that uses kBidi. Another property given
        // kBidi would be answered as Join_Control unless it gets its own case above.
        return ubidi_isJoinControl(bdp, c);
    }
}

// The normalization-backed properties answer FALSE (or 0) when their
// normalization data cannot be loaded.
UBool fullCompositionExclusion(const BinaryProperty &, UChar32 c, UProperty) {
    return unorm_isFullCompositionExclusion(c);
}

// The inert properties pass the mode as property - 35 (NFD 2 ... NFKC 5).
UBool isNormInert(const BinaryProperty &, UChar32 c, UProperty which) {
    // This needs the four inert properties in the same order as the modes. NFC_Inert is two places
    // after NFD_Inert, which gives 2 + 2 = 4.
    return unorm_isInertInMode(c, UNormalizationMode(which - UCHAR_NFD_INERT + UNORM_NFD));
}

UBool isCanonSegmentStarter(const BinaryProperty &, UChar32 c, UProperty) {
    return unorm_isCanonSegmentStarter(c);
}

UBool changesWhenNFKCCasefolded(const BinaryProperty &, UChar32 c, UProperty) {
    return unorm_changesWhenNFKCCasefolded(c);
}

// Changes_When_Casefolded looks at the canonical decomposition: a character
// changes when its decomposition changes under case folding.
UBool changesWhenCasefolded(const BinaryProperty &, UChar32 c, UProperty) {
    // A boolean result has no room for an error, so a failure to get the normalizer ends as FALSE.
    UErrorCode errorCode = U_ZERO_ERROR;
    const vok::Normalizer2 *nfc =
        vok::Normalizer2::getInstance(nullptr, "nfc", UNORM2_COMPOSE, errorCode);
    if (U_FAILURE(errorCode)) {
        return FALSE;
    }
    vok::UnicodeString decomposition;
    // Without a decomposition the character stands for itself, so the code below always has a
    // string to look at.
    if (!nfc->getDecomposition(c, decomposition)) {
        decomposition.setTo(c);
    }
    // One code point can be tested through the case data without building a folded string. The
    // folding function returns a negative value when the character folds to itself.
    if (decomposition.countChar32() == 1) {
        const UChar *full;
        return ucase_toFullFolding(ucase_getSingleton(), decomposition.char32At(0), &full,
                                   U_FOLD_CASE_DEFAULT) >= 0;
    }
    // foldCase changes the string it is called on, so it works on a copy and the decomposition
    // stays available for the comparison.
    vok::UnicodeString folded(decomposition);
    return folded.foldCase().compareCodePointOrder(decomposition) != 0;
}

// These five adapt character functions to the signature of the table; the descriptor and the
// property number are not needed.
UBool isAlnumPosix(const BinaryProperty &, UChar32 c, UProperty) { return u_isalnumPOSIX(c); }
UBool isBlank(const BinaryProperty &, UChar32 c, UProperty) { return u_isblank(c); }
UBool isGraphPosix(const BinaryProperty &, UChar32 c, UProperty) { return u_isgraphPOSIX(c); }
UBool isPrintPosix(const BinaryProperty &, UChar32 c, UProperty) { return u_isprintPOSIX(c); }
UBool isXDigit(const BinaryProperty &, UChar32 c, UProperty) { return u_isxdigit(c); }

// The shift is done on an unsigned value, so bit 31 would be valid too.
constexpr uint32_t bit(int n) { return uint32_t(1) << n; }

// All single-bit properties lie in vector word 1. Alphabetic, with n = 8, gets the mask 0x100.
constexpr BinaryProperty kVector(int n) { return {1, bit(n), defaultContains}; }

// In the shared descriptors below the mask is 0, so column names the data source and has no part
// in the lookup.
constexpr BinaryProperty kCase = {UPROPS_SRC_CASE, 0, caseBinaryProperty};
constexpr BinaryProperty kBidi = {UPROPS_SRC_BIDI, 0, bidiBinaryProperty};
// NFD and NFC share this descriptor, and NFKD and NFKC share the next. The mode still differs,
// because it is computed from the property number.
constexpr BinaryProperty kNfcInert = {UPROPS_SRC_NFC, 0, isNormInert};
constexpr BinaryProperty kNfkcInert = {UPROPS_SRC_NFKC, 0, isNormInert};

// One entry per binary property, in UProperty order.
const BinaryProperty binProps[UCHAR_BINARY_LIMIT] = {
    kVector(8),   // Alphabetic
    kVector(7),   // ASCII_Hex_Digit
    kBidi,        // Bidi_Control
    kBidi,        // Bidi_Mirrored
    kVector(1),   // Dash
    kVector(19),  // Default_Ignorable_Code_Point
    kVector(20),  // Deprecated
    kVector(10),  // Diacritic
    kVector(11),  // Extender
    {UPROPS_SRC_NFC, 0, fullCompositionExclusion},
    kVector(26),  // Grapheme_Base
    kVector(13),  // Grapheme_Extend
    kVector(14),  // Grapheme_Link
    kVector(6),   // Hex_Digit
    kVector(2),   // Hyphen
    kVector(25),  // ID_Continue
    kVector(24),  // ID_Start
    kVector(9),   // Ideographic
    kVector(15),  // IDS_Binary_Operator
    kVector(16),  // IDS_Trinary_Operator
    kBidi,        // Join_Control
    kVector(21),  // Logical_Order_Exception
    kCase,        // Lowercase
    kVector(5),   // Math
    kVector(12),  // Noncharacter_Code_Point
    kVector(3),   // Quotation_Mark
    kVector(17),  // Radical
    kCase,        // Soft_Dotted
    kVector(4),   // Terminal_Punctuation
    kVector(18),  // Unified_Ideograph
    kCase,        // Uppercase
    kVector(0),   // White_Space
    kVector(23),  // XID_Continue
    kVector(22),  // XID_Start
    kCase,        // Case_Sensitive
    kVector(27),  // STerm
    kVector(28),  // Variation_Selector
    kNfcInert,    // NFD_Inert
    kNfkcInert,   // NFKD_Inert
    kNfcInert,    // NFC_Inert
    kNfkcInert,   // NFKC_Inert
    {UPROPS_SRC_NFC_CANON_ITER, 0, isCanonSegmentStarter},
    kVector(29),  // Pattern_Syntax
    kVector(30),  // Pattern_White_Space
    {UPROPS_SRC_CHAR_AND_PROPSVEC, 0, isAlnumPosix},
    {UPROPS_SRC_CHAR, 0, isBlank},
    {UPROPS_SRC_CHAR, 0, isGraphPosix},
    {UPROPS_SRC_CHAR, 0, isPrintPosix},
    {UPROPS_SRC_CHAR, 0, isXDigit},
    kCase,        // Cased
    kCase,        // Case_Ignorable
    kCase,        // Changes_When_Lowercased
    kCase,        // Changes_When_Uppercased
    kCase,        // Changes_When_Titlecased
    {UPROPS_SRC_CASE_AND_NORM, 0, changesWhenCasefolded},
    kCase,        // Changes_When_Casemapped
    {UPROPS_SRC_NFKC_CF, 0, changesWhenNFKCCasefolded},
};

// Same arrangement as for binary properties, with a second function type for the largest value.
struct IntProperty;
typedef int32_t IntPropertyGetValue(const IntProperty &prop, UChar32 c, UProperty which);
typedef int32_t IntPropertyGetMaxValue(const IntProperty &prop, UProperty which);

// With a non-zero mask: column is the vector word and the value is
// (word & mask) >> shift. With mask 0: column is the data source and, for
// getMaxValueFromShift, shift holds the maximum value.
struct IntProperty {
    int32_t column;
    uint32_t mask;
    // Two uses, depending on the function that reads it: a bit position for vector fields, a
    // maximum for getMaxValueFromShift.
    int32_t shift;
    IntPropertyGetValue *getValue;
    IntPropertyGetMaxValue *getMaxValue;
};

// Masks first, then moves the field down to bit 0. With mask 0x3E0 and shift 5, the word 0x1A7
// gives 0x1A0 and then 13.
int32_t defaultGetValue(const IntProperty &prop, UChar32 c, UProperty) {
    return int32_t((u_getUnicodeProperties(c, prop.column) & prop.mask) >> prop.shift);
}

// The word of maximum values is cut up with the same mask and shift as a character's word, so a
// field and its maximum cannot use different positions. The cast to unsigned keeps the shift from
// bringing in sign bits.
int32_t defaultGetMaxValue(const IntProperty &prop, UProperty) {
    return int32_t((uint32_t(uprv_getMaxValues(prop.column)) & prop.mask) >> prop.shift);
}

int32_t getMaxValueFromShift(const IntProperty &prop, UProperty) { return prop.shift; }

int32_t combiningClass(const IntProperty &, UChar32 c, UProperty) { return u_getCombiningClass(c); }

// The quick-check properties pass the mode as property - 0x100A (NFD 2 ... NFKC 5).
int32_t quickCheck(const IntProperty &, UChar32 c, UProperty which) {
    // As with the inert properties, the order of the property constants must follow the modes.
    // NFKC_Quick_Check is three places after the first and gives 2 + 3 = 5.
    return unorm_getQuickCheck(c, UNormalizationMode(which - UCHAR_NFD_QUICK_CHECK + UNORM_NFD));
}

// One 16-bit value holds both combining classes, the lead class in the high byte and the trail
// class in the low byte. 0xE6DC means lead 230 and trail 220.
int32_t leadCombiningClass(const IntProperty &, UChar32 c, UProperty) {
    return unorm_getFCD16(c) >> 8;
}

int32_t trailCombiningClass(const IntProperty &, UChar32 c, UProperty) {
    return unorm_getFCD16(c) & 0xff;
}

int32_t bidiGetValue(const IntProperty &, UChar32 c, UProperty which) {
    const UBiDiProps *bdp = ubidi_getSingleton();
    switch (which) {
    case UCHAR_BIDI_CLASS:
        return ubidi_getClass(bdp, c);
    case UCHAR_JOINING_GROUP:
        return ubidi_getJoiningGroup(bdp, c);
    // Joining_Type is the remaining user of kBidiInt, so a further BiDi property needs a case of
    // its own.
    default:
        return ubidi_getJoiningType(bdp, c);
    }
}

// The maxima come from the loaded BiDi data and not from constants in the table, so they follow
// the data.
int32_t bidiGetMaxValue(const IntProperty &, UProperty which) {
    return ubidi_getMaxValue(ubidi_getSingleton(), which);
}

int32_t generalCategory(const IntProperty &, UChar32 c, UProperty) { return u_charType(c); }

int32_t numericType(const IntProperty &, UChar32 c, UProperty) {
    // The numeric field starts at bit 6, and its value tells the type by range: 0 is none, 1 to 10
    // decimal, 11 to 20 digit, and everything from 21 up numeric. The tests run in ascending
    // order, so each needs only its upper bound.
    int32_t ntv = int32_t(u_getUnicodeProperties(c, -1) >> 6);
    if (ntv == 0) return U_NT_NONE;
    if (ntv < 11) return U_NT_DECIMAL;
    if (ntv < 21) return U_NT_DIGIT;
    return U_NT_NUMERIC;
}

int32_t script(const IntProperty &, UChar32 c, UProperty) {
    UErrorCode errorCode = U_ZERO_ERROR;
    return uscript_getScript(c, &errorCode);
}

// Hangul_Syllable_Type by Grapheme_Cluster_Break value.
const UHangulSyllableType gcbToHst[] = {
    U_HST_NOT_APPLICABLE, U_HST_NOT_APPLICABLE, U_HST_NOT_APPLICABLE, U_HST_NOT_APPLICABLE,
    U_HST_LEADING_JAMO,   U_HST_NOT_APPLICABLE, U_HST_LV_SYLLABLE,    U_HST_LVT_SYLLABLE,
    U_HST_TRAILING_JAMO,  U_HST_VOWEL_JAMO};

int32_t hangulSyllableType(const IntProperty &, UChar32 c, UProperty) {
    // The syllable type is not stored by itself; it is derived from the Grapheme_Cluster_Break
    // field of vector word 2.
    uint32_t gcb = (u_getUnicodeProperties(c, 2) & UPROPS_GCB_MASK) >> UPROPS_GCB_SHIFT;
    // The table ends at value 9. Larger break values have no Hangul meaning and must not index it.
    // Value 6, for example, gives U_HST_LV_SYLLABLE.
    return gcb < sizeof gcbToHst / sizeof gcbToHst[0] ? gcbToHst[gcb] : U_HST_NOT_APPLICABLE;
}

constexpr IntProperty kBidiInt = {UPROPS_SRC_BIDI, 0, 0, bidiGetValue, bidiGetMaxValue};
// The maximum goes into the shift field, where getMaxValueFromShift finds it. The zero mask marks
// the column as a data source.
constexpr IntProperty normalizationProperty(UPropertySource source, int32_t maxValue,
                                            IntPropertyGetValue *getValue) {
    return {source, 0, maxValue, getValue, getMaxValueFromShift};
}

// For fields that can be read straight from the vectors; value and maximum then come from the same
// mask and shift.
constexpr IntProperty vectorField(int32_t column, uint32_t mask, int32_t shift) {
    return {column, mask, shift, defaultGetValue, defaultGetMaxValue};
}

// One entry per enumerated property, in UProperty order from UCHAR_INT_START.
const IntProperty intProps[UCHAR_INT_LIMIT - UCHAR_INT_START] = {
    kBidiInt,                                                      // Bidi_Class
    vectorField(0, UPROPS_BLOCK_MASK, UPROPS_BLOCK_SHIFT),         // Block
    normalizationProperty(UPROPS_SRC_NFC, 255, combiningClass),    // Canonical_Combining_Class
    vectorField(2, UPROPS_DT_MASK, 0),                             // Decomposition_Type
    vectorField(0, UPROPS_EA_MASK, UPROPS_EA_SHIFT),               // East_Asian_Width
    {UPROPS_SRC_CHAR, 0, U_CHAR_CATEGORY_COUNT - 1, generalCategory, getMaxValueFromShift},
    kBidiInt,                                                      // Joining_Group
    kBidiInt,                                                      // Joining_Type
    vectorField(2, UPROPS_LB_MASK, UPROPS_LB_SHIFT),               // Line_Break
    {UPROPS_SRC_CHAR, 0, U_NT_COUNT - 1, numericType, getMaxValueFromShift},
    {0, UPROPS_SCRIPT_MASK, 0, script, defaultGetMaxValue},        // Script
    {UPROPS_SRC_PROPSVEC, 0, U_HST_COUNT - 1, hangulSyllableType, getMaxValueFromShift},
    normalizationProperty(UPROPS_SRC_NFC, 1, quickCheck),          // NFD_Quick_Check
    normalizationProperty(UPROPS_SRC_NFKC, 1, quickCheck),         // NFKD_Quick_Check
    normalizationProperty(UPROPS_SRC_NFC, 2, quickCheck),          // NFC_Quick_Check
    normalizationProperty(UPROPS_SRC_NFKC, 2, quickCheck),         // NFKC_Quick_Check
    normalizationProperty(UPROPS_SRC_NFC, 255, leadCombiningClass), // Lead_Canonical_Combining_Class
    normalizationProperty(UPROPS_SRC_NFC, 255, trailCombiningClass), // Trail_Canonical_Combining_Class
    vectorField(2, UPROPS_GCB_MASK, UPROPS_GCB_SHIFT),             // Grapheme_Cluster_Break
    vectorField(2, UPROPS_SB_MASK, UPROPS_SB_SHIFT),               // Sentence_Break
    vectorField(2, UPROPS_WB_MASK, UPROPS_WB_SHIFT),               // Word_Break
};

// Property numbers as the integers C callers pass; only numbers in range are
// read as UProperty.
bool isBinary(int32_t which) { return UCHAR_BINARY_START <= which && which < UCHAR_BINARY_LIMIT; }
// Guards the subtraction of UCHAR_INT_START, which turns a property number into an index of
// intProps.
bool isInt(int32_t which) { return UCHAR_INT_START <= which && which < UCHAR_INT_LIMIT; }

}  // namespace

U_CAPI UBool U_EXPORT2 u_hasBinaryProperty(UChar32 c, UProperty which) {
    const int32_t property = enumArgument(which);
    // A number outside the table is answered with FALSE and never used as an index.
    if (!isBinary(property)) return FALSE;
    const BinaryProperty &prop = binProps[property];
    return prop.contains(prop, c, (UProperty)property);
}

U_CAPI int32_t U_EXPORT2 u_getIntPropertyValue(UChar32 c, UProperty which) {
    const int32_t property = enumArgument(which);
    // Binary properties are valid here too and give 0 or 1.
    if (isBinary(property)) return u_hasBinaryProperty(c, which);
    if (isInt(property)) {
        const IntProperty &prop = intProps[property - UCHAR_INT_START];
        return prop.getValue(prop, c, (UProperty)property);
    }
    // This property lies outside both tables. Its value is a set with one bit: category 9 gives 1
    // << 9 = 512.
    if (property == UCHAR_GENERAL_CATEGORY_MASK) return int32_t(U_MASK(u_charType(c)));
    // An unknown property gives 0, which is also a normal value. The maximum function below can
    // tell the two apart, since it returns -1 for a number in neither table.
    return 0;
}

// Holds for known and unknown properties alike, so the argument is ignored.
U_CAPI int32_t U_EXPORT2 u_getIntPropertyMinValue(UProperty) { return 0; }

U_CAPI int32_t U_EXPORT2 u_getIntPropertyMaxValue(UProperty which) {
    const int32_t property = enumArgument(which);
    if (isBinary(property)) return 1;
    if (isInt(property)) {
        const IntProperty &prop = intProps[property - UCHAR_INT_START];
        return prop.getMaxValue(prop, (UProperty)property);
    }
    // Also the answer for the general category mask, which has a value but no entry in the tables.
    return -1;
}

U_CAPI UPropertySource U_EXPORT2 uprops_getSource(UProperty which) {
    if (isBinary(which)) {
        const BinaryProperty &prop = binProps[which];
        // A mask means the value is read from the vectors, and column is then only a word number.
        // It must not be returned as a source.
        return prop.mask != 0 ? UPROPS_SRC_PROPSVEC : UPropertySource(prop.column);
    }
    if (isInt(which)) {
        const IntProperty &prop = intProps[which - UCHAR_INT_START];
        // Script has its own getter but a non-zero mask, so it counts as vector data.
        // Hangul_Syllable_Type has mask 0 and names the vectors as its source in column.
        return prop.mask != 0 ? UPROPS_SRC_PROPSVEC : UPropertySource(prop.column);
    }
    // The remaining properties have no descriptor, so their sources are listed by hand. A new one
    // of this kind needs a case here, or it reports UPROPS_SRC_NONE.
    switch (which) {
    case UCHAR_GENERAL_CATEGORY_MASK:
    case UCHAR_NUMERIC_VALUE:
        return UPROPS_SRC_CHAR;
    case UCHAR_AGE:
    case UCHAR_SCRIPT_EXTENSIONS:
        return UPROPS_SRC_PROPSVEC;
    case UCHAR_BIDI_MIRRORING_GLYPH:
        return UPROPS_SRC_BIDI;
    case UCHAR_CASE_FOLDING:
    case UCHAR_LOWERCASE_MAPPING:
    case UCHAR_SIMPLE_CASE_FOLDING:
    case UCHAR_SIMPLE_LOWERCASE_MAPPING:
    case UCHAR_SIMPLE_TITLECASE_MAPPING:
    case UCHAR_SIMPLE_UPPERCASE_MAPPING:
    case UCHAR_TITLECASE_MAPPING:
    case UCHAR_UPPERCASE_MAPPING:
        return UPROPS_SRC_CASE;
    case UCHAR_ISO_COMMENT:
    case UCHAR_NAME:
    case UCHAR_UNICODE_1_NAME:
        return UPROPS_SRC_NAMES;
    default:
        return UPROPS_SRC_NONE;
    }
}
