/**
 * @file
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
/** Makes the chunk with nativeIndex current (forward: starting there; backward: ending there). */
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

/** A provider's operations; a slot it does not support is null. */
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
    /** Chunk offsets below this map to native indexes as chunkNativeStart + offset. */
    int32_t nativeIndexingLimit;
    int64_t chunkNativeStart;
    int32_t chunkOffset;
    int32_t chunkLength;
    const UChar *chunkContents;
    const UTextFuncs *pFuncs;
    void *pExtra;
    const void *context;
    /** Provider use. */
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

/** flags */
enum { UTEXT_HEAP_ALLOCATED = 1, UTEXT_EXTRA_HEAP_ALLOCATED = 2, UTEXT_OPEN = 4 };

/** Bit numbers of providerProperties. */
enum {
    UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE = 1,
    UTEXT_PROVIDER_STABLE_CHUNKS = 2,
    UTEXT_PROVIDER_WRITABLE = 3,
    UTEXT_PROVIDER_HAS_META_DATA = 4,
    UTEXT_PROVIDER_OWNS_TEXT = 5
};

/** Initializes a UText on the stack: UText ut = UTEXT_INITIALIZER; */
#define UTEXT_INITIALIZER                                                          \
    {UTEXT_MAGIC, 0, 0, sizeof(UText), 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL,  \
     NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0}

/** Lifecycle. A null ut allocates a new UText; an open one is closed first. */

/**
 * Read-only text over UTF-8 bytes (length -1: NUL-terminated), which must
 * outlive the UText; ill-formed sequences read as U+FFFD.
 * @return ut, or the new UText; null on failure.
 */
U_CAPI UText *U_EXPORT2 utext_openUTF8(UText *ut, const char *s, int64_t length,
                                       UErrorCode *status);
/** Read-only text over UTF-16 units (length -1: NUL-terminated), which must outlive the UText. */
U_CAPI UText *U_EXPORT2 utext_openUChars(UText *ut, const UChar *s, int64_t length,
                                         UErrorCode *status);
/** Returns null for a heap-allocated UText (freed), else ut. */
U_CAPI UText *U_EXPORT2 utext_close(UText *ut);
/** A shallow clone shares the text; a deep one copies and owns it. */
U_CAPI UText *U_EXPORT2 utext_clone(UText *dest, const UText *src, UBool deep, UBool readOnly,
                                    UErrorCode *status);
/** For providers: prepares ut (or a new UText) with extraSpace bytes of provider storage. */
U_CAPI UText *U_EXPORT2 utext_setup(UText *ut, int32_t extraSpace, UErrorCode *status);

/** Whether a and b are open over the same text, by the same provider, at the same index. */
U_CAPI UBool U_EXPORT2 utext_equals(const UText *a, const UText *b);
/** The length of the text in native units (may have to scan a NUL-terminated text). */
U_CAPI int64_t U_EXPORT2 utext_nativeLength(UText *ut);
/** Whether utext_nativeLength has to scan the text (a NUL-terminated text not yet measured). */
U_CAPI UBool U_EXPORT2 utext_isLengthExpensive(const UText *ut);
/** Whether utext_replace and utext_copy may edit the text. */
U_CAPI UBool U_EXPORT2 utext_isWritable(const UText *ut);
/** Whether the provider keeps meta data (such as styles) with the text. */
U_CAPI UBool U_EXPORT2 utext_hasMetaData(const UText *ut);
/** Makes the UText read-only; edits then fail with U_NO_WRITE_PERMISSION. */
U_CAPI void U_EXPORT2 utext_freeze(UText *ut);

/** Iteration. */

/** The native index of the current position. */
U_CAPI int64_t U_EXPORT2 utext_getNativeIndex(const UText *ut);
/** Moves onto the start of the code point at index (pinned to the text). */
U_CAPI void U_EXPORT2 utext_setNativeIndex(UText *ut, int64_t nativeIndex);
/** The native index of the code point before the current position, which does not move. */
U_CAPI int64_t U_EXPORT2 utext_getPreviousNativeIndex(UText *ut);
/**
 * Moves delta code points forward (positive) or back (negative).
 * @return FALSE when an end of the text came first (the position stays there).
 */
