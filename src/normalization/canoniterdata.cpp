/*
 * Builds, once and on first demand, a trie that tells for each code point whether it can start a
 * canonical segment and which characters have decompositions that begin with it. The build walks
 * the normalization trie and enters each one-way decomposition under its first code point, while
 * round-trip composites are left out and read from the composition lists at query time. The result
 * is frozen and shared through a singleton, so ensureCanonIterData() has to succeed before the
 * lookups give meaningful answers. Queries merge the stored origins with the composites into the
 * caller's set.
 */
#include "normalization/canoniterdata.h"

#include <utility>

#include "foundation/umutex.h"
#include "vok/uniset.h"

U_NAMESPACE_BEGIN

namespace {

void U_CALLCONV deleteSet(void *set) { delete static_cast<UnicodeSet *>(set); }

// Carries the build's state through the void pointer of the trie enumeration. The error code is
// shared by pointer, so a failure in the callback reaches the constructor.
struct BuildContext {
    const Normalizer2Impl *impl;
    CanonIterData *data;
    UErrorCode *errorCode;
};

UBool U_CALLCONV addRange(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    const BuildContext *b = static_cast<const BuildContext *>(context);
    uint16_t norm16 = (uint16_t)value;
    // Round-trip (yesNo) composites are found through the composition lists instead.
    if (norm16 == 0 || (b->impl->getMinYesNo() <= norm16 && norm16 < b->impl->getMinNoNo()))
        return true;
    // The code points of a range share norm16 but are entered one by one, as each is recorded as
    // an origin of its own. Returning false on failure stops the enumeration.
    for (UChar32 c = start; c <= end && U_SUCCESS(*b->errorCode); ++c)
        b->data->addCodePoint(*b->impl, c, norm16, *b->errorCode);
    return U_SUCCESS(*b->errorCode);
}

// Passes on just the start of each range, because the next range begins where this one ends.
UBool U_CALLCONV enumStart(const void *context, UChar32 start, UChar32, uint32_t) {
    const auto *target = static_cast<const std::pair<UNormAddFn *, void *> *>(context);
    target->first(target->second, start);
    return true;
}

// Hides the other bits, so neighbouring ranges that differ only in sets or compositions are merged
// and yield no extra boundary.
uint32_t U_CALLCONV segmentStarterBit(const void *, uint32_t value) {
    return value & (uint32_t)CANON_NOT_SEGMENT_STARTER;
}

void *U_CALLCONV createCanonIterData(const void *context, UErrorCode &errorCode) {
    CanonIterData *data = new CanonIterData(*static_cast<const Normalizer2Impl *>(context), errorCode);
    if (data == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
    } else if (U_FAILURE(errorCode)) {
        delete data;
        data = nullptr;
    }
    return data;
}

}  // namespace

CanonIterData::CanonIterData(const Normalizer2Impl &impl, UErrorCode &errorCode)
    : canonStartSets(deleteSet, nullptr, errorCode) {
    // Both the initial and the error value are 0, so a code point that the build doesn't touch
    // counts as a segment starter with no set and no compositions.
    trie = utrie2_open(0, 0, &errorCode);
    if (U_FAILURE(errorCode)) return;
    BuildContext context = {&impl, this, &errorCode};
    utrie2_enum(impl.normTrie, nullptr, addRange, &context);
    // Freezing comes last because addCodePoint() and addToStartSet() both read and write the trie
    // during the walk.
    if (U_SUCCESS(errorCode)) utrie2_freeze(trie, UTRIE2_32_VALUE_BITS, &errorCode);
}

CanonIterData::~CanonIterData() { utrie2_close(trie); }

