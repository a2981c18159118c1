// UText lifecycle and the provider-independent iteration, comparison and
// editing entry points.
#include "vok/utext.h"

#include "vok/utf.h"

#include "foundation/cmemory.h"
#include "properties/ucase.h"
#include "strings/utext_impl.h"

// Every text is read through a window, the chunk of UTF-16 units in the UText struct, and a
// provider's pFuncs table loads further chunks, maps indexes and carries out edits. utext_setup
// prepares the struct and leaves pFuncs null, so a provider has to fill it in before the iteration
// functions can be used. Those functions work inside the chunk while they can and call access only
// at its edges. The comparisons are built on them and so move both texts. Extraction and editing
// check the status, and for edits the write permission, then hand over to the provider.
// utext_close ends the cycle, and a struct it did not free can be set up again.
U_NAMESPACE_USE

namespace {

// Template for heap structs: utext_setup copies it whole, which gives the new struct its magic
// number before any other field is set.
const UText emptyText = UTEXT_INITIALIZER;

// The magic number is tested before the flags because it tells whether the struct was ever
// initialized. Null counts as not open.
bool isOpen(const UText *ut) {
    return ut != nullptr && ut->magic == UTEXT_MAGIC && (ut->flags & UTEXT_OPEN) != 0;
}

// Positions ut on the chunk that holds nativeIndex without the trail adjustment.
void moveTo(UText *ut, int64_t nativeIndex) {
    // The range is half open, so an index equal to chunkNativeLimit goes through access and lands
    // on the following chunk, if there is one. A freshly set up UText has an empty range and
    // therefore takes that path too.
    if (nativeIndex >= ut->chunkNativeStart && nativeIndex < ut->chunkNativeLimit) {
        const int64_t offset = nativeIndex - ut->chunkNativeStart;
        // Up to nativeIndexingLimit, native and UTF-16 offsets agree. With a chunk starting at 100
        // and a limit of 8, index 105 is offset 5 directly, while index 110 has to be mapped by
        // the provider.
        ut->chunkOffset = offset <= ut->nativeIndexingLimit
                              ? (int32_t)offset
                              : ut->pFuncs->mapNativeIndexToUTF16(ut, nativeIndex);
    } else {
        ut->pFuncs->access(ut, nativeIndex, TRUE);
    }
}

}  // namespace

// These helpers dereference status without a null check, so callers must pass a valid one.
U_NAMESPACE_BEGIN

UText *shallowTextClone(UText *dest, const UText *src, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return dest;
    }
    // Setup closes whatever dest held, allocates a struct if dest is null, and ensures an extra
    // area at least as large as the source's.
    dest = utext_setup(dest, src->extraSize, status);
    if (U_FAILURE(*status)) {
        return dest;
    }
    // Keep the destination's own identity fields and extra area.
    const int32_t flags = dest->flags;
    // The struct assignment below would overwrite these fields with the source's. Both structs
    // would then claim the same extra area, and the heap flags would no longer describe how dest
    // was allocated.
    void *extra = dest->pExtra;
    const int32_t extraSize = dest->extraSize;
    *dest = *src;
    dest->flags = flags;
    dest->pExtra = extra;
    dest->extraSize = extraSize;
    // The clone shares the source's text, so it must not appear as its owner; otherwise closing
    // either one could release text the other still reads.
    utextSetProperty(dest, UTEXT_PROVIDER_OWNS_TEXT, false);
    if (src->extraSize > 0) {
        uprv_memcpy(extra, src->pExtra, (size_t)src->extraSize);
        const char *srcStart = (const char *)src->pExtra;
        const char *srcLimit = srcStart + src->extraSize;
        // Pointers into the source's extra area must move to the same offset in the copy, or the
        // clone would read the source's buffers. With the source area at 1000, size 100, and the
        // copy at 5000, 1040 becomes 5040. Pointers outside the area, null included, stay as they
        // are.
        auto repoint = [&](const void *p) -> const void * {
            const char *c = (const char *)p;
            return c >= srcStart && c < srcLimit ? (const char *)extra + (c - srcStart) : p;
        };
        dest->chunkContents = (const UChar *)repoint(dest->chunkContents);
        dest->p = repoint(dest->p);
        dest->q = repoint(dest->q);
        dest->r = repoint(dest->r);
        dest->privP = (void *)repoint(dest->privP);
    }
    return dest;
}

