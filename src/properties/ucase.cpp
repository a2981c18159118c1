// Case properties and single-code-point case operations from the
// compiled-in tables of ucase_props_data.h.
#include "properties/ucase.h"

#include <initializer_list>

#include "tries/utrie2.h"
#include "vok/utf16.h"

// Looks up case types, simple and full case mappings, foldings and case closures of single code
// points. A query starts with the 16-bit trie word: it holds either the type and a signed delta to
// the other case or, with kException set, the index of a record with optional slots and strings,
// read through Exception. The full mapping functions add locale and context rules and share the
// return convention of selfAsComplement. ucase_mapSimpleRun is a fast path for text where no such
// rule applies, helped by tables built on first use.
struct UCaseProps {
    const void *mem;  // data memory; null for the compiled-in tables
    const int32_t *indexes;
    const UChar *exceptions;
    const UChar *unfold;
    UTrie2 trie;
    uint8_t formatVersion[4];
};

namespace {

#include "properties/ucase_props_data.h"

const UCaseProps ucase_props_singleton = {
    nullptr,
    ucase_props_indexes,
    ucase_props_exceptions,
    ucase_props_unfold,
    ucase_props_trie,
    {ucase_props_formatVersion[0], ucase_props_formatVersion[1], ucase_props_formatVersion[2],
     ucase_props_formatVersion[3]}};

// Trie word.
constexpr uint16_t kTypeMask = 3, kSensitive = 4, kException = 8, kIgnorable = 0x40;
// Without kException, bits 4 and 5 hold the dot type and bits 6 to 15 a signed delta of -512 to
// 511; with it, bits 4 to 15 are the record's offset in exceptions. kIgnorable shares bit 6 with
// the delta, so it counts for uncased code points alone, and their delta must not be used.
constexpr int kDotShift = 4, kDeltaShift = 6, kExceptionShift = 4;
constexpr uint16_t kDotMask = 0x30;

// Exception word.
enum { SLOT_LOWER, SLOT_FOLD, SLOT_UPPER, SLOT_TITLE, SLOT_CLOSURE = 6, SLOT_FULL_MAPPINGS = 7 };
// Bits 0 to 7 of the word flag the slots present, one per SLOT_ value; these bits and the dot type
// in bits 12 and 13 lie above them.
constexpr uint16_t kExcDoubleSlots = 0x100, kExcIgnorable = 0x800, kExcConditionalSpecial = 0x4000,
                   kExcConditionalFold = 0x8000;
constexpr int kExcDotShift = 12;
// SLOT_FULL_MAPPINGS packs four such lengths, in units: lower in the lowest nibble, then fold,
// upper and title. 0x2220 means no lower string and two units for each of the others.
constexpr uint32_t kFullLengthMask = 0xf;

const UChar iDot[] = {0x69, 0x307, 0};
const UChar jDot[] = {0x6a, 0x307, 0};
const UChar iOgonekDot[] = {0x12f, 0x307, 0};
const UChar iDotGrave[] = {0x69, 0x307, 0x300, 0};
const UChar iDotAcute[] = {0x69, 0x307, 0x301, 0};
const UChar iDotTilde[] = {0x69, 0x307, 0x303, 0};

inline uint16_t trieWord(const UCaseProps *csp, UChar32 c) { return UTRIE2_GET16(&csp->trie, c); }

int32_t typeOf(uint16_t props) { return props & kTypeMask; }
bool isException(uint16_t props) { return (props & kException) != 0; }
// Signed, since the same field leads from upper to lower and back: 0x0800 gives 32, as from U+0041
// to U+0061, and 0xf800 gives -32.
int32_t deltaOf(uint16_t props) { return int16_t(props) >> kDeltaShift; }

// flagsOffset[b] is the number of bits set in b: the position of a slot
// among the slots present.
constexpr struct FlagsOffset {
    uint8_t counts[256];
    constexpr FlagsOffset() : counts() {
        // b >> 1 is smaller than b, so its count is already filled in: 6 gets 0 plus the 2 of
        // entry 3.
        for (int b = 0; b < 256; ++b) counts[b] = uint8_t((b & 1) + (b >= 2 ? counts[b >> 1] : 0));
    }
    constexpr uint8_t operator[](uint32_t b) const { return counts[b]; }
} flagsOffset;

// An exception record: its word and its optional slots.
class Exception {
public:
    Exception(const UCaseProps *csp, uint16_t props) : pe_(csp->exceptions + (props >> kExceptionShift)) {}

