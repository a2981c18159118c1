/*
 * vok: UText, code-point access to text stored as UTF-8, UTF-16, a
 * UnicodeString, a Replaceable or a CharacterIterator, without converting it.
 *
 * Every provider shows its text as a sequence of UTF-16 chunks; a native
 * index (bytes for UTF-8, units otherwise) names a position. The iteration
 * functions return code points, U_SENTINEL (-1) at either end.
 * Compiles as C99 and as C++.
 */
#ifndef VOK_UTEXT_H
#define VOK_UTEXT_H

#include "vok/utypes.h"

typedef struct UText UText;

typedef UText *U_CALLCONV UTextClone(UText *dest, const UText *src, UBool deep,
                                     UErrorCode *status);
typedef int64_t U_CALLCONV UTextNativeLength(UText *ut);
/* Makes the chunk with nativeIndex current (forward: starting there; backward: ending there). */
typedef UBool U_CALLCONV UTextAccess(UText *ut, int64_t nativeIndex, UBool forward);
typedef int32_t U_CALLCONV UTextExtract(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                        UChar *dest, int32_t destCapacity, UErrorCode *status);
typedef int32_t U_CALLCONV UTextReplace(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                        const UChar *replacementText, int32_t replacementLength,
                                        UErrorCode *status);
typedef void U_CALLCONV UTextCopy(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                  int64_t nativeDest, UBool move, UErrorCode *status);
typedef int64_t U_CALLCONV UTextMapOffsetToNative(const UText *ut);
typedef int32_t U_CALLCONV UTextMapNativeIndexToUTF16(const UText *ut, int64_t nativeIndex);
typedef void U_CALLCONV UTextClose(UText *ut);

/* A provider's operations; a slot it does not support is null. */
typedef struct UTextFuncs {
    int32_t tableSize;
    int32_t reserved1, reserved2, reserved3;
    UTextClone *clone;
    UTextNativeLength *nativeLength;
    UTextAccess *access;
    UTextExtract *extract;
    UTextReplace *replace;
    UTextCopy *copy;
    UTextMapOffsetToNative *mapOffsetToNative;
    UTextMapNativeIndexToUTF16 *mapNativeIndexToUTF16;
    UTextClose *close;
    UTextClose *spare1;
    UTextClose *spare2;
    UTextClose *spare3;
} UTextFuncs;

struct UText {
    uint32_t magic;
    int32_t flags;
    int32_t providerProperties;
    int32_t sizeOfStruct;
    int64_t chunkNativeLimit;
    int32_t extraSize;
    /* Chunk offsets below this map to native indexes as chunkNativeStart + offset. */
    int32_t nativeIndexingLimit;
    int64_t chunkNativeStart;
    int32_t chunkOffset;
    int32_t chunkLength;
    const UChar *chunkContents;
    const UTextFuncs *pFuncs;
    void *pExtra;
    const void *context;
    /* Provider use. */
    const void *p;
    const void *q;
    const void *r;
    void *privP;
    int64_t a;
    int32_t b;
    int32_t c;
    int64_t privA;
    int32_t privB;
    int32_t privC;
};

#define UTEXT_MAGIC 0x345ad82c

/* flags */
enum { UTEXT_HEAP_ALLOCATED = 1, UTEXT_EXTRA_HEAP_ALLOCATED = 2, UTEXT_OPEN = 4 };

/* Bit numbers of providerProperties. */
enum {
    UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE = 1,
    UTEXT_PROVIDER_STABLE_CHUNKS = 2,
    UTEXT_PROVIDER_WRITABLE = 3,
    UTEXT_PROVIDER_HAS_META_DATA = 4,
    UTEXT_PROVIDER_OWNS_TEXT = 5
};

/* Initializes a UText on the stack: UText ut = UTEXT_INITIALIZER; */
#define UTEXT_INITIALIZER                                                          \
    {UTEXT_MAGIC, 0, 0, sizeof(UText), 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL,  \
     NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0}

/* Lifecycle. A null ut allocates a new UText; an open one is closed first. */
U_CAPI UText *U_EXPORT2 utext_openUTF8(UText *ut, const char *s, int64_t length,
                                       UErrorCode *status);
U_CAPI UText *U_EXPORT2 utext_openUChars(UText *ut, const UChar *s, int64_t length,
                                         UErrorCode *status);
/* Returns null for a heap-allocated UText (freed), else ut. */
U_CAPI UText *U_EXPORT2 utext_close(UText *ut);
/* A shallow clone shares the text; a deep one copies and owns it. */
U_CAPI UText *U_EXPORT2 utext_clone(UText *dest, const UText *src, UBool deep, UBool readOnly,
                                    UErrorCode *status);
/* For providers: prepares ut (or a new UText) with extraSpace bytes of provider storage. */
U_CAPI UText *U_EXPORT2 utext_setup(UText *ut, int32_t extraSpace, UErrorCode *status);

U_CAPI UBool U_EXPORT2 utext_equals(const UText *a, const UText *b);
U_CAPI int64_t U_EXPORT2 utext_nativeLength(UText *ut);
U_CAPI UBool U_EXPORT2 utext_isLengthExpensive(const UText *ut);
U_CAPI UBool U_EXPORT2 utext_isWritable(const UText *ut);
U_CAPI UBool U_EXPORT2 utext_hasMetaData(const UText *ut);
U_CAPI void U_EXPORT2 utext_freeze(UText *ut);