bool extractArgumentsValid(int64_t start, int64_t limit, const UChar *dest, int32_t destCapacity,
                           UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return false;
    }
    // A null dest with capacity 0 is accepted, which lets a caller ask for the length alone.
    if (destCapacity < 0 || (dest == nullptr && destCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    if (start > limit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return false;
    }
    return true;
}

bool editArgumentsValid(const UText *ut, int64_t start, int64_t limit, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return false;
    }
    // Permission is tested before the range, so a read-only text reports U_NO_WRITE_PERMISSION
    // even when start is beyond limit.
    if (!utextHasProperty(ut, UTEXT_PROVIDER_WRITABLE)) {
        *status = U_NO_WRITE_PERMISSION;
        return false;
    }
    if (start > limit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return false;
    }
    return true;
}

// Returns the full length in every case, so a caller can allocate and retry after an overflow.
// With capacity 5, length 3 writes a terminator at dest[3], length 5 fits without one and gives a
// warning, and length 7 is an overflow error.
int32_t terminateUnits(UChar *dest, int32_t capacity, int32_t length, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return length;
    }
    if (length < capacity) {
        dest[length] = 0;
        // A warning left by an earlier call no longer applies once the terminator is written.
        // Other warnings are kept.
        if (*status == U_STRING_NOT_TERMINATED_WARNING) {
            *status = U_ZERO_ERROR;
        }
    } else if (length == capacity) {
        *status = U_STRING_NOT_TERMINATED_WARNING;
    } else {
        *status = U_BUFFER_OVERFLOW_ERROR;
    }
    return length;
}

U_NAMESPACE_END

// ---- lifecycle -----------------------------------------------------------

U_CAPI UText *U_EXPORT2 utext_setup(UText *ut, int32_t extraSpace, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return ut;
    }
    if (ut == nullptr) {
        const size_t extra = extraSpace > 0 ? (size_t)extraSpace : 0;
        // Struct and extra space share one block, so freeing the struct releases both.
        // UTEXT_EXTRA_HEAP_ALLOCATED stays unset here, because pExtra must not be freed
        // separately.
        ut = (UText *)uprv_malloc(sizeof(UText) + extra);
        if (ut == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        *ut = emptyText;
        ut->flags = UTEXT_HEAP_ALLOCATED;
        if (extra > 0) {
            ut->extraSize = extraSpace;
            ut->pExtra = (char *)ut + sizeof(UText);
        }
    } else {
        // A struct supplied by the caller must have been initialized, since its flags, pFuncs and
        // pExtra are about to be relied on.
        if (ut->magic != UTEXT_MAGIC) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return ut;
        }
        // The previous provider is closed while its fields and extra area are still intact,
        // because the code below replaces or clears them.
        if ((ut->flags & UTEXT_OPEN) && ut->pFuncs != nullptr && ut->pFuncs->close != nullptr) {
            ut->pFuncs->close(ut);
        }
        ut->flags &= ~UTEXT_OPEN;
        // An extra area that is large enough is reused. A larger request gets its own allocation,
        // and only an area that was itself allocated separately is freed first.
        if (extraSpace > ut->extraSize) {
            if (ut->flags & UTEXT_EXTRA_HEAP_ALLOCATED) {
                uprv_free(ut->pExtra);
                ut->extraSize = 0;
            }
            ut->pExtra = uprv_malloc((size_t)extraSpace);
            if (ut->pExtra == nullptr) {
                // With the flag cleared, a later close will not try to free an area that does not
                // exist. The struct is also left closed.
                ut->flags &= ~UTEXT_EXTRA_HEAP_ALLOCATED;
                *status = U_MEMORY_ALLOCATION_ERROR;
                return ut;
            }
            ut->extraSize = extraSpace;
            ut->flags |= UTEXT_EXTRA_HEAP_ALLOCATED;
        }
    }
    ut->flags |= UTEXT_OPEN;
    ut->providerProperties = 0;
    ut->chunkNativeLimit = 0;
    ut->nativeIndexingLimit = 0;
    ut->chunkNativeStart = 0;
    ut->chunkOffset = 0;
    ut->chunkLength = 0;
    ut->chunkContents = nullptr;
    ut->pFuncs = nullptr;
    ut->context = nullptr;
    ut->p = ut->q = ut->r = nullptr;
    ut->privP = nullptr;
    ut->a = ut->privA = 0;
    ut->b = ut->c = ut->privB = ut->privC = 0;
    // The whole area is cleared, not just the requested part, so a reused one carries nothing over
    // from the previous provider.
    if (ut->pExtra != nullptr && ut->extraSize > 0) {
        uprv_memset(ut->pExtra, 0, (size_t)ut->extraSize);
    }
    return ut;
}

