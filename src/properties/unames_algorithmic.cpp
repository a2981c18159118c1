// Algorithmic name ranges: a prefix and the code point in hexadecimal
// (type 0), or a prefix and one element per factor of a mixed-radix
// number (type 1, the Hangul syllables).
#include <string.h>

#include "properties/unames_data.h"

// Code points in a range get their names by calculation, and names are turned back into code
// points by the reverse calculation. A record holds a 12-byte header, for type 1 the 16-bit
// factors, then the prefix and for type 1 the elements, all as NUL-terminated strings.
// validateRanges must accept the records first, since the other functions follow offsets and
// strings without bounds checks. getRangeName and findInRange are inverses, while measureRange
// gives the length limit and the characters used.
U_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kRangeHeaderSize = 12;
constexpr int32_t kMaxFactors = 8;
const char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// Nothing is checked here, so the 12 header bytes at offset must be known to lie inside the
// payload. For type 0 variant is the number of hex digits, for type 1 the number of factors.
void CharNames::readRange(uint32_t offset, Range &range) const {
    range.offset = offset;
    range.start = static_cast<UChar32>(read32(offset));
    range.end = static_cast<UChar32>(read32(offset + 4));
    range.type = bytes[offset + 8];
    range.variant = bytes[offset + 9];
    range.size = read16(offset + 10);
}

const char *CharNames::rangeString(const Range &range, uint32_t at) const {
    return reinterpret_cast<const char *>(bytes + range.offset + at);
}

// Strings have no index, so this walks over the prefix, all elements of the earlier factors and
// then index more. With factors 19, 21 and 28, element 2 of factor 1 lies 1 + 19 + 2 strings after
// the start of the prefix.
const char *CharNames::rangeElement(const Range &range, int32_t factor, uint32_t index) const {
    const char *s = rangeString(range, kRangeHeaderSize + 2 * range.variant);
    s += strlen(s) + 1;  // the prefix
    for (int32_t f = 0; f < factor; ++f) {
        for (uint16_t n = read16(range.offset + kRangeHeaderSize + 2 * f); n > 0; --n) s += strlen(s) + 1;
    }
    for (; index > 0; --index) s += strlen(s) + 1;
    return s;
}

UBool CharNames::validateRanges() const {
    uint32_t count = rangeCount();
    uint32_t offset = rangesOffset + 4;
    UChar32 previousEnd = -1;
    for (uint32_t i = 0; i < count; ++i) {
        // Subtracting from limit avoids a wrap that offset + 12 could cause, and the first test
        // keeps the subtraction itself from wrapping.
        if (limit < kRangeHeaderSize || offset > limit - kRangeHeaderSize) return false;
        Range range;
        readRange(offset, range);
        // A size of at least 12 also guarantees that the walk moves forward.
        if (range.size < kRangeHeaderSize || range.size > limit - offset) return false;
        // Ranges must ascend without overlap. Because previousEnd begins at -1, a start that reads
        // as negative is rejected too.
        if (range.start <= previousEnd || range.start > range.end || range.end > 0x10FFFF) return false;
        previousEnd = range.end;
        const uint8_t *recordEnd = bytes + offset + range.size;
        // Checks that `strings` NUL-terminated strings start at p inside the record.
        auto skipStrings = [&](const uint8_t *&p, uint32_t strings) {
            for (; strings > 0; --strings) {
                const void *nul = p < recordEnd ? memchr(p, 0, recordEnd - p) : nullptr;
                if (nul == nullptr) return false;
                p = static_cast<const uint8_t *>(nul) + 1;
            }
            return true;
        };
        const uint8_t *p = bytes + offset + kRangeHeaderSize;
        if (range.type == 0) {
            // The number must fit the digits.
            if (range.variant < 1 || range.variant > kMaxFactors ||
                (range.variant < 8 && static_cast<uint32_t>(range.end) >> (4 * range.variant) != 0) ||
                !skipStrings(p, 1)) {
                return false;
            }
        } else if (range.type == 1) {
            if (range.variant < 1 || range.variant > kMaxFactors ||
                kRangeHeaderSize + 2u * range.variant > range.size) {
                return false;
            }
            // The digits of every code point of the range must exist.
            uint64_t product = 1;
            for (int32_t f = 0; f < range.variant; ++f) {
                uint16_t factor = read16(offset + kRangeHeaderSize + 2 * f);
                // getRangeName divides by each factor.
                if (factor == 0) return false;
                product *= factor;
            }
            // Factors 19, 21 and 28 give 11172 combinations, exactly enough for U+AC00..U+D7A3.
            // With fewer combinations than code points, two code points would share a name.
            if (product < static_cast<uint64_t>(range.end - range.start) + 1) return false;
            p += 2 * range.variant;
            if (!skipStrings(p, 1)) return false;
            for (int32_t f = 0; f < range.variant; ++f) {
                if (!skipStrings(p, read16(offset + kRangeHeaderSize + 2 * f))) return false;
            }
        } else {
            return false;
        }
        offset += range.size;
    }
    return true;
}

