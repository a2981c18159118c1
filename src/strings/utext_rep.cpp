// UText providers over a Replaceable (10-unit chunks copied into the extra
// area) and over a CharacterIterator (16-unit chunks aligned on multiples of
// 16, two of them cached). Native indexes are UTF-16 indexes.
#include "vok/chariter.h"
#include "vok/rep.h"
#include "vok/unistr.h"
#include "vok/utext.h"
#include "vok/utf.h"

#include "strings/utext_impl.h"

// Lets UText clients read a Replaceable or a CharacterIterator through buffered copies of its
// units, and edit the Replaceable. An open function checks its arguments, sets up the record and
// installs a function table. Iteration then goes through the access function, which loads a chunk
// when the wanted unit is not buffered, while extraction reads the object directly. The chunk
// fields are shared state, so an edit must discard them before it positions again. An opened
// object stays the caller's; a clone that made its own copy sets UTEXT_PROVIDER_OWNS_TEXT, and
// close deletes the object on that flag.
U_NAMESPACE_USE

namespace {

// Moves [start, limit) onto code point starts, reads it through unitAt into
// dest under the fill-in convention and leaves the position after it.
template <typename UnitAt>
int32_t extractThrough(UText *ut, int32_t length, int64_t start, int64_t limit, UChar *dest,
                       int32_t destCapacity, UErrorCode *status, UnitAt unitAt) {
    if (!extractArgumentsValid(start, limit, dest, destCapacity, status)) {
        return 0;
    }
    // An index between the two units of a pair steps back by one. With a pair at units 4 and 5, a
    // start of 5 becomes 4 and takes in the whole pair, while a limit of 5 becomes 4 and leaves
    // the whole pair out.
    auto onCodePointStart = [&](int32_t i) {
        return i > 0 && i < length && U16_IS_TRAIL(unitAt(i)) && U16_IS_LEAD(unitAt(i - 1)) ? i - 1
                                                                                           : i;
    };
    const int32_t from = onCodePointStart((int32_t)pinIndex(start, length));
    const int32_t to = onCodePointStart((int32_t)pinIndex(limit, length));
    // Stops at the capacity, but the length passed on below is still the full to - from, so a
    // caller with a small or zero capacity learns the size it needs.
    for (int32_t i = from; i < to && i - from < destCapacity; ++i) {
        dest[i - from] = unitAt(i);
    }
    utext_setNativeIndex(ut, to);
    return terminateUnits(dest, destCapacity, to - from, status);
}

// ---- Replaceable ---------------------------------------------------------

const int32_t kRepChunk = 10;
const int32_t kRepExtraBytes = 22;  // a chunk plus the unit that completes an edge pair

Replaceable *replaceableOf(const UText *ut) { return (Replaceable *)ut->context; }

// Makes the range empty, so both range tests in repAccess fail for every index and the next access
// has to read the units again.
void invalidateChunk(UText *ut) {
    ut->chunkNativeStart = ut->chunkNativeLimit = 0;
    ut->chunkLength = ut->nativeIndexingLimit = ut->chunkOffset = 0;
}

int64_t U_CALLCONV repLength(UText *ut) { return replaceableOf(ut)->length(); }

// Forward access needs the unit at i in the chunk, backward access the unit before i, so an index
// on a chunk edge belongs to different chunks by direction. At index 10 of a 30-unit text, forward
// loads [10, 20) with offset 0 and backward loads [0, 10) with offset 10, give or take the unit
// added for a pair.
UBool U_CALLCONV repAccess(UText *ut, int64_t index, UBool forward) {
    const Replaceable *rep = replaceableOf(ut);
    const int32_t length = rep->length();
    const int32_t i = (int32_t)pinIndex(index, length);
    const bool inChunk = forward ? ut->chunkNativeStart <= i && i < ut->chunkNativeLimit
                                 : ut->chunkNativeStart < i && i <= ut->chunkNativeLimit;
    if (!inChunk) {
        // Ten units from i (forward) or up to i (backward), widened by one unit
        // at the far edge so that no pair is split there.
        int32_t start, limit;
        if (forward) {
            start = i;
            limit = start + kRepChunk < length ? start + kRepChunk : length;
            // The test limit < length comes first because charAt(limit) must stay inside the text.
            // If units 19 and 20 form a pair, a chunk from 10 ends at 21 and holds 11 units, which
            // is all that the 22 extra bytes can take.
            if (limit < length && U16_IS_LEAD(rep->charAt(limit - 1)) &&
                U16_IS_TRAIL(rep->charAt(limit))) {
                ++limit;
            }
        } else {
            limit = i;
            start = limit > kRepChunk ? limit - kRepChunk : 0;
            if (start > 0 && U16_IS_TRAIL(rep->charAt(start)) &&
                U16_IS_LEAD(rep->charAt(start - 1))) {
                --start;
            }
        }
        UChar *buffer = (UChar *)ut->pExtra;
        for (int32_t k = start; k < limit; ++k) {
            buffer[k - start] = rep->charAt(k);
        }
        ut->chunkContents = buffer;
        ut->chunkNativeStart = start;
        ut->chunkNativeLimit = limit;
        ut->chunkLength = ut->nativeIndexingLimit = limit - start;
    }
    // Set on a buffered hit as well, since the position may move without the chunk changing. At
    // the end going forward, or at 0 going backward, a newly loaded chunk is empty and the result
    // is false.
    ut->chunkOffset = i - (int32_t)ut->chunkNativeStart;
    return forward ? i < length : i > 0;
}

int32_t U_CALLCONV repExtract(UText *ut, int64_t start, int64_t limit, UChar *dest,
                              int32_t destCapacity, UErrorCode *status) {
    const Replaceable *rep = replaceableOf(ut);
    return extractThrough(ut, rep->length(), start, limit, dest, destCapacity, status,
                          [rep](int32_t i) { return rep->charAt(i); });
}

// Replaces the pinned range and leaves the position just after the new text. Replacing [2, 5) with
// one unit gives a delta of -2 and a position of 5 - 2 = 3. A null text is accepted only with
// length 0, which deletes the range.
int32_t U_CALLCONV repReplace(UText *ut, int64_t start, int64_t limit, const UChar *text,
                              int32_t length, UErrorCode *status) {
    if (!editArgumentsValid(ut, start, limit, status)) {
        return 0;
    }
    if (text == nullptr && length != 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    Replaceable *rep = replaceableOf(ut);
    const int32_t oldLength = rep->length();
    const int32_t from = (int32_t)pinIndex(start, oldLength);
    const int32_t to = (int32_t)pinIndex(limit, oldLength);
    const UnicodeString replacement(text, length);
    rep->handleReplaceBetween(from, to, replacement);
    // Measured from the object rather than computed from the arguments, because length may be -1
    // for NUL-terminated text.
    const int32_t delta = rep->length() - oldLength;
    // The buffer holds a copy of the old units, and without this repAccess could find the index in
    // range and serve them.
    invalidateChunk(ut);
    repAccess(ut, to + delta, TRUE);
    return delta;
}

// Inserts a copy of the range at destIndex and, for a move, then removes the original. The
// position ends after the inserted text.
void U_CALLCONV repCopy(UText *ut, int64_t start, int64_t limit, int64_t destIndex, UBool move,
                        UErrorCode *status) {
    if (!editArgumentsValid(ut, start, limit, status)) {
        return;
    }
    Replaceable *rep = replaceableOf(ut);
    const int32_t length = rep->length();
    const int32_t from = (int32_t)pinIndex(start, length);
    const int32_t to = (int32_t)pinIndex(limit, length);
    const int32_t at = (int32_t)pinIndex(destIndex, length);
    // Only a destination strictly inside the range is refused; either edge is allowed, and a move
    // to an edge leaves the text as it was.
    if (from < at && at < to) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    const int32_t n = to - from;
    rep->copy(from, to, at);
    int32_t after = at + n;
    if (move) {
        // A copy inserted at or before the range pushes the original right. Moving [2, 5) to 0
        // puts the original at [5, 8), which is what gets removed, and the position is 3.
        const int32_t shift = at <= from ? n : 0;
        rep->handleReplaceBetween(from + shift, to + shift, UnicodeString());
        // Here the removed units lie before the copy and pull it left. Moving [2, 5) to 8 gives 8
        // + 3 - 3 = 8.
        if (at > from) {
            after -= n;
        }
    }
    invalidateChunk(ut);
    repAccess(ut, after, TRUE);
}

void U_CALLCONV repClose(UText *ut) {
    if (utextHasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        delete replaceableOf(ut);
        ut->context = nullptr;
    }
}

// A deep clone copies the Replaceable before it touches dest, so an object that cannot be cloned
// leaves dest unchanged. A shallow clone goes on using the source's object, which must outlive it.
UText *U_CALLCONV repClone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    if (deep && U_SUCCESS(*status)) {
        Replaceable *copy = replaceableOf(src)->clone();
        if (copy == nullptr) {
            *status = U_UNSUPPORTED_ERROR;
            return dest;
        }
        dest = shallowTextClone(dest, src, status);
        // The copy has not been handed to dest yet, so close would not free it.
        if (U_FAILURE(*status)) {
            delete copy;
            return dest;
        }
        dest->context = copy;
        utextSetProperty(dest, UTEXT_PROVIDER_OWNS_TEXT, true);
        // The copy belongs to this UText alone, so it may be edited whatever the source allowed.
        utextSetProperty(dest, UTEXT_PROVIDER_WRITABLE, true);
        return dest;
    }
    return shallowTextClone(dest, src, status);
}

// The two null entries before repClose are the offset mapping functions. They are not needed
// because nativeIndexingLimit equals chunkLength in each chunk.
const UTextFuncs repFuncs = {sizeof(UTextFuncs), 0, 0, 0, repClone, repLength, repAccess,
                             repExtract, repReplace, repCopy, nullptr, nullptr, repClose,
                             nullptr, nullptr, nullptr};

// ---- CharacterIterator ---------------------------------------------------
// Two cached chunks: p and q point at their unit buffers in the extra area,
// b and c hold their native starts (-1 when empty).

const int32_t kIterChunk = 16;

CharacterIterator *iteratorOf(const UText *ut) { return (CharacterIterator *)ut->context; }

int64_t U_CALLCONV iterLength(UText *ut) { return iteratorOf(ut)->endIndex(); }

// Reads up to 16 units from start and moves the iterator's own position. Near the end of the text
// the rest of the buffer keeps old units, which chunkLength excludes.
void fillIterChunk(UText *ut, UChar *buffer, int32_t start) {
    CharacterIterator *ci = iteratorOf(ut);
    const int32_t length = ci->endIndex();
    ci->setIndex(start);
    for (int32_t k = 0; k < kIterChunk && start + k < length; ++k) {
        buffer[k] = ci->nextPostInc();
    }
}

// Keeps the two most recently used chunks, so stepping back and forth over a chunk edge does not
// read the iterator again.
UBool U_CALLCONV iterAccess(UText *ut, int64_t index, UBool forward) {
    const int32_t length = iteratorOf(ut)->endIndex();
    const int32_t i = (int32_t)pinIndex(index, length);
    // Forward the chunk where i starts a unit; backward (or at the end) the one before it.
    int32_t start = (forward && i < length) || i == 0 ? i : i - 1;
    // Rounds down to a multiple of 16. In a 40-unit text, index 32 gives chunk 32 with offset 0
    // going forward, but chunk 16 with offset 16 going backward.
    start -= start % kIterChunk;
    if (ut->chunkContents == nullptr || ut->chunkNativeStart != start) {
        UChar *current = (UChar *)ut->p;
        UChar *other = (UChar *)ut->q;
        if (ut->c == start) {
            // The other cached chunk is the one wanted: swap the roles.
            ut->p = other;
            ut->q = current;
            ut->c = ut->b;
            ut->b = start;
        } else {
            // Overwrites the chunk that is not current, so the one just left stays cached as q and
            // c. The pointers and the starts must change together, or a later swap would present
            // the wrong units.
            fillIterChunk(ut, other, start);
            ut->p = other;
            ut->q = current;
            ut->c = ut->b;
            ut->b = start;
        }
        const int32_t limit = start + kIterChunk < length ? start + kIterChunk : length;
        ut->chunkContents = (const UChar *)ut->p;
        ut->chunkNativeStart = start;
        ut->chunkNativeLimit = limit;
        ut->chunkLength = ut->nativeIndexingLimit = limit - start;
    }
    ut->chunkOffset = i - start;
    return forward ? i < length : i > 0;
}

int32_t U_CALLCONV iterExtract(UText *ut, int64_t start, int64_t limit, UChar *dest,
                               int32_t destCapacity, UErrorCode *status) {
    CharacterIterator *ci = iteratorOf(ut);
    return extractThrough(ut, ci->endIndex(), start, limit, dest, destCapacity, status,
                          [ci](int32_t i) { return ci->setIndex(i); });
}

void U_CALLCONV iterClose(UText *ut) {
    if (utextHasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        delete iteratorOf(ut);
        ut->context = nullptr;
    }
}

// A shallow clone still needs its own iterator, because loading a chunk or extracting moves the
// iterator's position. The clone therefore owns that iterator and starts at the source's index.
UText *U_CALLCONV iterClone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return dest;
    }
    if (deep) {
        *status = U_UNSUPPORTED_ERROR;
        return dest;
    }
    CharacterIterator *copy = iteratorOf(src)->clone();
    if (copy == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return dest;
    }
    const int64_t index = utext_getNativeIndex(src);
    dest = shallowTextClone(dest, src, status);
    if (U_FAILURE(*status)) {
        delete copy;
        return dest;
    }
    dest->context = copy;
    utextSetProperty(dest, UTEXT_PROVIDER_OWNS_TEXT, true);
    utext_setNativeIndex(dest, index);
    return dest;
}

