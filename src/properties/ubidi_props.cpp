// BiDi properties from the compiled-in tables of ubidi_props_data.h.
#include "properties/ubidi_props.h"

#include "tries/utrie2.h"

// Answers BiDi property queries from one 16-bit trie word per code point, with side tables for
// what does not fit in it. The ubidi_ functions take a UBiDiProps and mask or shift the word from
// propsOf; distant mirroring partners come from mirrors and joining groups from jgArray. The u_
// functions at the end run the same code on the constant singleton, so no setup call is needed and
// no state changes.
struct UBiDiProps {
    const void *mem;  // data memory; null for the compiled-in tables
    const int32_t *indexes;
    // Sorted by code point: the low 21 bits hold the code point, the high 11 the index of its
    // partner's entry.
    const uint32_t *mirrors;
    // One joining group per code point from indexes[IX_JG_START] up to, but not including,
    // indexes[IX_JG_LIMIT].
    const uint8_t *jgArray;
    UTrie2 trie;
    uint8_t formatVersion[4];
};

namespace {

#include "properties/ubidi_props_data.h"

enum {
    IX_MIRROR_LENGTH = 3,
    IX_JG_START = 4,
    IX_JG_LIMIT = 5,
    IX_MAX_VALUES = 15
};

constexpr uint32_t kClassMask = 0x1f;
constexpr int kJoiningTypeShift = 5;
constexpr uint32_t kJoiningTypeMask = 0xe0;
constexpr uint32_t kJoinControl = 1u << 10, kBidiControl = 1u << 11, kMirrored = 1u << 12;
constexpr int kMirrorDeltaShift = 13;
// The least value of the signed 3-bit delta, so direct deltas run from -3 to 3.
constexpr int32_t kDeltaInTable = -4;
// Used on the IX_MAX_VALUES word, which shares the class and joining type fields with the trie
// word but keeps the largest joining group in bits 16 to 23.
constexpr int kMaxJoiningGroupShift = 16;
constexpr uint32_t kMaxJoiningGroupMask = 0xff0000;
constexpr int kMirrorIndexShift = 21;
constexpr uint32_t kMirrorCodePointMask = 0x1fffff;

const UBiDiProps ubidi_props_singleton = {
    nullptr,
    ubidi_props_indexes,
    ubidi_props_mirrors,
    ubidi_props_jgArray,
    ubidi_props_trie,
    {ubidi_props_formatVersion[0], ubidi_props_formatVersion[1], ubidi_props_formatVersion[2],
     ubidi_props_formatVersion[3]}};

inline uint16_t propsOf(const UBiDiProps *bdp, UChar32 c) { return UTRIE2_GET16(&bdp->trie, c); }

}  // namespace

// Read by the inline ubidi_classOfCodePoint, whose literal 0x1f must stay equal to kClassMask.
extern const UTrie2 ubidi_props_classTrie = ubidi_props_trie;

U_CAPI const UBiDiProps *U_EXPORT2 ubidi_getSingleton(void) { return &ubidi_props_singleton; }

U_CAPI int32_t U_EXPORT2 ubidi_getMaxValue(const UBiDiProps *bdp, UProperty which) {
    if (bdp == nullptr) return -1;
    uint32_t max = uint32_t(bdp->indexes[IX_MAX_VALUES]);
    switch (which) {
    case UCHAR_BIDI_CLASS:
        return int32_t(max & kClassMask);
    case UCHAR_JOINING_GROUP:
        return int32_t((max & kMaxJoiningGroupMask) >> kMaxJoiningGroupShift);
    case UCHAR_JOINING_TYPE:
        return int32_t((max & kJoiningTypeMask) >> kJoiningTypeShift);
    default:
        return -1;
    }
}

namespace {

UBool U_CALLCONV addRangeStart(const void *context, UChar32 start, UChar32, uint32_t) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
    return TRUE;
}

}  // namespace