// The caller must pass a c that lies inside the range. For type 0 the digits run from the highest
// down with leading zeros kept: 0x4E00 with 5 digits ends in 04E00.
int32_t CharNames::getRangeName(const Range &range, UChar32 c, char *buffer, int32_t capacity) const {
    NameWriter writer(buffer, capacity);
    if (range.type == 0) {
        writer.put(rangeString(range, kRangeHeaderSize));
        for (int32_t shift = 4 * (range.variant - 1); shift >= 0; shift -= 4) {
            writer.put(kHexDigits[(c >> shift) & 15]);
        }
        return writer.length;
    }
    uint32_t digits[kMaxFactors];
    uint32_t value = static_cast<uint32_t>(c - range.start);
    // The last factor is the lowest digit, so digits are found from the back and written from the
    // front. For U+D55C with factors 19, 21 and 28 the value is 10588: 10588 % 28 = 4, 378 % 21 =
    // 0, and 18 remains, giving digits 18, 0, 4.
    for (int32_t f = range.variant - 1; f >= 0; --f) {
        uint16_t factor = read16(range.offset + kRangeHeaderSize + 2 * f);
        digits[f] = value % factor;
        value /= factor;
    }
    writer.put(rangeString(range, kRangeHeaderSize + 2 * range.variant));
    for (int32_t f = 0; f < range.variant; ++f) writer.put(rangeElement(range, f, digits[f]));
    return writer.length;
}

// Elements of different factors combine freely, so the maximum is the prefix plus the longest
// element of each factor. It is an upper bound if the range ends before that combination occurs.
int32_t CharNames::measureRange(const Range &range) {
    const char *prefix = rangeString(range, kRangeHeaderSize + (range.type == 1 ? 2 * range.variant : 0));
    int32_t length = static_cast<int32_t>(strlen(prefix));
    addToSet(prefix, length);
    if (range.type == 0) return length + range.variant;
    for (int32_t f = 0; f < range.variant; ++f) {
        int32_t longest = 0;
        const char *element = rangeElement(range, f, 0);
        for (uint16_t n = read16(range.offset + kRangeHeaderSize + 2 * f); n > 0; --n) {
            int32_t elementLength = static_cast<int32_t>(strlen(element));
            addToSet(element, elementLength);
            if (elementLength > longest) longest = elementLength;
            element += elementLength + 1;
        }
        length += longest;
    }
    return length;
}

// The comparison is exact, so the name must already be in upper case; -1 means that it does not
// belong to this range.
UChar32 CharNames::findInRange(const Range &range, const char *upperName) const {
    const char *prefix = rangeString(range, kRangeHeaderSize + (range.type == 1 ? 2 * range.variant : 0));
    size_t prefixLength = strlen(prefix);
    if (strncmp(upperName, prefix, prefixLength) != 0) return -1;
    const char *rest = upperName + prefixLength;
    if (range.type == 0) {
        uint32_t value = 0;
        for (int32_t i = 0; i < range.variant; ++i) {
            // strchr also finds the terminating NUL, so without the test for 0 a name that is too
            // short would yield a digit of 16.
            const char *digit = rest[i] != 0 ? strchr(kHexDigits, rest[i]) : nullptr;
            if (digit == nullptr) return -1;
            value = value << 4 | static_cast<uint32_t>(digit - kHexDigits);
        }
        if (rest[range.variant] != 0) return -1;
        // Eight digits can exceed the signed range, hence the unsigned comparison before the cast
        // back.
        return value >= static_cast<uint32_t>(range.start) && value <= static_cast<uint32_t>(range.end)
                   ? static_cast<UChar32>(value)
                   : -1;
    }
    uint32_t index;
    return findElements(range, rest, 0, 0, index) ? range.start + static_cast<UChar32>(index) : -1;
}

/*
 * Matches rest against one element of each factor from `factor` on, trying
 * the elements in order so that the smallest matching code point wins (an
 * element may be a prefix of another, or empty).
 */
UBool CharNames::findElements(const Range &range, const char *rest, int32_t factor, uint32_t index,
                              uint32_t &found) const {
    if (factor == range.variant) {
        // Leftover text or an index past the range end returns false, which sends the callers back
        // to try their next element.
        if (*rest != 0 || index > static_cast<uint32_t>(range.end - range.start)) return false;
        found = index;
        return true;
    }
    uint16_t count = read16(range.offset + kRangeHeaderSize + 2 * factor);
    const char *element = rangeElement(range, factor, 0);
    for (uint16_t digit = 0; digit < count; ++digit) {
        size_t length = strlen(element);
        // With elements G and GG, the text GGA first matches G; if the rest GA fits no later
        // factor, the loop goes on to GG. The index grows as the digits are read: digits 18, 0, 4
        // give (18 * 21 + 0) * 28 + 4 = 10588.
        if (strncmp(rest, element, length) == 0 &&
            findElements(range, rest + length, factor + 1, index * count + digit, found)) {
            return true;
        }
        element += length + 1;
    }
    return false;
}

U_NAMESPACE_END