U_CAPI UText *U_EXPORT2 utext_close(UText *ut) {
    // A struct that is not open is returned untouched, so closing a caller-owned struct twice does
    // no harm.
    if (!isOpen(ut)) {
        return ut;
    }
    // The provider's close runs before the extra area is freed, since it may still need data kept
    // there.
    if (ut->pFuncs != nullptr && ut->pFuncs->close != nullptr) {
        ut->pFuncs->close(ut);
    }
    ut->flags &= ~UTEXT_OPEN;
    if (ut->flags & UTEXT_EXTRA_HEAP_ALLOCATED) {
        uprv_free(ut->pExtra);
        ut->pExtra = nullptr;
        ut->flags &= ~UTEXT_EXTRA_HEAP_ALLOCATED;
        ut->extraSize = 0;
    }
    ut->pFuncs = nullptr;
    // A struct made by utext_setup is freed here and null returned, so callers should replace
    // their pointer with the result. A caller-owned struct comes back closed but still
    // initialized.
    if (ut->flags & UTEXT_HEAP_ALLOCATED) {
        ut->magic = 0;
        uprv_free(ut);
        return nullptr;
    }
    return ut;
}

U_CAPI UText *U_EXPORT2 utext_clone(UText *dest, const UText *src, UBool deep, UBool readOnly,
                                    UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return dest;
    }
    if (!isOpen(src) || src->pFuncs->clone == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return dest;
    }
    UText *result = src->pFuncs->clone(dest, src, deep, status);
    // Only the clone is frozen; the source keeps its own write permission.
    if (U_SUCCESS(*status) && readOnly) {
        utext_freeze(result);
    }
    return result;
}

// Equality means the same provider table, the same context and the same position. The characters
// are not compared, so two separate texts with identical content are unequal.
U_CAPI UBool U_EXPORT2 utext_equals(const UText *a, const UText *b) {
    if (!isOpen(a) || !isOpen(b)) {
        return FALSE;
    }
    return a->pFuncs == b->pFuncs && a->context == b->context &&
           utext_getNativeIndex(a) == utext_getNativeIndex(b);
}

U_CAPI int64_t U_EXPORT2 utext_nativeLength(UText *ut) { return ut->pFuncs->nativeLength(ut); }

U_CAPI UBool U_EXPORT2 utext_isLengthExpensive(const UText *ut) {
    return utextHasProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
}

U_CAPI UBool U_EXPORT2 utext_isWritable(const UText *ut) {
    return utextHasProperty(ut, UTEXT_PROVIDER_WRITABLE);
}

U_CAPI UBool U_EXPORT2 utext_hasMetaData(const UText *ut) {
    return utextHasProperty(ut, UTEXT_PROVIDER_HAS_META_DATA);
}

// Clears the property that utext_replace and utext_copy check, after which both fail with
// U_NO_WRITE_PERMISSION.
U_CAPI void U_EXPORT2 utext_freeze(UText *ut) {
    if (ut != nullptr) {
        utextSetProperty(ut, UTEXT_PROVIDER_WRITABLE, false);
    }
}

// ---- iteration -----------------------------------------------------------

U_CAPI int64_t U_EXPORT2 utext_getNativeIndex(const UText *ut) {
    if (ut->chunkOffset <= ut->nativeIndexingLimit) {
        return ut->chunkNativeStart + ut->chunkOffset;
    }
    return ut->pFuncs->mapOffsetToNative(ut);
}