    uint16_t word() const { return pe_[0]; }
    bool has(int slot) const { return (word() & (1u << slot)) != 0; }
    // Call this only after has(slot): for an absent slot it would read whatever data comes next.
    // Double slots store the high unit first.
    uint32_t slot(int slot) const {
        const UChar *p = pe_ + 1 + slotIndex(slot);
        return doubleSlots() ? (uint32_t(p[0]) << 16) | p[1] : p[0];
    }
    // The strings after the slots: full mappings (lower, fold, upper, title), then the closure.
    const UChar *strings() const { return pe_ + 1 + slotIndex(8); }

private:
    bool doubleSlots() const { return (word() & kExcDoubleSlots) != 0; }
    int slotIndex(int slot) const {
        // Counts the present slots below this one. With slots 0, 2 and 7 present, slot 7 has index
        // 2, or 4 when slots are double. An argument of 8 counts all slots, which is how strings()
        // finds the end of the slot area.
        int n = flagsOffset[word() & ((1u << slot) - 1) & 0xff];
        return doubleSlots() ? 2 * n : n;
    }
    const UChar *pe_;
};

int32_t dotTypeOf(const UCaseProps *csp, uint16_t props) {
    if (!isException(props)) return (props & kDotMask) >> kDotShift;
    return (Exception(csp, props).word() >> kExcDotShift) & 3;
}

int32_t dotType(const UCaseProps *csp, UChar32 c) { return dotTypeOf(csp, trieWord(csp, c)); }

// Context tests of the special casing rules; each walks the text through
// the caller's iterator and is false without one.

bool isFollowedByCasedLetter(const UCaseProps *csp, UCaseContextFn *iter, void *context, int8_t dir) {
    // A nonzero dir starts the iterator, -1 for backward and 1 for forward; 0 continues it until
    // it returns a negative value. The first code point that is not case-ignorable decides the
    // result, so the function serves for the text before c as well as after it.
    if (iter == nullptr) return false;
    for (UChar32 c = iter(context, dir); c >= 0; c = iter(context, 0)) {
        int32_t type = ucase_getTypeOrIgnorable(csp, c);
        if (type & 4) continue;  // case-ignorable
        return type != UCASE_NONE;
    }
    return false;
}

// Looks back across accents of type UCASE_OTHER_ACCENT; anything else that is not soft-dotted,
// such as an accent above, ends the search.
bool isPrecededBySoftDotted(const UCaseProps *csp, UCaseContextFn *iter, void *context) {
    if (iter == nullptr) return false;
    for (int8_t dir = -1;; dir = 0) {
        UChar32 c = iter(context, dir);
        if (c < 0) return false;
        int32_t dot = dotType(csp, c);
        if (dot == UCASE_SOFT_DOTTED) return true;
        if (dot != UCASE_OTHER_ACCENT) return false;
    }
}

bool isPrecededBy_I(const UCaseProps *csp, UCaseContextFn *iter, void *context) {
    if (iter == nullptr) return false;
    for (int8_t dir = -1;; dir = 0) {
        UChar32 c = iter(context, dir);
        if (c < 0) return false;
        if (c == 0x49) return true;
        if (dotType(csp, c) != UCASE_OTHER_ACCENT) return false;
    }
}

// True if an accent above comes before the next base character: for I, U+0328, U+0301 the ogonek
// is passed over and the acute decides.
bool isFollowedByMoreAbove(const UCaseProps *csp, UCaseContextFn *iter, void *context) {
    if (iter == nullptr) return false;
    for (int8_t dir = 1;; dir = 0) {
        UChar32 c = iter(context, dir);
        if (c < 0) return false;
        int32_t dot = dotType(csp, c);
        if (dot == UCASE_ABOVE) return true;
        if (dot != UCASE_OTHER_ACCENT) return false;
    }
}

bool isFollowedByDotAbove(const UCaseProps *csp, UCaseContextFn *iter, void *context) {
    if (iter == nullptr) return false;
    for (int8_t dir = 1;; dir = 0) {
        UChar32 c = iter(context, dir);
        if (c < 0) return false;
        // Tested before the dot type, because U+0307 is itself an accent above and would end the
        // search below.
        if (c == 0x307) return true;
        if (dotType(csp, c) != UCASE_OTHER_ACCENT) return false;
    }
}

// The full mapping functions return a code point if c changes, the length of a string at *pString
// (0 removes c), or ~c if c stays as it is. The complement is negative, so a result of 0 or more
// means a change: an unchanged U+0031 returns -50.
int32_t selfAsComplement(UChar32 result, UChar32 c) { return result == c ? ~c : result; }

// The caller must set *pString to null first, since a code point result leaves it untouched.
// Records with kExcConditionalSpecial bypass the full mapping strings and, when no condition
// holds, go on to the simple slots.
int32_t toUpperOrTitle(const UCaseProps *csp, UChar32 c, UCaseContextFn *iter, void *context,
                       const UChar **pString, const char *locale, int32_t *locCache, bool upperNotTitle) {
    UChar32 result = c;
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) {
        if (typeOf(props) == UCASE_LOWER) result = c + deltaOf(props);
        return selfAsComplement(result, c);
    }
    Exception e(csp, props);
    if (e.word() & kExcConditionalSpecial) {
        int32_t loc = ucase_getCaseLocale(locale, locCache);
        if (loc == UCASE_LOC_TURKISH && c == 0x69) return 0x130;
        if (loc == UCASE_LOC_LITHUANIAN && c == 0x307 && isPrecededBySoftDotted(csp, iter, context)) {
            *pString = nullptr;
            return 0;  // remove the dot
        }
    } else if (e.has(SLOT_FULL_MAPPINGS)) {
        uint32_t full = e.slot(SLOT_FULL_MAPPINGS);
        // Passes over the lower and fold strings to the upper one; title lies one string further.
        // With 0x2220, upper starts at unit 2 and title at unit 4.
        const UChar *s = e.strings() + (full & kFullLengthMask) + ((full >> 4) & kFullLengthMask);
        int32_t length = int32_t((full >> 8) & kFullLengthMask);
        if (!upperNotTitle) {
            s += length;
            length = int32_t((full >> 12) & kFullLengthMask);
        }
        if (length != 0) {
            *pString = s;
            return length;
        }
    }
    if (!upperNotTitle && e.has(SLOT_TITLE)) {
        result = UChar32(e.slot(SLOT_TITLE));
    } else if (e.has(SLOT_UPPER)) {
        result = UChar32(e.slot(SLOT_UPPER));
    }
    return selfAsComplement(result, c);
}

