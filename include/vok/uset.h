/**
 * @file
 * vok: sets of code points as opaque handles (USet), the serialized set form
 * read by data files, and USetAdder, through which property and converter
 * code fills a set without knowing its class. This header compiles as C99
 * and as C++.
 */
#ifndef VOK_USET_H
#define VOK_USET_H

#include "vok/uchar.h"
#include "vok/utypes.h"

struct USet;
/** A UnicodeSet seen from C. */
typedef struct USet USet;

/** Pattern options. */
enum {
    /** Pattern_White_Space between items is skipped. */
    USET_IGNORE_SPACE = 1,
    /** The set is closed over case before it is inverted. */
    USET_CASE_INSENSITIVE = 2,
    /** Full case mappings of every member are added. */
    USET_ADD_CASE_MAPPINGS = 4
};

/** What a span runs over. For sets without strings CONTAINED and SIMPLE agree. */
typedef enum USetSpanCondition {
    /** While characters are not in the set (stopping before any set string). */
    USET_SPAN_NOT_CONTAINED = 0,
    /** While characters or strings of the set match: the longest coverable span. */
    USET_SPAN_CONTAINED = 1,
    /** While contained, taking the longest match at each position, no backtracking. */
    USET_SPAN_SIMPLE = 2,
    USET_SPAN_CONDITION_COUNT
} USetSpanCondition;

/** Units of SerializedSet::staticArray. */
enum { USET_SERIALIZED_STATIC_ARRAY_CAPACITY = 8 };

/** A read-only view of a serialized set (see uset_serialize). */
typedef struct USerializedSet {
    const uint16_t *array;  /**< the array part, after the length unit(s) */
    int32_t bmpLength;      /**< number of BMP boundaries (one unit each) */
    int32_t length;         /**< units of the array part */
    uint16_t staticArray[USET_SERIALIZED_STATIC_ARRAY_CAPACITY];
} USerializedSet;

/**
 * Adds to (and removes from) a set of any class. The remove entries may be
 * null when the filler only adds. A string length of -1 means NUL-terminated.
 */
typedef struct USetAdder {
    USet *set;
    void(U_CALLCONV *add)(USet *set, UChar32 c);
    void(U_CALLCONV *addRange)(USet *set, UChar32 start, UChar32 end);
    void(U_CALLCONV *addString)(USet *set, const UChar *str, int32_t length);
    void(U_CALLCONV *remove)(USet *set, UChar32 c);
    void(U_CALLCONV *removeRange)(USet *set, UChar32 start, UChar32 end);
} USetAdder;

/** Creation and lifetime. Range arguments are pinned to 0..0x10FFFF. */
/** A new empty set; null when out of memory. Close it with uset_close. */
U_CAPI USet *U_EXPORT2 uset_openEmpty(void);
/** A new set of the range [start, end], pinned to 0..0x10FFFF (empty when start > end). */
U_CAPI USet *U_EXPORT2 uset_open(UChar32 start, UChar32 end);
/** Releases a set; null is ignored. */
U_CAPI void U_EXPORT2 uset_close(USet *set);
/** A copy of the set, frozen if the set is; null when out of memory. */
U_CAPI USet *U_EXPORT2 uset_clone(const USet *set);
/** A modifiable copy of the set; null when out of memory. */
U_CAPI USet *U_EXPORT2 uset_cloneAsThawed(const USet *set);
/** Makes the set immutable and fast to query (and safe to share between threads); returns it. */
U_CAPI const USet *U_EXPORT2 uset_freeze(USet *set);
/** Whether the set is frozen. */
U_CAPI UBool U_EXPORT2 uset_isFrozen(const USet *set);

/** Sets from patterns (length -1: NUL-terminated); null and an error when the
   pattern is malformed or is not all one set. uset_openPattern ignores
   white space (USET_IGNORE_SPACE). */
/**
 * A new set from a pattern such as "[a-z]" or "[:Lu:]" (length -1:
 * NUL-terminated), white space ignored. Null with an error (U_MALFORMED_SET
 * and others, see UnicodeSet::applyPattern) when the pattern is malformed or
 * is not all one set.
 */
U_CAPI USet *U_EXPORT2 uset_openPattern(const UChar *pattern, int32_t patternLength,
                                        UErrorCode *ec);
/** The same with options: USET_IGNORE_SPACE, USET_CASE_INSENSITIVE or USET_ADD_CASE_MAPPINGS. */
U_CAPI USet *U_EXPORT2 uset_openPatternOptions(const UChar *pattern, int32_t patternLength,
                                               uint32_t options, UErrorCode *ec);
/** Parses a pattern from its start; returns the position reached. */
U_CAPI int32_t U_EXPORT2 uset_applyPattern(USet *set, const UChar *pattern,
                                           int32_t patternLength, uint32_t options,
                                           UErrorCode *status);