U_CAPI void U_EXPORT2 utext_setNativeIndex(UText *ut, int64_t nativeIndex) {
    moveTo(ut, nativeIndex);
    // Never stop between the surrogates of a pair.
    if (ut->chunkOffset < ut->chunkLength && U16_IS_TRAIL(ut->chunkContents[ut->chunkOffset])) {
        // The matching lead may end the previous chunk. A backward access at this chunk's start
        // makes that chunk current with the offset at its end, which is the same native position.
        if (ut->chunkOffset == 0) {
            ut->pFuncs->access(ut, ut->chunkNativeStart, FALSE);
        }
        if (ut->chunkOffset > 0 && U16_IS_LEAD(ut->chunkContents[ut->chunkOffset - 1])) {
            --ut->chunkOffset;
        }
    }
}

U_CAPI UChar32 U_EXPORT2 utext_current32(UText *ut) {
    // At the end of a chunk the position may still have text after it, so the next chunk is tried
    // before the end is reported.
    if (ut->chunkOffset == ut->chunkLength &&
        !ut->pFuncs->access(ut, ut->chunkNativeLimit, TRUE)) {
        return U_SENTINEL;
    }
    UChar32 c = ut->chunkContents[ut->chunkOffset];
    if (!U16_IS_LEAD(c)) {
        return c;
    }
    UChar32 trail = 0;
    if (ut->chunkOffset + 1 < ut->chunkLength) {
        trail = ut->chunkContents[ut->chunkOffset + 1];
    } else {
        // The trail is in the next chunk: look, then come back.
        const int64_t leadIndex = utext_getNativeIndex(ut);
        if (ut->pFuncs->access(ut, ut->chunkNativeLimit, TRUE)) {
            trail = ut->chunkContents[ut->chunkOffset];
        }
        // Looking for the trail may have replaced the chunk, so the position is set again by
        // native index. moveTo suffices because the index is that of a lead.
        moveTo(ut, leadIndex);
    }
    // A lead without a trail is returned as it is, including one at the end of the text, where
    // trail is still 0.
    return U16_IS_TRAIL(trail) ? U16_GET_SUPPLEMENTARY(c, trail) : c;
}

U_CAPI UChar32 U_EXPORT2 utext_next32(UText *ut) {
    if (ut->chunkOffset >= ut->chunkLength &&
        !ut->pFuncs->access(ut, ut->chunkNativeLimit, TRUE)) {
        return U_SENTINEL;
    }
    const UChar32 c = ut->chunkContents[ut->chunkOffset++];
    if (!U16_IS_LEAD(c)) {
        return c;
    }
    // The lead was consumed, so the offset may now be at the chunk's end; the trail is then the
    // first unit of the next chunk.
    if (ut->chunkOffset >= ut->chunkLength &&
        !ut->pFuncs->access(ut, ut->chunkNativeLimit, TRUE)) {
        return c;  // a lead at the end of the text
    }
    const UChar32 trail = ut->chunkContents[ut->chunkOffset];
    // An unpaired lead is returned alone and the unit after it stays unread for the next call.
    if (!U16_IS_TRAIL(trail)) {
        return c;
    }
    ++ut->chunkOffset;
    return U16_GET_SUPPLEMENTARY(c, trail);
}

U_CAPI UChar32 U_EXPORT2 utext_previous32(UText *ut) {
    if (ut->chunkOffset <= 0 && !ut->pFuncs->access(ut, ut->chunkNativeStart, FALSE)) {
        return U_SENTINEL;
    }
    // Stepping back leaves the position on the unit returned. If a lead turns out to precede this
    // trail, the offset moves back once more so that it never rests inside the pair.
    const UChar32 c = ut->chunkContents[--ut->chunkOffset];
    if (!U16_IS_TRAIL(c)) {
        return c;
    }
    if (ut->chunkOffset <= 0 && !ut->pFuncs->access(ut, ut->chunkNativeStart, FALSE)) {
        return c;  // a trail at the start of the text
    }
    const UChar32 lead = ut->chunkContents[ut->chunkOffset - 1];
    if (!U16_IS_LEAD(lead)) {
        return c;
    }
    --ut->chunkOffset;
    return U16_GET_SUPPLEMENTARY(lead, c);
}

U_CAPI UChar32 U_EXPORT2 utext_next32From(UText *ut, int64_t nativeIndex) {
    utext_setNativeIndex(ut, nativeIndex);
    return utext_next32(ut);
}