bool isSeparatorOrEnd(char ch) { return ch == 0 || ch == '_' || ch == '-'; }

// Whether locale starts with the letters of a two- or three-letter code
// (ASCII case-insensitive) followed by a separator or the end.
bool hasLanguage(const char *locale, const char *code2, const char *code3) {
    for (const char *code : {code2, code3}) {
        // | 0x20 lowers ASCII letters and turns the end of locale into a space, which no code
        // contains, so the loop does not run past it.
        size_t i = 0;
        while (code[i] != 0 && (locale[i] | 0x20) == code[i]) ++i;
        // The whole code must match up to a separator, so "tr_TR" and "TUR" pass but "try" does
        // not.
        if (code[i] == 0 && isSeparatorOrEnd(locale[i])) return true;
    }
    return false;
}

}  // namespace

U_CAPI const UCaseProps *U_EXPORT2 ucase_getSingleton(void) { return &ucase_props_singleton; }

U_CAPI int32_t U_EXPORT2 ucase_getType(const UCaseProps *csp, UChar32 c) { return typeOf(trieWord(csp, c)); }

U_CAPI int32_t U_EXPORT2 ucase_getTypeOrIgnorable(const UCaseProps *csp, UChar32 c) {
    uint16_t props = trieWord(csp, c);
    int32_t type = typeOf(props);
    // Bit 6 of a plain trie word belongs to the delta when the code point is cased, hence the type
    // test.
    bool ignorable = isException(props) ? (Exception(csp, props).word() & kExcIgnorable) != 0
                                        : type == UCASE_NONE && (props & kIgnorable) != 0;
    return type | (ignorable ? 4 : 0);
}

U_CAPI UBool U_EXPORT2 ucase_isSoftDotted(const UCaseProps *csp, UChar32 c) {
    return dotType(csp, c) == UCASE_SOFT_DOTTED;
}

