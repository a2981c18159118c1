// UText providers over UTF-16: a UChar array (NUL-terminated or with a
// length) and a UnicodeString. The whole text is one chunk and native
// indexes are unit indexes.
#include "vok/unistr.h"
#include "vok/utext.h"
#include "vok/utf.h"

#include "foundation/cmemory.h"
#include "strings/utext_impl.h"

// Exposes UTF-16 text in place, without copying it, so iteration runs straight over the caller's
// units. For an array of unknown length the single chunk grows as accesses and extractions reach
// further, until the NUL fixes the length. For a string the chunk mirrors the current buffer, so
// each edit has to refresh it before setting the position. The text stays the caller's and must
// outlive the UText and its shallow clones; deep clones own a private copy, which close frees.
U_NAMESPACE_USE

namespace {

// Stands in for a missing buffer, so that chunkContents points at a readable unit even for empty
// text.
const UChar kEmpty[1] = {0};

// Leaves chunkOffset alone, which keeps the position when the chunk only grows. After an edit the
// caller has to set the position again. Since nativeIndexingLimit covers the whole chunk, no index
// mapping is needed.
void setWholeChunk(UText *ut, const UChar *s, int32_t length) {
    ut->chunkContents = s;
    ut->chunkNativeStart = 0;
    ut->chunkNativeLimit = length;
    ut->chunkLength = length;
    ut->nativeIndexingLimit = length;
}

// Moves [start, limit) (pinned to length) back onto code point starts, copies
// it into dest under the fill-in convention and leaves the position after it.
int32_t extractUnits(UText *ut, const UChar *s, int32_t length, int64_t start, int64_t limit,
                     UChar *dest, int32_t destCapacity, UErrorCode *status) {
    int32_t from = (int32_t)pinIndex(start, length);
    int32_t to = (int32_t)pinIndex(limit, length);
    // The macro reads the unit at the index, and a text given with a length need not have a
    // readable unit at its end. Inside the text, an index on the trail unit of a pair moves back
    // to its lead.
    if (from < length) {
        U16_SET_CP_START(s, 0, from);
    }
    if (to < length) {
        U16_SET_CP_START(s, 0, to);
    }
    const int32_t n = to - from;
    // Copies all n units or as many as fit. The full n is reported either way: 10 units into a
    // capacity of 4 copy 4 and pass on 10.
    if (n > 0 && n <= destCapacity) {
        uprv_memcpy(dest, s + from, (size_t)n * sizeof(UChar));
    } else if (n > 0 && destCapacity > 0) {
        uprv_memcpy(dest, s + from, (size_t)destCapacity * sizeof(UChar));
    }
    utext_setNativeIndex(ut, to);
    return terminateUnits(dest, destCapacity, n, status);
}

// ---- UChar array ---------------------------------------------------------
// a: the length, or -1 while the NUL has not been found; the chunk covers
// the units known so far.

const UChar *arrayText(const UText *ut) { return (const UChar *)ut->context; }

// Scans for the NUL until the known part reaches `until` (plus a margin), never
// stopping between the units of a pair.
void scanAhead(UText *ut, int64_t until) {
    if (ut->a >= 0) {
        return;
    }
    const UChar *s = arrayText(ut);
    int64_t known = ut->chunkLength;
    // The margin of 32 saves a new scan for each step forward, and the first case keeps the sum
    // within the int32_t range of chunkLength. An access at 100 scans as far as 132.
    const int64_t goal = until > INT32_MAX - 33 ? INT32_MAX - 1 : until + 32;
    // Resumes at the known length, so units already scanned are not read again. The array must be
    // NUL-terminated, as nothing else ends the scan before the goal.
    while (known < goal && s[known] != 0) {
        ++known;
    }
    // Reading s[known] is allowed because no NUL came before it. If the scan stops at 132 and unit
    // 131 is a lead surrogate, unit 132 is taken in too and the chunk ends at 133.
    if (s[known] != 0 && known > 0 && U16_IS_LEAD(s[known - 1])) {
        ++known;
    }
    // Text that reaches the int32_t bound without a NUL is treated as ending there, which also
    // guarantees that the loop in arrayLength ends.
    if (s[known] == 0 || known >= INT32_MAX - 1) {
        ut->a = known;
        utextSetProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE, false);
    }
    setWholeChunk(ut, s, (int32_t)known);
}

// Scans in steps until the length is fixed. The chunk grows as a side effect, but its start and
// the current offset stay valid.
int64_t U_CALLCONV arrayLength(UText *ut) {
    while (ut->a < 0) {
        scanAhead(ut, (int64_t)ut->chunkLength + 4096);
    }
    return ut->a;
}