// An index inside a surrogate pair is first moved to the lead, so the result is the code point
// before the pair. With "a" at 0 and a pair at 1 and 2, index 2 becomes 1 and "a" is returned.
U_CAPI UChar32 U_EXPORT2 utext_previous32From(UText *ut, int64_t nativeIndex) {
    utext_setNativeIndex(ut, nativeIndex);
    return utext_previous32(ut);
}

U_CAPI UChar32 U_EXPORT2 utext_char32At(UText *ut, int64_t nativeIndex) {
    utext_setNativeIndex(ut, nativeIndex);
    return utext_current32(ut);
}

U_CAPI int64_t U_EXPORT2 utext_getPreviousNativeIndex(UText *ut) {
    const int32_t i = ut->chunkOffset - 1;
    // Fast path: a unit that is not a trail is a code point by itself, and its offset maps
    // directly to a native index, so the position need not move.
    if (i >= 0 && i <= ut->nativeIndexingLimit && !U16_IS_TRAIL(ut->chunkContents[i])) {
        return ut->chunkNativeStart + i;
    }
    // Otherwise the iterator really steps back and is then restored. At the start of the text the
    // step fails and the current index is returned.
    const int64_t here = utext_getNativeIndex(ut);
    utext_previous32(ut);
    const int64_t previous = utext_getNativeIndex(ut);
    utext_setNativeIndex(ut, here);
    return previous;
}

// Moves by code points, not native units. If the text runs out, the position stays at that end and
// is not restored.
U_CAPI UBool U_EXPORT2 utext_moveIndex32(UText *ut, int32_t delta) {
    for (; delta > 0; --delta) {
        if (utext_next32(ut) == U_SENTINEL) {
            return FALSE;
        }
    }
    for (; delta < 0; ++delta) {
        if (utext_previous32(ut) == U_SENTINEL) {
            return FALSE;
        }
    }
    return TRUE;
}

// ---- comparison ----------------------------------------------------------

namespace {

// How far a comparison reads a text: a number of code points, or a native limit.
struct CountLimit {
    int64_t left;
    bool reached(UText *) const { return left == 0; }
    void consumed() { --left; }
};

struct NativeLimit {
    int64_t limit;
    // A negative limit means no limit. The position is tested between code points, so one that
    // straddles the limit is still read whole.
    bool reached(UText *ut) const { return limit >= 0 && utext_getNativeIndex(ut) >= limit; }
    void consumed() {}
};

template <typename Limit>
struct CodePoints {
    UText *ut;
    Limit limit;
    bool exhausted() { return limit.reached(ut); }
    bool more() { return utext_current32(ut) != U_SENTINEL; }
    UChar32 next() {
        limit.consumed();
        return utext_next32(ut);
    }
};

// The full case folding of a text, code point by code point; the limit counts
// the text's own code points, so a folding in progress is always finished.
template <typename Limit>
struct FoldedCodePoints {
    // ut must be positioned where the comparison is to start. folding, index and length hold the
    // part of the current folding not yet returned.
    UText *ut;
    Limit limit;
    uint32_t options;
    const UChar *folding = nullptr;
    int32_t index = 0, length = 0;