U_CAPI UBool U_EXPORT2 ucase_isCaseSensitive(const UCaseProps *csp, UChar32 c) {
    return (trieWord(csp, c) & kSensitive) != 0;
}

U_CAPI UChar32 U_EXPORT2 ucase_tolower(const UCaseProps *csp, UChar32 c) {
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) return typeOf(props) >= UCASE_UPPER ? c + deltaOf(props) : c;
    Exception e(csp, props);
    return e.has(SLOT_LOWER) ? UChar32(e.slot(SLOT_LOWER)) : c;
}

U_CAPI UChar32 U_EXPORT2 ucase_toupper(const UCaseProps *csp, UChar32 c) {
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) return typeOf(props) == UCASE_LOWER ? c + deltaOf(props) : c;
    Exception e(csp, props);
    return e.has(SLOT_UPPER) ? UChar32(e.slot(SLOT_UPPER)) : c;
}

U_CAPI UChar32 U_EXPORT2 ucase_totitle(const UCaseProps *csp, UChar32 c) {
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) return typeOf(props) == UCASE_LOWER ? c + deltaOf(props) : c;
    Exception e(csp, props);
    if (e.has(SLOT_TITLE)) return UChar32(e.slot(SLOT_TITLE));
    return e.has(SLOT_UPPER) ? UChar32(e.slot(SLOT_UPPER)) : c;
}

U_CAPI UChar32 U_EXPORT2 ucase_fold(const UCaseProps *csp, UChar32 c, uint32_t options) {
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) return typeOf(props) >= UCASE_UPPER ? c + deltaOf(props) : c;
    Exception e(csp, props);
    if (e.word() & kExcConditionalFold) {
        bool turkic = (options & 0xff) != U_FOLD_CASE_DEFAULT;
        if (c == 0x49) return turkic ? 0x131 : 0x69;
        if (c == 0x130) return turkic ? 0x69 : c;  // no simple default folding
    }
    if (e.has(SLOT_FOLD)) return UChar32(e.slot(SLOT_FOLD));
    return e.has(SLOT_LOWER) ? UChar32(e.slot(SLOT_LOWER)) : c;
}

// Returns as described at selfAsComplement. Locale rules are tried before the default rules for
// U+0130 and sigma; a code point that meets none of them takes its simple lower slot.
U_CAPI int32_t U_EXPORT2 ucase_toFullLower(const UCaseProps *csp, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, const char *locale,
                                           int32_t *locCache) {
    UChar32 result = c;
    *pString = nullptr;
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) {
        if (typeOf(props) >= UCASE_UPPER) result = c + deltaOf(props);
        return selfAsComplement(result, c);
    }
    Exception e(csp, props);
    if (e.word() & kExcConditionalSpecial) {
        int32_t loc = ucase_getCaseLocale(locale, locCache);
        // U+00CC, U+00CD and U+0128 carry their accent themselves, so they need no look at the
        // context; I, J and U+012E do.
        if (loc == UCASE_LOC_LITHUANIAN &&
            (((c == 0x49 || c == 0x4a || c == 0x12e) && isFollowedByMoreAbove(csp, iter, context)) ||
             c == 0xcc || c == 0xcd || c == 0x128)) {
            // Keep the dot of i and j under accents above.
            switch (c) {
            case 0x49: *pString = iDot; return 2;
            case 0x4a: *pString = jDot; return 2;
            case 0x12e: *pString = iOgonekDot; return 2;
            case 0xcc: *pString = iDotGrave; return 3;
            case 0xcd: *pString = iDotAcute; return 3;
            default: *pString = iDotTilde; return 3;
            }
        }
        if (loc == UCASE_LOC_TURKISH && c == 0x130) return 0x69;
        if (loc == UCASE_LOC_TURKISH && c == 0x307 && isPrecededBy_I(csp, iter, context)) return 0;
        if (loc == UCASE_LOC_TURKISH && c == 0x49 && !isFollowedByDotAbove(csp, iter, context)) return 0x131;
        if (c == 0x130) {
            *pString = iDot;
            return 2;
        }
        // Sigma is final with a cased letter before it and none after. Without an iterator both
        // tests are false and the sigma stays non-final.
        if (c == 0x3a3 && !isFollowedByCasedLetter(csp, iter, context, 1) &&
            isFollowedByCasedLetter(csp, iter, context, -1)) {
            return 0x3c2;  // final sigma
        }
    } else if (e.has(SLOT_FULL_MAPPINGS)) {
        int32_t length = int32_t(e.slot(SLOT_FULL_MAPPINGS) & kFullLengthMask);
        if (length != 0) {
            *pString = e.strings();
            return length;
        }
    }
    if (e.has(SLOT_LOWER)) result = UChar32(e.slot(SLOT_LOWER));
    return selfAsComplement(result, c);
}