/** Whether a set or property pattern starts at pos. */
U_CAPI UBool U_EXPORT2 uset_resemblesPattern(const UChar *pattern, int32_t patternLength,
                                             int32_t pos);
/** The set's pattern, under the fill-in convention. */
U_CAPI int32_t U_EXPORT2 uset_toPattern(const USet *set, UChar *result, int32_t resultCapacity,
                                        UBool escapeUnprintable, UErrorCode *ec);
/**
 * Replaces the contents by the code points whose property prop has value
 * (a binary property: 0 or 1; UCHAR_GENERAL_CATEGORY_MASK: a mask).
 * U_ILLEGAL_ARGUMENT_ERROR for a property that is not binary or enumerated.
 */
U_CAPI void U_EXPORT2 uset_applyIntPropertyValue(USet *set, UProperty prop, int32_t value,
                                                 UErrorCode *ec);
/**
 * Replaces the contents by the code points whose property named prop has
 * the value named value, as \\p{prop=value} in a pattern; with an empty
 * value, prop names a binary property, a general category or a script.
 * U_ILLEGAL_ARGUMENT_ERROR for unknown names.
 */
U_CAPI void U_EXPORT2 uset_applyPropertyAlias(USet *set, const UChar *prop, int32_t propLength,
                                              const UChar *value, int32_t valueLength,
                                              UErrorCode *ec);
/** USET_CASE_INSENSITIVE or USET_ADD_CASE_MAPPINGS. */
U_CAPI void U_EXPORT2 uset_closeOver(USet *set, int32_t attributes);

/** Modification; every one does nothing on a frozen set. */
/** Replaces the contents by the range [start, end]. Like every modification, does nothing on a frozen set. */
U_CAPI void U_EXPORT2 uset_set(USet *set, UChar32 start, UChar32 end);
/** Adds c. */
/** Adding a code point below the set's ranges moves all of them: n code points
   added in descending order cost n * n. Add many in ascending order, as
   ranges, or with uset_addAll or a pattern. */
U_CAPI void U_EXPORT2 uset_add(USet *set, UChar32 c);
/** Adds every code point and string of additionalSet. */
U_CAPI void U_EXPORT2 uset_addAll(USet *set, const USet *additionalSet);
/** Adds [start, end]. */
U_CAPI void U_EXPORT2 uset_addRange(USet *set, UChar32 start, UChar32 end);
/** Removes c. */
U_CAPI void U_EXPORT2 uset_remove(USet *set, UChar32 c);
/** Removes [start, end]. */
U_CAPI void U_EXPORT2 uset_removeRange(USet *set, UChar32 start, UChar32 end);
/** Removes every code point and string of removeSet. */
U_CAPI void U_EXPORT2 uset_removeAll(USet *set, const USet *removeSet);
/** Keeps only the code points of [start, end]; strings stay (start > end empties the set). */
U_CAPI void U_EXPORT2 uset_retain(USet *set, UChar32 start, UChar32 end);
/** Keeps only what retain also contains. */
U_CAPI void U_EXPORT2 uset_retainAll(USet *set, const USet *retain);
/** Releases unused memory. */
U_CAPI void U_EXPORT2 uset_compact(USet *set);
/** Replaces the code points by all others of 0..0x10FFFF; strings stay. */
U_CAPI void U_EXPORT2 uset_complement(USet *set);
/** Symmetric difference: removes what is in both, adds what only complement has. */
U_CAPI void U_EXPORT2 uset_complementAll(USet *set, const USet *complement);
/** Removes everything. */
U_CAPI void U_EXPORT2 uset_clear(USet *set);
/** Strings: length -1 means NUL-terminated; a one-code-point string is that code point. */
/** Adds the string str (length -1: NUL-terminated); a one-code-point string adds that code point. */
U_CAPI void U_EXPORT2 uset_addString(USet *set, const UChar *str, int32_t strLen);
/** Removes the string str (or its single code point). */
U_CAPI void U_EXPORT2 uset_removeString(USet *set, const UChar *str, int32_t strLen);
/** Removes every string, keeping the code points. */
U_CAPI void U_EXPORT2 uset_removeAllStrings(USet *set);
/** Adds each code point of str. */
U_CAPI void U_EXPORT2 uset_addAllCodePoints(USet *set, const UChar *str, int32_t strLen);

/** Queries. */
/** Whether the set has no code point and no string. */
U_CAPI UBool U_EXPORT2 uset_isEmpty(const USet *set);
/** Whether c is in the set. */
U_CAPI UBool U_EXPORT2 uset_contains(const USet *set, UChar32 c);
/** Whether every code point of [start, end] is in the set. */
U_CAPI UBool U_EXPORT2 uset_containsRange(const USet *set, UChar32 start, UChar32 end);
/** Whether the string str is in the set (a one-code-point string: that code point). */
U_CAPI UBool U_EXPORT2 uset_containsString(const USet *set, const UChar *str, int32_t strLen);
/** The set's code points and strings cover all of str. */
U_CAPI UBool U_EXPORT2 uset_containsAllCodePoints(const USet *set, const UChar *str,
                                                  int32_t strLen);
