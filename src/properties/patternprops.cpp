// Pattern syntax predicates from the compiled-in tables of patternprops_data.h.
#include "properties/patternprops.h"

namespace {

#include "properties/patternprops_data.h"

// Bits of a latin1 entry. isSyntaxOrWhiteSpace tests kEither alone, so an entry with kSyntax or
// kWhiteSpace needs kEither as well for the predicates to agree.
enum { kEither = 1, kSyntax = 2, kWhiteSpace = 4 };

// The word of the U+2000..U+303F tables that holds c's bit.
uint32_t bitIn(const uint32_t *words, UChar32 c) {
    // Each index2000 entry picks the word for 32 code points: U+2028 uses entry 1, bit 8. c must
    // lie in U+2000..U+303F, which the callers' range checks ensure.
    return (words[index2000[(c - 0x2000) >> 5]] >> (c & 0x1f)) & 1;
}

}  // namespace

U_NAMESPACE_BEGIN

UBool PatternProps::isSyntax(UChar32 c) {
    if (c < 0) return FALSE;
    if (c <= 0xff) return (latin1[c] & kSyntax) != 0;
    if (c < 0x2010) return FALSE;
    if (c <= 0x3030) return bitIn(syntax2000, c) != 0;
    // Of this range just the two code points at either end are syntax: U+FD3E, U+FD3F, U+FE45 and
    // U+FE46.
    if (0xfd3e <= c && c <= 0xfe46) return c <= 0xfd3f || 0xfe45 <= c;
    return FALSE;
}

UBool PatternProps::isSyntaxOrWhiteSpace(UChar32 c) {
    if (c < 0) return FALSE;
    if (c <= 0xff) return (latin1[c] & kEither) != 0;
    // Starts lower than isSyntax, because U+200E and U+200F are white space but not syntax.
    if (c < 0x200e) return FALSE;
    if (c <= 0x3030) return bitIn(syntaxOrWhiteSpace2000, c) != 0;
    if (0xfd3e <= c && c <= 0xfe46) return c <= 0xfd3f || 0xfe45 <= c;
    return FALSE;
}

UBool PatternProps::isWhiteSpace(UChar32 c) {
    if (c < 0) return FALSE;
    if (c <= 0xff) return (latin1[c] & kWhiteSpace) != 0;
    if (0x200e <= c && c <= 0x2029) return c <= 0x200f || 0x2028 <= c;
    return FALSE;
}

const UChar *PatternProps::skipWhiteSpace(const UChar *s, int32_t length) {
    while (length > 0 && isWhiteSpace(*s)) {
        ++s;
        --length;
    }
    return s;
}

const UChar *PatternProps::trimWhiteSpace(const UChar *s, int32_t &length) {
    if (length <= 0) {
        // A negative length is reported back as 0.
        length = 0;
        return s;
    }
    int32_t start = 0, limit = length;
    while (start < limit && isWhiteSpace(s[start])) ++start;
    while (start < limit && isWhiteSpace(s[limit - 1])) --limit;
    // Text of nothing but white space ends with start == limit, giving length 0 and a pointer to
    // the old end.
    length = limit - start;
    return s + start;
}

UBool PatternProps::isIdentifier(const UChar *s, int32_t length) {
    if (length <= 0) return FALSE;
    return skipIdentifier(s, length) == s + length;
}

const UChar *PatternProps::skipIdentifier(const UChar *s, int32_t length) {
    while (length > 0 && !isSyntaxOrWhiteSpace(*s)) {
        ++s;
        --length;
    }
    return s;
}

U_NAMESPACE_END