U_CAPI int32_t U_EXPORT2 ucase_toFullUpper(const UCaseProps *csp, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, const char *locale,
                                           int32_t *locCache) {
    *pString = nullptr;
    return toUpperOrTitle(csp, c, iter, context, pString, locale, locCache, true);
}

U_CAPI int32_t U_EXPORT2 ucase_toFullTitle(const UCaseProps *csp, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, const char *locale,
                                           int32_t *locCache) {
    *pString = nullptr;
    return toUpperOrTitle(csp, c, iter, context, pString, locale, locCache, false);
}

namespace {

// The full mapping of c when it is its simple mapping in every locale and
// with every option, else -1. Units without an exception record, and those
// whose record has no conditional rule and no full mapping, qualify.
inline int32_t simpleFullMapping(const UCaseProps *csp, UCaseSimpleMapping mapping, UChar32 c) {
    const uint16_t props = trieWord(csp, c);
    if (!isException(props)) {
        const int32_t type = typeOf(props);
        const bool maps = mapping == UCASE_SIMPLE_UPPER ? type == UCASE_LOWER : type >= UCASE_UPPER;
        return maps ? c + deltaOf(props) : c;
    }
    const Exception e(csp, props);
    // -1 cannot be mistaken for a code point and tells the caller to use a full mapping function.
    if ((e.word() & (kExcConditionalSpecial | kExcConditionalFold)) != 0 || e.has(SLOT_FULL_MAPPINGS)) {
        return -1;
    }
    switch (mapping) {
    case UCASE_SIMPLE_LOWER:
        return e.has(SLOT_LOWER) ? int32_t(e.slot(SLOT_LOWER)) : c;
    case UCASE_SIMPLE_UPPER:
        return e.has(SLOT_UPPER) ? int32_t(e.slot(SLOT_UPPER)) : c;
    default:
        return e.has(SLOT_FOLD) ? int32_t(e.slot(SLOT_FOLD)) : e.has(SLOT_LOWER) ? int32_t(e.slot(SLOT_LOWER)) : c;
    }
}

}  // namespace

namespace {

// The simple full mappings of U+0000..U+07FF (Latin, Greek, Cyrillic,
// Armenian, Hebrew, Arabic), one table per mapping, for the compiled-in
// properties; kNotSimple where the full mapping needs the general path.
// I, i and J are left to the caller's locale check.
constexpr UChar32 kSimpleTableLimit = 0x800;
constexpr UChar kNotSimple = 0xffff;

struct SimpleMappingTables {
    // The first index is the value of a UCaseSimpleMapping, so the three plain mappings must keep
    // the values 0 to 2. The tables take 3 * 2048 * 2 bytes, or 12 KiB.
    UChar map[3][kSimpleTableLimit];
    SimpleMappingTables() {
        for (int m = 0; m < 3; ++m) {
            for (UChar32 c = 0; c < kSimpleTableLimit; ++c) {
                const int32_t result = simpleFullMapping(&ucase_props_singleton, UCaseSimpleMapping(m), c);
                // (c | 0x20) != 0x69 shuts out both U+0049 and U+0069; 0x4a is J. The result must
                // be a single unit and no surrogate, because a run writes one unit for each one it
                // reads.
                const bool plain = result >= 0 && result <= 0xffff && !U16_IS_SURROGATE(result) &&
                                   (c | 0x20) != 0x69 && c != 0x4a;
                map[m][c] = plain ? UChar(result) : kNotSimple;
            }
        }
    }
};

const SimpleMappingTables &simpleMappingTables() {
    // Built at the first call; C++ makes other threads wait while a static local is being
    // initialized.
    static const SimpleMappingTables tables;
    return tables;
}

}  // namespace

