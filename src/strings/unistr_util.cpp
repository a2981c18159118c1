// UnicodeString trimming and unescaping, and the Appendable that writes into
// a UnicodeString.
#include "vok/uchar.h"
#include "vok/unistr.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

// Trims white space, resolves backslash escapes, and lets code that writes to an Appendable build
// up a UnicodeString. Trimming and unescaping first scan the unit array directly and change a
// string just after the positions are known. The Appendable methods add text by replacing zero
// units at the end of str, and take a string that is no longer writable as the sign of failure.
U_NAMESPACE_BEGIN

namespace {

bool isTrimmed(UChar32 c) { return c == 0x20 || u_isWhitespace(c); }

// Lets u_unescapeAt read the string through a callback; context is the UnicodeString itself.
UChar U_CALLCONV unitAt(int32_t offset, void *context) {
    return static_cast<const UnicodeString *>(context)->charAt(offset);
}

}  // namespace

UnicodeString &UnicodeString::trim() {
    if (isBogus()) {
        return *this;
    }
    const UChar *array = getBuffer();
    int32_t limit = length();
    while (limit > 0) {
        int32_t i = limit;
        UChar32 c;
        // Steps over whole code points, so a surrogate pair is tested as one character and not
        // split.
        U16_PREV(array, 0, i, c);
        if (!isTrimmed(c)) {
            break;
        }
        limit = i;
    }
    int32_t start = 0;
    // For a string of white space alone limit is already 0, and this scan does not run.
    while (start < limit) {
        int32_t i = start;
        UChar32 c;
        U16_NEXT(array, i, limit, c);
        if (!isTrimmed(c)) {
            break;
        }
        start = i;
    }
    // The tail goes first because limit counts from the old start. With two spaces, "ab" and one
    // space, limit is 4 and start is 2: cutting to 4 and then removing 2 leaves "ab".
    if (limit < length()) {
        truncate(limit);
    }
    if (start > 0) {
        remove(0, start);
    }
    return *this;
}

UChar32 UnicodeString::unescapeAt(int32_t &offset) const {
    // The const_cast merely satisfies the void pointer parameter; unitAt does not modify the
    // string.
    return u_unescapeAt(unitAt, &offset, length(), const_cast<UnicodeString *>(this));
}

UnicodeString UnicodeString::unescape() const {
    UnicodeString result;
    const UChar *array = getBuffer();
    const int32_t len = length();
    int32_t runStart = 0;
    for (int32_t i = 0; i < len;) {
        if (array[i] != 0x5c) {
            ++i;
            continue;
        }
        result.append(array, runStart, i - runStart);
        ++i;  // past the backslash
        const UChar32 c = unescapeAt(i);
        // One malformed escape discards the whole result, so the caller gets an empty string and
        // not a partial one.
        if (c < 0) {
            result.remove();
            return result;
        }
        result.append(c);
        runStart = i;
    }
    result.append(array, runStart, len - runStart);
    return result;
}

UnicodeStringAppendable::~UnicodeStringAppendable() {}

UBool UnicodeStringAppendable::appendCodeUnit(UChar c) {
    return str.doReplace(str.length(), 0, &c, 0, 1).isWritable();
}

UBool UnicodeStringAppendable::appendCodePoint(UChar32 c) {
    // The unsigned cast makes negative values huge, so one comparison rejects both ends of the
    // range.
    if ((uint32_t)c > 0x10ffff) {
        return FALSE;
    }
    UChar units[U16_MAX_LENGTH];
    int32_t length = 0;
    UBool isError = FALSE;
    U16_APPEND(units, length, U16_MAX_LENGTH, c, isError);
    return !isError && str.doReplace(str.length(), 0, units, 0, length).isWritable();
}

UBool UnicodeStringAppendable::appendString(const UChar *s, int32_t length) {
    return str.doReplace(str.length(), 0, s, 0, length).isWritable();
}

UBool UnicodeStringAppendable::reserveAppendCapacity(int32_t appendCapacity) {
    // Summed in 64 bits, so a large request is refused instead of wrapping to a small one.
    const int64_t needed = (int64_t)str.length() + appendCapacity;
    return appendCapacity >= 0 && needed <= INT32_MAX && str.cloneArrayIfNeeded((int32_t)needed);
}

UChar *UnicodeStringAppendable::getAppendBuffer(int32_t minCapacity, int32_t desiredCapacityHint,
                                                UChar *scratch, int32_t scratchCapacity,
                                                int32_t *resultCapacity) {
    if (minCapacity < 1 || scratchCapacity < minCapacity) {
        *resultCapacity = 0;
        return nullptr;
    }
    const int32_t oldLength = str.length();
    const int64_t least = (int64_t)oldLength + minCapacity;
    const int64_t desired = (int64_t)oldLength + (desiredCapacityHint > minCapacity ? desiredCapacityHint : minCapacity);
    // Tries the generous size first, then the bare minimum. With length 10, minimum 5 and hint 100
    // it asks for 110 units, then for 15, and falls back to scratch if both fail.
    if (least <= INT32_MAX &&
        ((desired <= INT32_MAX && str.cloneArrayIfNeeded((int32_t)desired, (int32_t)desired)) ||
         str.cloneArrayIfNeeded((int32_t)least, (int32_t)least))) {
        *resultCapacity = str.getCapacity() - oldLength;
        // Points into the string's own array behind its text. The length is unchanged, so units
        // written here count just once they are passed to appendString.
        return str.getArrayStart() + oldLength;
    }
    *resultCapacity = scratchCapacity;
    return scratch;
}

U_NAMESPACE_END