/* Iteration. */
U_CAPI int64_t U_EXPORT2 utext_getNativeIndex(const UText *ut);
/* Moves onto the start of the code point at index (pinned to the text). */
U_CAPI void U_EXPORT2 utext_setNativeIndex(UText *ut, int64_t nativeIndex);
U_CAPI int64_t U_EXPORT2 utext_getPreviousNativeIndex(UText *ut);
U_CAPI UBool U_EXPORT2 utext_moveIndex32(UText *ut, int32_t delta);
U_CAPI UChar32 U_EXPORT2 utext_current32(UText *ut);
U_CAPI UChar32 U_EXPORT2 utext_next32(UText *ut);
U_CAPI UChar32 U_EXPORT2 utext_previous32(UText *ut);
U_CAPI UChar32 U_EXPORT2 utext_next32From(UText *ut, int64_t nativeIndex);
U_CAPI UChar32 U_EXPORT2 utext_previous32From(UText *ut, int64_t nativeIndex);
U_CAPI UChar32 U_EXPORT2 utext_char32At(UText *ut, int64_t nativeIndex);

/*
 * Compare code points from the current positions, for at most length code
 * points (negative: unlimited) or up to a native limit (negative: the end).
 */
U_CAPI int32_t U_EXPORT2 utext_compare(UText *s1, int32_t length1, UText *s2, int32_t length2);
U_CAPI int32_t U_EXPORT2 utext_compareNativeLimit(UText *s1, int64_t limit1, UText *s2,
                                                  int64_t limit2, UErrorCode *status);

/* utext_caseCompare and utext_caseCompareNativeLimit follow with the case folding functions. */

/* UTF-16 of a native range under the fill-in convention; the position ends after it. */
U_CAPI int32_t U_EXPORT2 utext_extract(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       UChar *dest, int32_t destCapacity, UErrorCode *status);
/* Editing writable texts; replace returns the change in native length. */
U_CAPI int32_t U_EXPORT2 utext_replace(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       const UChar *replacementText, int32_t replacementLength,
                                       UErrorCode *status);
U_CAPI void U_EXPORT2 utext_copy(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                 int64_t destIndex, UBool move, UErrorCode *status);

/* Inline forms that stay within the current chunk when they can. */
#define UTEXT_NEXT32(ut)                                                           \
    ((ut)->chunkOffset < (ut)->chunkLength &&                                      \
             ((ut)->chunkContents)[(ut)->chunkOffset] < 0xd800                     \
         ? ((ut)->chunkContents)[((ut)->chunkOffset)++]                            \
         : utext_next32(ut))

#define UTEXT_PREVIOUS32(ut)                                                       \
    ((ut)->chunkOffset > 0 && (ut)->chunkContents[(ut)->chunkOffset - 1] < 0xd800  \
         ? (ut)->chunkContents[--((ut)->chunkOffset)]                              \
         : utext_previous32(ut))

#define UTEXT_GETNATIVEINDEX(ut)                                                   \
    ((ut)->chunkOffset <= (ut)->nativeIndexingLimit                                \
         ? (ut)->chunkNativeStart + (ut)->chunkOffset                              \
         : (ut)->pFuncs->mapOffsetToNative(ut))

#define UTEXT_SETNATIVEINDEX(ut, ix)                                               \
    do {                                                                           \
        int64_t utext_offset_ = (ix) - (ut)->chunkNativeStart;                     \
        if (utext_offset_ >= 0 && utext_offset_ <= (int64_t)(ut)->nativeIndexingLimit && \
            utext_offset_ < (int64_t)(ut)->chunkLength &&                          \
            (ut)->chunkContents[utext_offset_] < 0xdc00) {                         \
            (ut)->chunkOffset = (int32_t)utext_offset_;                            \
        } else {                                                                   \
            utext_setNativeIndex((ut), (ix));                                      \
        }                                                                          \
    } while (0)

#ifdef __cplusplus

U_NAMESPACE_BEGIN
class CharacterIterator;
class Replaceable;
class UnicodeString;
U_NAMESPACE_END

/* Writable text over a UnicodeString, which must outlive the UText. */
U_CAPI UText *U_EXPORT2 utext_openUnicodeString(UText *ut, U_NAMESPACE_QUALIFIER UnicodeString *s,
                                                UErrorCode *status);
U_CAPI UText *U_EXPORT2 utext_openConstUnicodeString(UText *ut,
                                                     const U_NAMESPACE_QUALIFIER UnicodeString *s,
                                                     UErrorCode *status);
U_CAPI UText *U_EXPORT2 utext_openReplaceable(UText *ut, U_NAMESPACE_QUALIFIER Replaceable *rep,
                                              UErrorCode *status);
/* Reads through the iterator, which it repositions; the iterator must outlive the UText. */
U_CAPI UText *U_EXPORT2 utext_openCharacterIterator(UText *ut,
                                                    U_NAMESPACE_QUALIFIER CharacterIterator *ci,
                                                    UErrorCode *status);

#endif

#endif