// Maps units from the start of src while each has a one-unit mapping free of context, and returns
// how many it did. If that is less than length, the caller must take the code point there through
// a full mapping function. A null dest just counts. Each unit is read before its place is written,
// so dest may be src.
U_CAPI int32_t U_EXPORT2 ucase_mapSimpleRun(const UCaseProps *csp, UCaseSimpleMapping mapping,
                                            const UChar *src, int32_t length, UChar *dest) {
    const bool rootIJ = mapping >= UCASE_SIMPLE_LOWER_ROOT;
    // The _ROOT mappings must follow one another in the order of the plain ones, so that the
    // difference is the plain mapping.
    if (rootIJ) mapping = UCaseSimpleMapping(mapping - UCASE_SIMPLE_LOWER_ROOT);
    // The tables hold the compiled-in data, so other properties must go through their own trie.
    const UChar *table = csp == &ucase_props_singleton ? simpleMappingTables().map[mapping] : nullptr;
    int32_t i = 0;
    for (; i < length; ++i) {
        const UChar c = src[i];
        int32_t result;
        if (table != nullptr && c < kSimpleTableLimit && table[c] != kNotSimple) {
            result = table[c];
        } else if (rootIJ && ((c | 0x20) == 0x69 || c == 0x4a)) {  // I, i or J under root rules
            const bool maps = mapping == UCASE_SIMPLE_UPPER ? c == 0x69 : c != 0x69;
            result = maps ? c ^ 0x20 : c;
        } else if (table != nullptr && c < kSimpleTableLimit) {
            break;
        } else {
            if (U16_IS_SURROGATE(c)) break;
            result = simpleFullMapping(csp, mapping, c);
            if (result < 0 || result > 0xffff || U16_IS_SURROGATE(result)) break;
        }
        if (dest != nullptr) dest[i] = UChar(result);
    }
    return i;
}

U_CAPI int32_t U_EXPORT2 ucase_toFullFolding(const UCaseProps *csp, UChar32 c, const UChar **pString,
                                             uint32_t options) {
    UChar32 result = c;
    *pString = nullptr;
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) {
        if (typeOf(props) >= UCASE_UPPER) result = c + deltaOf(props);
        return selfAsComplement(result, c);
    }
    Exception e(csp, props);
    if (e.word() & kExcConditionalFold) {
        bool turkic = (options & 0xff) != U_FOLD_CASE_DEFAULT;
        if (c == 0x49) return turkic ? 0x131 : 0x69;
        if (c == 0x130) {
            if (turkic) return 0x69;
            *pString = iDot;
            return 2;
        }
    } else if (e.has(SLOT_FULL_MAPPINGS)) {
        uint32_t full = e.slot(SLOT_FULL_MAPPINGS);
        int32_t length = int32_t((full >> 4) & kFullLengthMask);
        if (length != 0) {
            *pString = e.strings() + (full & kFullLengthMask);
            return length;
        }
    }
    if (e.has(SLOT_FOLD)) {
        result = UChar32(e.slot(SLOT_FOLD));
    } else if (e.has(SLOT_LOWER)) {
        result = UChar32(e.slot(SLOT_LOWER));
    }
    return selfAsComplement(result, c);
}

// Keeps the parsed result in *locCache, so the caller sets that to UCASE_LOC_UNKNOWN before the
// first call and again for a new locale; any other value is returned without a look at locale. A
// null locale or an unlisted language gives root rules.
U_CAPI int32_t U_EXPORT2 ucase_getCaseLocale(const char *locale, int32_t *locCache) {
    if (locCache != nullptr && *locCache != UCASE_LOC_UNKNOWN) return *locCache;
    int32_t result = UCASE_LOC_ROOT;
    if (locale != nullptr) {
        if (hasLanguage(locale, "tr", "tur") || hasLanguage(locale, "az", "aze")) {
            result = UCASE_LOC_TURKISH;
        } else if (hasLanguage(locale, "lt", "lit")) {
            result = UCASE_LOC_LITHUANIAN;
        } else if (hasLanguage(locale, "nl", "nld")) {
            result = UCASE_LOC_DUTCH;
        }
    }
    if (locCache != nullptr) *locCache = result;
    return result;
}

namespace {

UBool U_CALLCONV addRangeStart(const void *context, UChar32 start, UChar32, uint32_t) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
    return TRUE;
}