UBool U_CALLCONV arrayAccess(UText *ut, int64_t index, UBool forward) {
    // An index at the known end also scans, since more text may follow. Afterwards index lies
    // below chunkLength unless the text really ends there, so the forward result can be trusted as
    // the end test.
    if (index >= ut->chunkLength) {
        scanAhead(ut, index);
    }
    const int32_t i = (int32_t)pinIndex(index, ut->chunkLength);
    ut->chunkOffset = i;
    return forward ? i < ut->chunkLength : i > 0;
}

int32_t U_CALLCONV arrayExtract(UText *ut, int64_t start, int64_t limit, UChar *dest,
                                int32_t destCapacity, UErrorCode *status) {
    if (!extractArgumentsValid(start, limit, dest, destCapacity, status)) {
        return 0;
    }
    // Has to run before chunkLength is read below, or the range would be pinned to the part known
    // so far and cut short.
    scanAhead(ut, limit);
    return extractUnits(ut, arrayText(ut), ut->chunkLength, start, limit, dest, destCapacity,
                        status);
}

void U_CALLCONV arrayClose(UText *ut) {
    if (utextHasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        uprv_free((void *)ut->context);
        ut->context = nullptr;
    }
}

// A shallow clone shares the units. A deep clone first finds the length, working on dest because
// src is const, and then copies the units with a NUL added.
UText *U_CALLCONV arrayClone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    dest = shallowTextClone(dest, src, status);
    if (U_FAILURE(*status) || !deep) {
        return dest;
    }
    const int32_t length = (int32_t)arrayLength(dest);
    UChar *copy = (UChar *)uprv_malloc(((size_t)length + 1) * sizeof(UChar));
    // On failure dest is still a usable shallow clone over the source's units and does not own
    // them.
    if (copy == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return dest;
    }
    uprv_memcpy(copy, arrayText(dest), (size_t)length * sizeof(UChar));
    copy[length] = 0;
    dest->context = copy;
    // The chunk still points at the source's units, so it must be moved together with context.
    setWholeChunk(dest, copy, length);
    utextSetProperty(dest, UTEXT_PROVIDER_OWNS_TEXT, true);
    return dest;
}

// The null replace and copy entries make arrays read-only, and the open function does not set the
// writable property either.
const UTextFuncs ucstrFuncs = {sizeof(UTextFuncs), 0, 0, 0, arrayClone, arrayLength,
                               arrayAccess, arrayExtract, nullptr, nullptr, nullptr, nullptr,
                               arrayClose, nullptr, nullptr, nullptr};

// ---- UnicodeString -------------------------------------------------------

const UnicodeString *stringOf(const UText *ut) { return (const UnicodeString *)ut->context; }

// Points the chunk at the string's current buffer (after every edit).
void refreshChunk(UText *ut) {
    const UnicodeString *us = stringOf(ut);
    const UChar *buffer = us->getBuffer();
    // getBuffer returns null for a bogus string, which then reads as empty text.
    setWholeChunk(ut, buffer != nullptr ? buffer : kEmpty, buffer != nullptr ? us->length() : 0);
}

// Valid because refreshChunk follows every edit made through the UText. A change made directly to
// the string would not show here.
int64_t U_CALLCONV stringLength(UText *ut) { return ut->chunkLength; }

UBool U_CALLCONV stringAccess(UText *ut, int64_t index, UBool forward) {
    const int32_t i = (int32_t)pinIndex(index, ut->chunkLength);
    ut->chunkOffset = i;
    return forward ? i < ut->chunkLength : i > 0;
}

int32_t U_CALLCONV stringExtract(UText *ut, int64_t start, int64_t limit, UChar *dest,
                                 int32_t destCapacity, UErrorCode *status) {
    if (!extractArgumentsValid(start, limit, dest, destCapacity, status)) {
        return 0;
    }
    return extractUnits(ut, ut->chunkContents, ut->chunkLength, start, limit, dest, destCapacity,
                        status);
}