U_CAPI void U_EXPORT2 ubidi_addPropertyStarts(const UBiDiProps *bdp, const USetAdder *sa, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) return;
    utrie2_enum(&bdp->trie, nullptr, addRangeStart, sa);
    // Each code point with a mirror in the table differs from its neighbours.
    for (int32_t i = 0; i < bdp->indexes[IX_MIRROR_LENGTH]; ++i) {
        UChar32 c = UChar32(bdp->mirrors[i] & kMirrorCodePointMask);
        // Adds c and c + 1, so c is also set apart from what follows it.
        sa->addRange(sa->set, c, c + 1);
    }
    UChar32 start = bdp->indexes[IX_JG_START], limit = bdp->indexes[IX_JG_LIMIT];
    // Code points outside the array have no joining group, taken as 0 here. For groups 0, 5, 5, 0
    // this adds start + 1 and start + 3; a last group other than 0 also adds limit.
    uint8_t prev = 0;
    for (UChar32 c = start; c < limit; ++c) {
        uint8_t jg = bdp->jgArray[c - start];
        if (jg != prev) {
            sa->add(sa->set, c);
            prev = jg;
        }
    }
    if (prev != 0) sa->add(sa->set, limit);
}

U_CAPI UCharDirection U_EXPORT2 ubidi_getClass(const UBiDiProps *bdp, UChar32 c) {
    return UCharDirection(propsOf(bdp, c) & kClassMask);
}

U_CAPI UBool U_EXPORT2 ubidi_isMirrored(const UBiDiProps *bdp, UChar32 c) {
    return (propsOf(bdp, c) & kMirrored) != 0;
}

U_CAPI UChar32 U_EXPORT2 ubidi_getMirror(const UBiDiProps *bdp, UChar32 c) {
    // The cast makes bit 15 the sign, so the shift yields -4 to 3: 0x2000 gives 1, which would
    // take U+0028 to U+0029, and 0xe000 gives -1.
    int32_t delta = int16_t(propsOf(bdp, c)) >> kMirrorDeltaShift;
    if (delta != kDeltaInTable) return c + delta;
    const uint32_t *mirrors = bdp->mirrors;
    int32_t length = bdp->indexes[IX_MIRROR_LENGTH];
    for (int32_t i = 0; i < length; ++i) {
        UChar32 entry = UChar32(mirrors[i] & kMirrorCodePointMask);
        if (entry == c) {
            int32_t partner = int32_t(mirrors[i] >> kMirrorIndexShift);
            // A partner index beyond the table falls back to c itself.
            return partner < length ? UChar32(mirrors[partner] & kMirrorCodePointMask) : c;
        }
        if (entry > c) break;
    }
    return c;
}

U_CAPI UBool U_EXPORT2 ubidi_isBidiControl(const UBiDiProps *bdp, UChar32 c) {
    return (propsOf(bdp, c) & kBidiControl) != 0;
}

U_CAPI UBool U_EXPORT2 ubidi_isJoinControl(const UBiDiProps *bdp, UChar32 c) {
    return (propsOf(bdp, c) & kJoinControl) != 0;
}

U_CAPI UJoiningType U_EXPORT2 ubidi_getJoiningType(const UBiDiProps *bdp, UChar32 c) {
    return UJoiningType((propsOf(bdp, c) & kJoiningTypeMask) >> kJoiningTypeShift);
}

U_CAPI UJoiningGroup U_EXPORT2 ubidi_getJoiningGroup(const UBiDiProps *bdp, UChar32 c) {
    UChar32 start = bdp->indexes[IX_JG_START], limit = bdp->indexes[IX_JG_LIMIT];
    return start <= c && c < limit ? UJoiningGroup(bdp->jgArray[c - start]) : U_JG_NO_JOINING_GROUP;
}

U_CAPI UCharDirection U_EXPORT2 u_charDirection(UChar32 c) {
    return ubidi_getClass(&ubidi_props_singleton, c);
}

U_CAPI UBool U_EXPORT2 u_isMirrored(UChar32 c) { return ubidi_isMirrored(&ubidi_props_singleton, c); }

U_CAPI UChar32 U_EXPORT2 u_charMirror(UChar32 c) { return ubidi_getMirror(&ubidi_props_singleton, c); }