// Sorts by the ranges of norm16. Values from getMinYesNo() up to getMinNoNo() were filtered out by
// addRange(), so the last branch sees one-way decompositions only.
void CanonIterData::addCodePoint(const Normalizer2Impl &impl, UChar32 c, uint16_t norm16,
                                 UErrorCode &errorCode) {
    // The entry may already hold bits or an origin set while another code point was handled, so
    // new flags are added to the old value.
    uint32_t oldValue = utrie2_get32(trie, c);
    uint32_t newValue = oldValue;
    if (norm16 >= impl.getMinMaybeYes()) {
        newValue |= (uint32_t)CANON_NOT_SEGMENT_STARTER;
        if (norm16 < NORM2_MIN_NORMAL_MAYBE_YES) newValue |= CANON_HAS_COMPOSITIONS;
    } else if (norm16 < impl.getMinYesNo()) {
        newValue |= CANON_HAS_COMPOSITIONS;
    } else {
        // A one-way decomposition: c starts with the first code point of its
        // mapping; the mapping's other code points follow a starter.
        UChar32 c2 = c;
        uint16_t norm16_2 = norm16;
        // An algorithmic mapping leads from c to c2, which may have a mapping of its own; that one
        // is then used, still with c as the origin.
        if (impl.isDecompNoAlgorithmic(norm16_2) && !impl.isMaybeOrNonZeroCC(norm16_2)) {
            c2 = impl.mapAlgorithmic(c2, norm16_2);
            norm16_2 = impl.getNorm16(c2);
        }
        if (impl.hasMapping(norm16_2)) {
            const uint16_t *mapping = impl.getMapping(norm16_2);
            uint16_t firstUnit = *mapping++;
            int32_t length = firstUnit & NORM2_MAPPING_LENGTH_MASK;
            if (firstUnit & NORM2_MAPPING_HAS_CCC_LCCC_WORD) {
                // This word belongs to c2, so its low byte says something about c only when no
                // algorithmic step was taken.
                if (c == c2 && (*mapping & 0xff) != 0) newValue |= (uint32_t)CANON_NOT_SEGMENT_STARTER;
                ++mapping;
            }
            if (length != 0) {
                int32_t i = 0;
                UChar32 lead;
                U16_NEXT(mapping, i, length, lead);
                addToStartSet(c, lead, errorCode);
                if (norm16_2 >= impl.getMinNoNo()) {
                    while (i < length) {
                        U16_NEXT(mapping, i, length, c2);
                        uint32_t c2Value = utrie2_get32(trie, c2);
                        if ((c2Value & (uint32_t)CANON_NOT_SEGMENT_STARTER) == 0)
                            utrie2_set32(trie, c2, c2Value | (uint32_t)CANON_NOT_SEGMENT_STARTER, &errorCode);
                    }
                }
            }
        } else {
            addToStartSet(c, c2, errorCode);  // maps algorithmically to a character without mapping
        }
    }
    if (newValue != oldValue) utrie2_set32(trie, c, newValue, &errorCode);
}