    bool exhausted() { return index >= length && limit.reached(ut); }
    bool more() { return index < length || utext_current32(ut) != U_SENTINEL; }
    UChar32 next() {
        UChar32 c;
        // Loops because a folding of length zero yields nothing and the next code point must be
        // read. One code point can also yield several: U+00DF folds to "ss", so the second "s"
        // comes from a later call without touching the limit.
        while (index >= length) {
            limit.consumed();
            c = utext_next32(ut);
            if (c < 0) {
                return c;
            }
            // The result has three meanings: negative for a code point that folds to itself, up to
            // UCASE_MAX_STRING_LENGTH for the length of a string stored in folding, and anything
            // larger for the single folded code point.
            const int32_t result = ucase_toFullFolding(ucase_getSingleton(), c, &folding, options);
            if (result < 0) {
                return c;
            }
            if (result > UCASE_MAX_STRING_LENGTH) {
                return result;
            }
            index = 0;
            length = result;
            if (length == 0 && exhausted()) {
                return U_SENTINEL;  // folded away at the limit
            }
        }
        U16_NEXT(folding, index, length, c);
        return c;
    }
};

// Compares code points until a difference, or until one side is exhausted by
// its own limit.
template <typename Reader1, typename Reader2>
int32_t compareTexts(Reader1 r1, Reader2 r2) {
    for (;;) {
        const bool done1 = r1.exhausted();
        const bool done2 = r2.exhausted();
        if (done1 || done2) {
            // A side stopped by its limit has nothing more, whatever follows in its text. The
            // other side is greater only if it still has text: "a" limited to 1 against unlimited
            // "ab" gives -1, but against unlimited "a" gives 0.
            const bool more1 = !done1 && r1.more();
            const bool more2 = !done2 && r2.more();
            return more2 ? -1 : (more1 ? 1 : 0);
        }
        const UChar32 c1 = r1.next();
        const UChar32 c2 = r2.next();
        // U_SENTINEL is negative, so a text that ends first sorts before any code point.
        // Comparison is by code point, which differs from UTF-16 unit order for supplementary
        // characters.
        if (c1 != c2) {
            return c1 - c2;
        }
        if (c1 == U_SENTINEL) {
            return 0;
        }
    }
}

// A negative length becomes a count too large to run out, so the text is read to its end.
CountLimit countLimit(int32_t length) { return CountLimit{length < 0 ? INT64_MAX : length}; }

}  // namespace

U_CAPI int32_t U_EXPORT2 utext_compare(UText *s1, int32_t length1, UText *s2, int32_t length2) {
    return compareTexts(CodePoints<CountLimit>{s1, countLimit(length1)},
                        CodePoints<CountLimit>{s2, countLimit(length2)});
}

U_CAPI int32_t U_EXPORT2 utext_compareNativeLimit(UText *s1, int64_t limit1, UText *s2,
                                                  int64_t limit2, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    return compareTexts(CodePoints<NativeLimit>{s1, NativeLimit{limit1}},
                        CodePoints<NativeLimit>{s2, NativeLimit{limit2}});
}

// Lengths count code points before folding, so U+00DF with length 1 equals "ss" with length 2.
U_CAPI int32_t U_EXPORT2 utext_caseCompare(UText *s1, int32_t length1, UText *s2, int32_t length2,
                                           uint32_t options, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (s1 == nullptr || s2 == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return compareTexts(FoldedCodePoints<CountLimit>{s1, countLimit(length1), options},
                        FoldedCodePoints<CountLimit>{s2, countLimit(length2), options});
}

U_CAPI int32_t U_EXPORT2 utext_caseCompareNativeLimit(UText *s1, int64_t limit1, UText *s2,
                                                      int64_t limit2, uint32_t options,
                                                      UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (s1 == nullptr || s2 == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return compareTexts(FoldedCodePoints<NativeLimit>{s1, NativeLimit{limit1}, options},
                        FoldedCodePoints<NativeLimit>{s2, NativeLimit{limit2}, options});
}

// ---- extraction and editing ----------------------------------------------

U_CAPI int32_t U_EXPORT2 utext_extract(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       UChar *dest, int32_t destCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    return ut->pFuncs->extract(ut, nativeStart, nativeLimit, dest, destCapacity, status);
}

U_CAPI int32_t U_EXPORT2 utext_replace(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       const UChar *replacementText, int32_t replacementLength,
                                       UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    // Both conditions are needed: the property can be cleared by utext_freeze, and a provider may
    // have no replace function at all.
    if (!utextHasProperty(ut, UTEXT_PROVIDER_WRITABLE) || ut->pFuncs->replace == nullptr) {
        *status = U_NO_WRITE_PERMISSION;
        return 0;
    }
    return ut->pFuncs->replace(ut, nativeStart, nativeLimit, replacementText, replacementLength,
                               status);
}

U_CAPI void U_EXPORT2 utext_copy(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                 int64_t destIndex, UBool move, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (!utextHasProperty(ut, UTEXT_PROVIDER_WRITABLE) || ut->pFuncs->copy == nullptr) {
        *status = U_NO_WRITE_PERMISSION;
        return;
    }
    // The provider receives the range, destination and move flag unchecked, so validating them is
    // its task.
    ut->pFuncs->copy(ut, nativeStart, nativeLimit, destIndex, move, status);
}