/** Position of c among the set's code points, or -1. */
U_CAPI int32_t U_EXPORT2 uset_indexOf(const USet *set, UChar32 c);
/** The index-th code point in order, or -1. */
U_CAPI UChar32 U_EXPORT2 uset_charAt(const USet *set, int32_t charIndex);
/** Code points plus strings. */
U_CAPI int32_t U_EXPORT2 uset_size(const USet *set);
/** Ranges plus strings. */
U_CAPI int32_t U_EXPORT2 uset_getItemCount(const USet *set);
/**
 * Item itemIndex: a range (start and end filled, returns 0) for indexes below
 * the range count, else a string (written to str with the fill-in
 * convention, returns its length). U_ILLEGAL_ARGUMENT_ERROR for a negative
 * index, U_INDEX_OUTOFBOUNDS_ERROR past the last item; both return -1.
 */
U_CAPI int32_t U_EXPORT2 uset_getItem(const USet *set, int32_t itemIndex, UChar32 *start,
                                      UChar32 *end, UChar *str, int32_t strCapacity,
                                      UErrorCode *ec);
/** Whether set1 contains every code point and string of set2. */
U_CAPI UBool U_EXPORT2 uset_containsAll(const USet *set1, const USet *set2);
/** Whether set1 and set2 have nothing in common. */
U_CAPI UBool U_EXPORT2 uset_containsNone(const USet *set1, const USet *set2);
/** Whether set1 and set2 have something in common. */
U_CAPI UBool U_EXPORT2 uset_containsSome(const USet *set1, const USet *set2);
/** Whether both sets have the same code points and strings. */
U_CAPI UBool U_EXPORT2 uset_equals(const USet *set1, const USet *set2);

/** Spans: a negative length means NUL-terminated. spanBack returns the start
   of the suffix; the UTF-8 forms count bytes. */
/** The length of the prefix of s (length < 0: NUL-terminated) that meets spanCondition. */
U_CAPI int32_t U_EXPORT2 uset_span(const USet *set, const UChar *s, int32_t length,
                                   USetSpanCondition spanCondition);
/** The start of the suffix of s that meets spanCondition. */
U_CAPI int32_t U_EXPORT2 uset_spanBack(const USet *set, const UChar *s, int32_t length,
                                       USetSpanCondition spanCondition);
/** uset_span over UTF-8 text, in bytes (ill-formed sequences count as U+FFFD). */
U_CAPI int32_t U_EXPORT2 uset_spanUTF8(const USet *set, const char *s, int32_t length,
                                       USetSpanCondition spanCondition);
/** uset_spanBack over UTF-8 text, in bytes. */
U_CAPI int32_t U_EXPORT2 uset_spanBackUTF8(const USet *set, const char *s, int32_t length,
                                           USetSpanCondition spanCondition);

/**
 * Writes the serialized form: a length unit (bit 15 when there are
 * supplementary boundaries, then a bmpLength unit), the BMP boundaries one
 * unit each, the supplementary boundaries as high/low unit pairs; the final
 * sentinel is not stored. Returns the total units, U_BUFFER_OVERFLOW_ERROR
 * when they exceed destCapacity, U_INDEX_OUTOFBOUNDS_ERROR when the array
 * part would exceed 0x7FFF units.
 */
U_CAPI int32_t U_EXPORT2 uset_serialize(const USet *set, uint16_t *dest, int32_t destCapacity,
                                        UErrorCode *pErrorCode);

/** Fills fillSet from a serialized array; FALSE (and an empty view) when the
   array is null, empty, or shorter than its declared length. */
U_CAPI UBool U_EXPORT2 uset_getSerializedSet(USerializedSet *fillSet, const uint16_t *src,
                                             int32_t srcLength);
/** Makes fillSet the one-code-point set {c}, in its static array. */
U_CAPI void U_EXPORT2 uset_setSerializedToOne(USerializedSet *fillSet, UChar32 c);
/** Whether c is in a serialized set; FALSE for an inconsistent view or c above 0x10FFFF. */
U_CAPI UBool U_EXPORT2 uset_serializedContains(const USerializedSet *set, UChar32 c);
/** The number of ranges of a serialized set; 0 for an inconsistent view. */
U_CAPI int32_t U_EXPORT2 uset_getSerializedRangeCount(const USerializedSet *set);
/** Range rangeIndex of a serialized set in *pStart and *pEnd; FALSE when there is none. */
U_CAPI UBool U_EXPORT2 uset_getSerializedRange(const USerializedSet *set, int32_t rangeIndex,
                                               UChar32 *pStart, UChar32 *pEnd);

#endif
