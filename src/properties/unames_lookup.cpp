// Names of code points and code points of names: algorithmic ranges first,
// then the stored names, then (extended choice) the synthetic names.
#include <string.h>

#include "foundation/cstring.h"
#include "properties/unames_data.h"

// Translates between code points and names by trying several sources in a fixed order. The range
// callbacks return true to go on to the next range and false to stop, and they hand their results
// back through captured locals. A code point inside an algorithmic range never reaches the stored
// names, even for a choice to which ranges give no name. Only the extended choice falls back to
// synthetic names.
U_NAMESPACE_BEGIN

namespace {

// Longer names are never looked up: no name is that long.
constexpr int32_t kMaxLookupLength = 119;

bool rangesApply(int32_t choice) { return choice == U_NAME_MODERN || choice == U_NAME_EXTENDED; }

}  // namespace

int32_t CharNames::getName(UChar32 c, int32_t choice, char *buffer, int32_t capacity) const {
    int32_t length = 0;
    bool inRange = false;
    forEachRange([&](const Range &range) {
        // Stopping as soon as c lies before a range relies on the ranges coming in ascending
        // order.
        if (c < range.start || c > range.end) return c > range.end;
        inRange = true;
        if (rangesApply(choice)) length = getRangeName(range, c, buffer, capacity);
        return false;
    });
    if (!inRange) length = getStoredName(c, choice, buffer, capacity);
    if (length == 0 && choice == U_NAME_EXTENDED) length = unames_getExtendedName(c, buffer, capacity);
    return length;
}

UChar32 CharNames::findCodePoint(int32_t choice, const char *name, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return 0xFFFF;
    char upper[kMaxLookupLength + 1], lower[kMaxLookupLength + 1];
    int32_t i = 0;
    for (; name[i] != 0; ++i) {
        // A name of exactly 119 characters passes and its terminator takes the last array element;
        // a 120th character fails here.
        if (i == kMaxLookupLength) {
            errorCode = U_ILLEGAL_CHAR_FOUND;
            return 0xFFFF;
        }
        upper[i] = uprv_toupper(name[i]);
        lower[i] = uprv_asciitolower(name[i]);
    }
    upper[i] = lower[i] = 0;
    UChar32 found = -1;
    // No other source is tried for a bracketed name, so outside the extended choice it ends in the
    // error below.
    if (lower[0] == '<') {
        if (choice == U_NAME_EXTENDED) found = unames_parseExtendedName(lower);
    } else {
        if (rangesApply(choice)) {
            forEachRange([&](const Range &range) {
                found = findInRange(range, upper);
                return found < 0;
            });
        }
        if (found < 0) found = findStoredName(choice, upper);
    }
    if (found < 0) {
        errorCode = U_ILLEGAL_CHAR_FOUND;
        return 0xFFFF;
    }
    return found;
}

void CharNames::enumNames(UChar32 start, UChar32 limit, UCharNameEnumFn *fn, void *context,
                          int32_t choice) const {
    // c is the next code point to report. With a range 100..199, start 90 and limit 150, the
    // stored names cover 90..99, the range covers 100..149, and c then becomes 200, so the final
    // call is skipped.
    UChar32 c = start;
    bool stopped = false;
    forEachRange([&](const Range &range) {
        if (range.end < c) return true;
        if (range.start >= limit) return false;
        if (c < range.start && !enumStoredNames(c, range.start, fn, context, choice)) {
            stopped = true;
            return false;
        }
        if (c < range.start) c = range.start;
        if (rangesApply(choice)) {
            char name[UNAMES_NAME_BUFFER_SIZE];
            for (; c <= range.end && c < limit; ++c) {
                int32_t length = getRangeName(range, c, name, UNAMES_NAME_BUFFER_SIZE - 1);
                name[length] = 0;
                if (!fn(context, c, static_cast<UCharNameSelector>(choice), name, length)) {
                    stopped = true;
                    return false;
                }
            }
        }
        c = range.end + 1;
        return c < limit;
    });
    if (!stopped && c < limit) enumStoredNames(c, limit, fn, context, choice);
}

U_NAMESPACE_END