// Unfold table header: {rows, row width, string width}; rows follow it.
enum { UNFOLD_ROWS, UNFOLD_ROW_WIDTH, UNFOLD_STRING_WIDTH };

// Compares s (length units) with a NUL-padded row string of at most width units.
int32_t compareWithRow(const UChar *s, int32_t length, const UChar *row, int32_t width) {
    // Rows shorter than width end in NUL. "ss" against a row s, s, 0 reaches the NUL with i ==
    // length and gives 0; against s, s, s it gives -1.
    for (int32_t i = 0; i < width; ++i) {
        if (row[i] == 0) return i < length ? 1 : 0;  // the row string ended first
        if (i == length) return -1;                   // s ended first
        if (s[i] != row[i]) return int32_t(s[i]) - int32_t(row[i]);
    }
    return length > width ? 1 : 0;
}

}  // namespace

U_CAPI void U_EXPORT2 ucase_addPropertyStarts(const UCaseProps *csp, const USetAdder *sa, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) return;
    utrie2_enum(&csp->trie, nullptr, addRangeStart, sa);
}

U_CAPI void U_EXPORT2 ucase_addCaseClosure(const UCaseProps *csp, UChar32 c, const USetAdder *sa) {
    // The Turkic dotted and dotless i would join i and I with other letters
    // under the default folding; they get explicit closures.
    switch (c) {
    case 0x49:
        sa->add(sa->set, 0x69);
        return;
    case 0x69:
        sa->add(sa->set, 0x49);
        return;
    case 0x130:
        sa->addString(sa->set, iDot, 2);
        return;
    case 0x131:
        return;
    default:
        break;
    }
    uint16_t props = trieWord(csp, c);
    if (!isException(props)) {
        // A plain code point has one partner, a delta away. The type test keeps kIgnorable of
        // uncased ones from being read as a delta.
        if (typeOf(props) != UCASE_NONE && deltaOf(props) != 0) sa->add(sa->set, c + deltaOf(props));
        return;
    }
    Exception e(csp, props);
    for (int slot : {SLOT_LOWER, SLOT_FOLD, SLOT_UPPER, SLOT_TITLE}) {
        if (e.has(slot)) sa->add(sa->set, UChar32(e.slot(slot)));
    }
    const UChar *strings = e.strings();
    int32_t closureLength = e.has(SLOT_CLOSURE) ? int32_t(e.slot(SLOT_CLOSURE) & kFullLengthMask) : 0;
    const UChar *closure = strings;
    if (e.has(SLOT_FULL_MAPPINGS)) {
        uint32_t full = e.slot(SLOT_FULL_MAPPINGS);
        int32_t lowerLength = int32_t(full & kFullLengthMask), foldLength = int32_t((full >> 4) & kFullLengthMask);
        if (foldLength != 0) sa->addString(sa->set, strings + lowerLength, foldLength);
        // The closure code points lie behind all four full mapping strings, so the four lengths
        // add up to the offset.
        closure += lowerLength + foldLength + ((full >> 8) & kFullLengthMask) + ((full >> 12) & kFullLengthMask);
    }
    for (int32_t i = 0; i < closureLength;) {
        UChar32 cp = closure[i++];
        if ((cp & 0xfc00) == 0xd800 && i < closureLength && (closure[i] & 0xfc00) == 0xdc00) {
            // Joins a surrogate pair in one step; the constant takes out both surrogate bases and
            // adds 0x10000: D801 DC00 gives U+10400.
            cp = (cp << 10) + closure[i++] - ((0xd800 << 10) + 0xdc00 - 0x10000);
        }
        sa->add(sa->set, cp);
    }
}

