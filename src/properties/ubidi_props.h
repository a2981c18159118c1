/*
 * BiDi properties of code points: Bidi_Class, mirroring, Bidi_Control,
 * Join_Control, Joining_Type and Joining_Group, from compiled-in tables.
 */
#ifndef VOK_UBIDI_PROPS_H
#define VOK_UBIDI_PROPS_H

#include "vok/utypes.h"
#include "vok/uchar.h"
#include "vok/uset.h"

/* The compiled-in BiDi properties; its layout is private to ubidi_props.cpp. */
typedef struct UBiDiProps UBiDiProps;

U_CAPI const UBiDiProps *U_EXPORT2 ubidi_getSingleton(void);

/* Largest value of UCHAR_BIDI_CLASS, UCHAR_JOINING_GROUP or
 * UCHAR_JOINING_TYPE; -1 for other properties or a null object. */
U_CAPI int32_t U_EXPORT2 ubidi_getMaxValue(const UBiDiProps *bdp, UProperty which);

/* Adds the start of every range of equal BiDi properties. */
U_CAPI void U_EXPORT2 ubidi_addPropertyStarts(const UBiDiProps *bdp, const USetAdder *sa, UErrorCode *pErrorCode);

U_CAPI UCharDirection U_EXPORT2 ubidi_getClass(const UBiDiProps *bdp, UChar32 c);

#ifdef __cplusplus
#include "tries/utrie2.h"

/* The trie of the compiled-in BiDi properties, and the Bidi_Class of a code
   point read from it inline: for the bidi algorithm, which reads one class
   per code unit of every paragraph. */
extern const UTrie2 ubidi_props_classTrie;

inline UCharDirection ubidi_classOfCodePoint(UChar32 c) {
    return UCharDirection(UTRIE2_GET16(&ubidi_props_classTrie, c) & 0x1f);
}
#endif
U_CAPI UBool U_EXPORT2 ubidi_isMirrored(const UBiDiProps *bdp, UChar32 c);
/* Mirroring partner of c, or c itself. */
U_CAPI UChar32 U_EXPORT2 ubidi_getMirror(const UBiDiProps *bdp, UChar32 c);
U_CAPI UBool U_EXPORT2 ubidi_isBidiControl(const UBiDiProps *bdp, UChar32 c);
U_CAPI UBool U_EXPORT2 ubidi_isJoinControl(const UBiDiProps *bdp, UChar32 c);
U_CAPI UJoiningType U_EXPORT2 ubidi_getJoiningType(const UBiDiProps *bdp, UChar32 c);
U_CAPI UJoiningGroup U_EXPORT2 ubidi_getJoiningGroup(const UBiDiProps *bdp, UChar32 c);

#endif