U_CAPI UBool U_EXPORT2 utext_moveIndex32(UText *ut, int32_t delta);
/** The code point at the current position, without moving; U_SENTINEL at the end. */
U_CAPI UChar32 U_EXPORT2 utext_current32(UText *ut);
/** The code point at the current position, moving past it; U_SENTINEL at the end. */
U_CAPI UChar32 U_EXPORT2 utext_next32(UText *ut);
/** The code point before the current position, moving onto its start; U_SENTINEL at the start. */
U_CAPI UChar32 U_EXPORT2 utext_previous32(UText *ut);
/** utext_setNativeIndex, then utext_next32. */
U_CAPI UChar32 U_EXPORT2 utext_next32From(UText *ut, int64_t nativeIndex);
/** utext_setNativeIndex, then utext_previous32. */
U_CAPI UChar32 U_EXPORT2 utext_previous32From(UText *ut, int64_t nativeIndex);
/** utext_setNativeIndex, then utext_current32: the code point at nativeIndex, the position left on its start. */
U_CAPI UChar32 U_EXPORT2 utext_char32At(UText *ut, int64_t nativeIndex);

/**
 * Compares code points from the current positions of both texts, each for at
 * most length code points (negative: to the end); both positions advance.
 * @return negative, 0 or positive as s1 sorts before, with or after s2.
 */
U_CAPI int32_t U_EXPORT2 utext_compare(UText *s1, int32_t length1, UText *s2, int32_t length2);
/** As utext_compare, each text up to a native limit (negative: the end). */
U_CAPI int32_t U_EXPORT2 utext_compareNativeLimit(UText *s1, int64_t limit1, UText *s2,
                                                  int64_t limit2, UErrorCode *status);

/**
 * As utext_compare, on the full case foldings of both texts (options:
 * U_FOLD_CASE_DEFAULT or U_FOLD_CASE_EXCLUDE_SPECIAL_I); the lengths count
 * the texts' own code points. Null texts: U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI int32_t U_EXPORT2 utext_caseCompare(UText *s1, int32_t length1, UText *s2, int32_t length2,
                                           uint32_t options, UErrorCode *status);
/** As utext_caseCompare, each text up to a native limit (negative: the end). */
U_CAPI int32_t U_EXPORT2 utext_caseCompareNativeLimit(UText *s1, int64_t limit1, UText *s2,
                                                      int64_t limit2, uint32_t options,
                                                      UErrorCode *status);

/** UTF-16 of a native range under the fill-in convention; the position ends after it. */
U_CAPI int32_t U_EXPORT2 utext_extract(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       UChar *dest, int32_t destCapacity, UErrorCode *status);
/** Editing writable texts; a read-only one fails with U_NO_WRITE_PERMISSION. */

/**
 * Replaces the native range [nativeStart, nativeLimit) by replacementText.
 * @return the change in native length.
 */
U_CAPI int32_t U_EXPORT2 utext_replace(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       const UChar *replacementText, int32_t replacementLength,
                                       UErrorCode *status);
/** Copies (move: moves) the native range [nativeStart, nativeLimit) to destIndex. */
U_CAPI void U_EXPORT2 utext_copy(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                 int64_t destIndex, UBool move, UErrorCode *status);

/** Inline forms that stay within the current chunk when they can. */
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

/** Writable text over a UnicodeString, which must outlive the UText. */
U_CAPI UText *U_EXPORT2 utext_openUnicodeString(UText *ut, U_NAMESPACE_QUALIFIER UnicodeString *s,
                                                UErrorCode *status);
/** Read-only text over a UnicodeString, which must outlive the UText. */
U_CAPI UText *U_EXPORT2 utext_openConstUnicodeString(UText *ut,
                                                     const U_NAMESPACE_QUALIFIER UnicodeString *s,
                                                     UErrorCode *status);
/** Writable text over a Replaceable, which must outlive the UText. */
U_CAPI UText *U_EXPORT2 utext_openReplaceable(UText *ut, U_NAMESPACE_QUALIFIER Replaceable *rep,
                                              UErrorCode *status);
/** Reads through the iterator, which it repositions; the iterator must outlive the UText. */
U_CAPI UText *U_EXPORT2 utext_openCharacterIterator(UText *ut,
                                                    U_NAMESPACE_QUALIFIER CharacterIterator *ci,
                                                    UErrorCode *status);

#endif

#endif