// Edits the string itself and returns the change in length. Replacing [1, 3) with four units gives
// a delta of 2 and a position of 3 + 2 = 5, just after the new text. A length of -1 means that
// text is NUL-terminated.
int32_t U_CALLCONV stringReplace(UText *ut, int64_t start, int64_t limit, const UChar *text,
                                 int32_t length, UErrorCode *status) {
    if (!editArgumentsValid(ut, start, limit, status)) {
        return 0;
    }
    if (text == nullptr && length != 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UnicodeString *us = (UnicodeString *)ut->context;
    const int32_t oldLength = us->length();
    const int32_t from = (int32_t)pinIndex(start, oldLength);
    const int32_t to = (int32_t)pinIndex(limit, oldLength);
    us->replace(from, to - from, text, length);
    // The edit may have moved the buffer, and stringAccess pins to chunkLength, so the chunk must
    // be current before the position is set.
    refreshChunk(ut);
    const int32_t delta = us->length() - oldLength;
    stringAccess(ut, to + delta, TRUE);
    return delta;
}

// Copies or moves a range inside the string and leaves the position after the inserted units. A
// destination strictly inside the range is refused before anything changes.
void U_CALLCONV stringCopy(UText *ut, int64_t start, int64_t limit, int64_t destIndex,
                           UBool move, UErrorCode *status) {
    if (!editArgumentsValid(ut, start, limit, status)) {
        return;
    }
    UnicodeString *us = (UnicodeString *)ut->context;
    const int32_t length = us->length();
    const int32_t from = (int32_t)pinIndex(start, length);
    const int32_t to = (int32_t)pinIndex(limit, length);
    const int32_t at = (int32_t)pinIndex(destIndex, length);
    if (from < at && at < to) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    const int32_t n = to - from;
    us->copy(from, to, at);
    int32_t after = at + n;
    if (move) {
        // The original range moved right by n when the copy went before it.
        const int32_t shift = at <= from ? n : 0;
        // Removing the original only after the copy is made means its units are still there to be
        // copied. Moving [2, 5) to 0 removes [5, 8) and leaves the position at 3.
        us->removeBetween(from + shift, to + shift);
        // The removal happened before the copy and shifted it left by n, so moving [2, 5) to 8
        // ends at 8 and not 11.
        if (at > from) {
            after -= n;
        }
    }
    refreshChunk(ut);
    stringAccess(ut, after, TRUE);
}

void U_CALLCONV stringClose(UText *ut) {
    if (utextHasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        delete stringOf(ut);
        ut->context = nullptr;
    }
}

UText *U_CALLCONV stringClone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    dest = shallowTextClone(dest, src, status);
    if (U_FAILURE(*status) || !deep) {
        return dest;
    }
    UnicodeString *copy = new UnicodeString(*stringOf(src));
    // A copy that ran out of memory becomes bogus, but a bogus source gives a bogus copy by right,
    // so that case is not an error.
    if (copy == nullptr || (copy->isBogus() && !stringOf(src)->isBogus())) {
        delete copy;
        *status = U_MEMORY_ALLOCATION_ERROR;
        return dest;
    }
    dest->context = copy;
    // Until this call the chunk points at the source string's buffer, and later edits of the
    // source would affect the clone.
    refreshChunk(dest);
    utextSetProperty(dest, UTEXT_PROVIDER_OWNS_TEXT, true);
    utextSetProperty(dest, UTEXT_PROVIDER_WRITABLE, true);
    return dest;
}

const UTextFuncs unistrFuncs = {sizeof(UTextFuncs), 0, 0, 0, stringClone, stringLength,
                                stringAccess, stringExtract, stringReplace, stringCopy, nullptr,
                                nullptr, stringClose, nullptr, nullptr, nullptr};

// Shared by both string openers. They differ only in the writable property, which has to stay off
// for a const string because the edit functions cast the const away.
UText *openString(UText *ut, const UnicodeString *s, bool writable, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if (s == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, 0, status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &unistrFuncs;
    ut->context = s;
    ut->providerProperties = (1 << UTEXT_PROVIDER_STABLE_CHUNKS) |
                             (writable ? 1 << UTEXT_PROVIDER_WRITABLE : 0);
    refreshChunk(ut);
    return ut;
}

}  // namespace

U_CAPI UText *U_EXPORT2 utext_openUChars(UText *ut, const UChar *s, int64_t length,
                                         UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    // A null pointer is accepted only for an explicitly empty text; with length -1 it is an error,
    // as there would be no NUL to find.
    if (s == nullptr && length == 0) {
        s = kEmpty;
    }
    // -1 is the only negative length allowed, and the upper bound exists because chunkLength is an
    // int32_t.
    if (s == nullptr || length < -1 || length > INT32_MAX) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, 0, status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &ucstrFuncs;
    ut->context = s;
    ut->providerProperties = 1 << UTEXT_PROVIDER_STABLE_CHUNKS;
    ut->a = length;
    if (length < 0) {
        utextSetProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE, true);
        // Starts with no known units, so opening reads nothing and the first access begins the
        // scan.
        setWholeChunk(ut, s, 0);
    } else {
        setWholeChunk(ut, s, (int32_t)length);
    }
    return ut;
}

U_CAPI UText *U_EXPORT2 utext_openUnicodeString(UText *ut, UnicodeString *s, UErrorCode *status) {
    return openString(ut, s, true, status);
}

U_CAPI UText *U_EXPORT2 utext_openConstUnicodeString(UText *ut, const UnicodeString *s,
                                                     UErrorCode *status) {
    return openString(ut, s, false, status);
}