// The replace and copy entries are null because this provider is read-only, and its open function
// does not set the writable property.
const UTextFuncs charIterFuncs = {sizeof(UTextFuncs), 0, 0, 0, iterClone, iterLength, iterAccess,
                                  iterExtract, nullptr, nullptr, nullptr, nullptr, iterClose,
                                  nullptr, nullptr, nullptr};

}  // namespace

U_CAPI UText *U_EXPORT2 utext_openReplaceable(UText *ut, Replaceable *rep, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if (rep == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, kRepExtraBytes, status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &repFuncs;
    ut->context = rep;
    // Plain assignment, so properties left from an earlier use of the same UText do not survive.
    ut->providerProperties = 1 << UTEXT_PROVIDER_WRITABLE;
    utextSetProperty(ut, UTEXT_PROVIDER_HAS_META_DATA, rep->hasMetaData());
    ut->chunkContents = (const UChar *)ut->pExtra;
    return ut;
}

U_CAPI UText *U_EXPORT2 utext_openCharacterIterator(UText *ut, CharacterIterator *ci,
                                                    UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if (ci == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, 2 * kIterChunk * (int32_t)sizeof(UChar), status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &charIterFuncs;
    ut->context = ci;
    ut->p = ut->pExtra;
    ut->q = (UChar *)ut->pExtra + kIterChunk;
    ut->b = ut->c = -1;
    // A start of 0 would make iterAccess take the unfilled buffer for the loaded chunk 0, since
    // chunkContents is already set below.
    ut->chunkNativeStart = -1;  // no chunk yet
    ut->chunkNativeLimit = -1;
    ut->chunkContents = (const UChar *)ut->p;
    return ut;
}