// Most compact form first: a single origin sits in the value bits themselves, and a second one
// moves both into a set whose index replaces it. If the list is empty and the entry holds 0x2000,
// it becomes CANON_HAS_SET with index 0, and the set receives 0x2000 and then the new origin.
void CanonIterData::addToStartSet(UChar32 origin, UChar32 decompLead, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    uint32_t canonValue = utrie2_get32(trie, decompLead);
    // Origin 0 can't be stored inline, as 0 in the value bits means that there is none; it goes
    // into a set.
    if ((canonValue & (CANON_HAS_SET | CANON_VALUE_MASK)) == 0 && origin != 0) {
        utrie2_set32(trie, decompLead, canonValue | (uint32_t)origin, &errorCode);
        return;
    }
    UnicodeSet *set;
    if ((canonValue & CANON_HAS_SET) == 0) {
        set = new UnicodeSet();
        if (set == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        UChar32 firstOrigin = (UChar32)(canonValue & CANON_VALUE_MASK);
        // The index is the list's size before the set is appended. The trie is written only after
        // the append succeeds, so it doesn't name a missing set.
        canonValue = (canonValue & ~(uint32_t)CANON_VALUE_MASK) | CANON_HAS_SET |
                     (uint32_t)canonStartSets.size();
        canonStartSets.addElement(set, errorCode);
        if (U_FAILURE(errorCode)) {
            delete set;
            return;
        }
        utrie2_set32(trie, decompLead, canonValue, &errorCode);
        if (firstOrigin != 0) set->add(firstOrigin);
    } else {
        set = static_cast<UnicodeSet *>(canonStartSets.elementAt((int32_t)(canonValue & CANON_VALUE_MASK)));
    }
    set->add(origin);
}

// Readers hold plain pointers to the instance, so none may still be using it. After the reset the
// data can be built again.
void deleteCanonIterData(SimpleSingleton &singleton) {
    delete static_cast<CanonIterData *>(singleton.fInstance);
    singleton.reset();
}

// ---- Normalizer2Impl access ---------------------------------------------------

const CanonIterData *Normalizer2Impl::getCanonIterData() const {
    // The acquire load ensures that a thread which sees the pointer also sees the finished data
    // behind it. Null means not built yet.
    return static_cast<const CanonIterData *>(umtx_loadAcquire(canonIterSingleton.fInstance));
}

UBool Normalizer2Impl::ensureCanonIterData(UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return false;
    void *duplicate = nullptr;
    canonIterSingleton.getInstance(createCanonIterData, this, duplicate, errorCode);
    // When threads build at the same time, a surplus instance comes back here and is freed;
    // otherwise this deletes null.
    delete static_cast<CanonIterData *>(duplicate);
    return U_SUCCESS(errorCode);
}

int32_t Normalizer2Impl::getCanonValue(UChar32 c) const {
    const CanonIterData *data = getCanonIterData();
    return data != nullptr ? (int32_t)utrie2_get32(data->trie, c) : 0;
}

void Normalizer2Impl::addComposites(const uint16_t *list, UnicodeSet &set, UnicodeSet &expanded,
                                    int32_t depth) const {
    // Composites that combine further are few and shallow; the depth bounds
    // the recursion and `expanded` (composites whose own combinations are
    // already added) keeps corrupt data from making the work exponential.
    if (list == nullptr || depth > 8) return;
    uint16_t firstUnit;
    do {
        firstUnit = *list;
        int32_t compositeAndFwd;
        if ((firstUnit & NORM2_COMP_1_TRIPLE) == 0) {
            compositeAndFwd = list[1];
            list += 2;
        } else {
            compositeAndFwd = (((int32_t)list[1] & ~NORM2_COMP_2_TRAIL_MASK) << 16) | list[2];
            list += 3;
        }
        // The lowest bit tells whether the composite combines further and the rest is the code
        // point: 0x1C5 is U+00E2 with the bit set.
        UChar32 composite = compositeAndFwd >> 1;
        if (composite > 0x10ffff) {
            continue;  // corrupt data: no code point, and `expanded` could not remember it
        }
        if ((compositeAndFwd & 1) && !expanded.contains(composite)) {
            // Marked before the recursion, so a list that leads back to this composite isn't
            // followed again.
            expanded.add(composite);
            addComposites(getCompositionsList(getNorm16(composite)), set, expanded, depth + 1);
        }
        set.add(composite);
    } while ((firstUnit & NORM2_COMP_1_LAST_TUPLE) == 0);
}

// Returns false and leaves the set untouched when nothing is recorded for c. The segment starter
// bit is masked off first, since it alone gives no characters.
UBool Normalizer2Impl::getCanonStartSet(UChar32 c, UnicodeSet &set) const {
    int32_t canonValue = getCanonValue(c) & ~CANON_NOT_SEGMENT_STARTER;
    if (canonValue == 0) return false;
    set.clear();
    int32_t value = canonValue & CANON_VALUE_MASK;
    const CanonIterData *data = getCanonIterData();
    if (canonValue & CANON_HAS_SET) {
        set.addAll(*static_cast<const UnicodeSet *>(data->canonStartSets.elementAt(value)));
    } else if (value != 0) {
        set.add(value);
    }
    if (canonValue & CANON_HAS_COMPOSITIONS) {
        uint16_t norm16 = getNorm16(c);
        if (norm16 == NORM2_JAMO_L) {
            // Hangul syllables are computed instead of listed. Each leading consonant covers a
            // block of 588: U+1100 gives U+AC00 to U+AE4B, and U+1101 starts at U+AE4C.
            UChar32 syllable = NORM2_HANGUL_BASE + (c - NORM2_JAMO_L_BASE) * NORM2_JAMO_VT_COUNT;
            set.add(syllable, syllable + NORM2_JAMO_VT_COUNT - 1);
        } else {
            UnicodeSet expanded;
            addComposites(getCompositionsList(norm16), set, expanded, 0);
        }
    }
    return true;
}

// Reports the code points where the segment starter bit changes, building the data first if
// needed.
void Normalizer2Impl::addCanonIterPropertyStarts(UNormAddFn *add, void *context,
                                                 UErrorCode &errorCode) const {
    if (!ensureCanonIterData(errorCode)) return;
    std::pair<UNormAddFn *, void *> target(add, context);
    utrie2_enum(getCanonIterData()->trie, segmentStarterBit, enumStart, &target);
}

U_NAMESPACE_END