// Finds by binary search the row whose folded string is s and adds its code points with their
// closures; without such a row it adds nothing and returns FALSE. Units are compared exactly, so s
// must already be case-folded to match.
U_CAPI UBool U_EXPORT2 ucase_addStringCaseClosure(const UCaseProps *csp, const UChar *s, int32_t length,
                                                   const USetAdder *sa) {
    const UChar *unfold = csp->unfold;
    if (unfold == nullptr || s == nullptr || length <= 1) return FALSE;
    int32_t rows = unfold[UNFOLD_ROWS], width = unfold[UNFOLD_ROW_WIDTH];
    int32_t stringWidth = unfold[UNFOLD_STRING_WIDTH];
    if (length > stringWidth) return FALSE;
    // The header takes up a full row of width units, though it uses three.
    const UChar *table = unfold + width;  // after the header row
    int32_t low = 0, high = rows;
    while (low < high) {
        int32_t mid = (low + high) / 2;
        const UChar *row = table + mid * width;
        // The rows must be sorted by their strings in code unit order for this search to work.
        int32_t result = compareWithRow(s, length, row, stringWidth);
        if (result < 0) {
            high = mid;
        } else if (result > 0) {
            low = mid + 1;
        } else {
            // After the string columns come the code points, ended by a NUL or the row's end. A
            // row for "ss" would hold U+00DF here.
            for (int32_t i = stringWidth; i < width && row[i] != 0;) {
                UChar32 c = row[i++];
                if ((c & 0xfc00) == 0xd800 && i < width && (row[i] & 0xfc00) == 0xdc00) {
                    c = (c << 10) + row[i++] - ((0xd800 << 10) + 0xdc00 - 0x10000);
                }
                sa->add(sa->set, c);
                ucase_addCaseClosure(csp, c, sa);
            }
            return TRUE;
        }
    }
    return FALSE;
}

U_CAPI UBool U_EXPORT2 ucase_hasBinaryProperty(UChar32 c, UProperty which) {
    const UCaseProps *csp = &ucase_props_singleton;
    const UChar *resultString;
    // Set to root in advance, so the locale argument is not parsed and no language rule applies.
    int32_t locCache = UCASE_LOC_ROOT;
    switch (which) {
    case UCHAR_LOWERCASE:
        return ucase_getType(csp, c) == UCASE_LOWER;
    case UCHAR_UPPERCASE:
        return ucase_getType(csp, c) == UCASE_UPPER;
    case UCHAR_SOFT_DOTTED:
        return ucase_isSoftDotted(csp, c);
    case UCHAR_CASE_SENSITIVE:
        return ucase_isCaseSensitive(csp, c);
    case UCHAR_CASED:
        return ucase_getType(csp, c) != UCASE_NONE;
    case UCHAR_CASE_IGNORABLE:
        return (ucase_getTypeOrIgnorable(csp, c) & 4) != 0;
    case UCHAR_CHANGES_WHEN_LOWERCASED:
        // Unchanged code points return a negative complement, so >= 0 means a change. The null
        // iterator makes the context tests false, and the string itself is not used.
        return ucase_toFullLower(csp, c, nullptr, nullptr, &resultString, "", &locCache) >= 0;
    case UCHAR_CHANGES_WHEN_UPPERCASED:
        return ucase_toFullUpper(csp, c, nullptr, nullptr, &resultString, "", &locCache) >= 0;
    case UCHAR_CHANGES_WHEN_TITLECASED:
        return ucase_toFullTitle(csp, c, nullptr, nullptr, &resultString, "", &locCache) >= 0;
    case UCHAR_CHANGES_WHEN_CASEMAPPED:
        return ucase_toFullLower(csp, c, nullptr, nullptr, &resultString, "", &locCache) >= 0 ||
               ucase_toFullUpper(csp, c, nullptr, nullptr, &resultString, "", &locCache) >= 0 ||
               ucase_toFullTitle(csp, c, nullptr, nullptr, &resultString, "", &locCache) >= 0;
    default:
        return FALSE;
    }
}

U_CAPI UChar32 U_EXPORT2 u_tolower(UChar32 c) { return ucase_tolower(&ucase_props_singleton, c); }
U_CAPI UChar32 U_EXPORT2 u_toupper(UChar32 c) { return ucase_toupper(&ucase_props_singleton, c); }
U_CAPI UChar32 U_EXPORT2 u_totitle(UChar32 c) { return ucase_totitle(&ucase_props_singleton, c); }
U_CAPI UChar32 U_EXPORT2 u_foldCase(UChar32 c, uint32_t options) {
    return ucase_fold(&ucase_props_singleton, c, options);
}
U_CAPI UBool U_EXPORT2 u_isULowercase(UChar32 c) { return ucase_getType(&ucase_props_singleton, c) == UCASE_LOWER; }
U_CAPI UBool U_EXPORT2 u_isUUppercase(UChar32 c) { return ucase_getType(&ucase_props_singleton, c) == UCASE_UPPER; }
