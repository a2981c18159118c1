/**
 * @file
 * vok: UnicodeSet, a mutable set of code points and strings. Code points are
 * held as an inversion list (sorted range boundaries ending in the sentinel
 * 0x110000), strings in a vector sorted in code unit order. Freezing makes a
 * set immutable and builds the tables that answer contains and span fast.
 */
#ifndef VOK_UNISET_H
#define VOK_UNISET_H

#include "vok/uset.h"

#ifdef __cplusplus

#include "vok/parsepos.h"
#include "vok/uchar.h"
#include "vok/unifilt.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class BMPSet;
class RuleCharacterIterator;
class SymbolTable;
class UnicodeSetStringSpan;
class UVector;

/**
 * A set of code points and strings, built from ranges, patterns and
 * properties; the C API (uset_) works on the same objects.
 */
class U_COMMON_API UnicodeSet : public UnicodeFilter {
public:
    /** The sentinel that ends every inversion list: one past U+10FFFF. */
    static constexpr UChar32 HIGH = 0x110000;

    /** An empty set. */
    UnicodeSet();
    /** The range start..end, pinned to 0..0x10FFFF; empty when start > end. */
    UnicodeSet(UChar32 start, UChar32 end);
    /** A copy of other (frozen if other is). */
    UnicodeSet(const UnicodeSet &other);
    /** From a whole pattern, ignoring white space (USET_IGNORE_SPACE). */
    UnicodeSet(const UnicodeString &pattern, UErrorCode &status);
    /** From a whole pattern with options and variables (symbols may be null); see applyPattern. */
    UnicodeSet(const UnicodeString &pattern, uint32_t options, const SymbolTable *symbols,
               UErrorCode &status);
    /** From the pattern at pos, which is advanced past it. */
    UnicodeSet(const UnicodeString &pattern, ParsePosition &pos, uint32_t options,
               const SymbolTable *symbols, UErrorCode &status);
    virtual ~UnicodeSet();

    /** Copies other; a frozen source passes on its frozen tables. Nothing
       happens on a frozen target; a bogus source makes this set bogus. */
    UnicodeSet &operator=(const UnicodeSet &other);
    /** A heap copy, frozen if this set is; null when out of memory. */
    UnicodeSet *clone() const override;
    /** An unfrozen copy. */
    UnicodeSet *cloneAsThawed() const;

    /** Same code points and same strings. */
    UBool operator==(const UnicodeSet &other) const;
    /** The negation of operator==. */
    UBool operator!=(const UnicodeSet &other) const { return !operator==(other); }
    /** A hash consistent with operator==. */
    int32_t hashCode() const;

    /** A bogus set (an allocation failed) is empty and ignores changes. */
    UBool isBogus() const { return (fFlags & kIsBogus) != 0; }
    /** Empties the set and marks it bogus. */
    void setToBogus();

    /** Whether the set is frozen (immutable). */
    UBool isFrozen() const { return bmpSet != nullptr || stringSpan != nullptr; }
    /** Makes the set immutable and builds its fast lookup tables. */
    UnicodeSet *freeze();

    /** Whether c is in the set. */
    UBool contains(UChar32 c) const override;
    /** The whole range start..end lies in the set. */
    UBool contains(UChar32 start, UChar32 end) const;
    /** Whether no code point of start..end is in the set. */
    UBool containsNone(UChar32 start, UChar32 end) const;
    /** Whether some code point of start..end is in the set. */
    UBool containsSome(UChar32 start, UChar32 end) const { return !containsNone(start, end); }
    /** Whether this set has every code point and string of other. */
    UBool containsAll(const UnicodeSet &other) const;
    /** Whether the sets have nothing in common. */
    UBool containsNone(const UnicodeSet &other) const;
    /** Whether the sets have something in common. */
    UBool containsSome(const UnicodeSet &other) const { return !containsNone(other); }
    /** A one-code-point string asks for that code point, any other string for
       membership among the strings. */
    UBool contains(const UnicodeString &s) const;
    /** The set's code points and strings cover all of s (a contained span). */
    UBool containsAll(const UnicodeString &s) const;
    /** Whether no code point or string of the set occurs in s. */
    UBool containsNone(const UnicodeString &s) const;
    /** Whether some code point or string of the set occurs in s. */
    UBool containsSome(const UnicodeString &s) const { return !containsNone(s); }

    /** Number of code points plus number of strings. */
    int32_t size() const;
    /** Whether the set has no code point and no string. */
    UBool isEmpty() const { return len == 1 && getStringCount() == 0; }
    /** The number of strings. */
    int32_t getStringCount() const;
    /** The index-th string in code unit order (index must be valid). */
    const UnicodeString &getString(int32_t index) const;
    /** The number of ranges of code points. */
    int32_t getRangeCount() const { return len / 2; }
    /** The first code point of range index (index must be valid). */
    UChar32 getRangeStart(int32_t index) const { return list[2 * index]; }
    /** The last code point of the range. */
    UChar32 getRangeEnd(int32_t index) const { return list[2 * index + 1] - 1; }
    /** The index-th code point in order, or -1. */
    UChar32 charAt(int32_t index) const;
    /** Position of c among the set's code points, or -1. */
    int32_t indexOf(UChar32 c) const;

    /* Mutators: each does nothing on a frozen or bogus set and returns *this.
       Range arguments are pinned to 0..0x10FFFF. */
    /** Replaces the contents by start..end. */
    UnicodeSet &set(UChar32 start, UChar32 end);
    /** A code point below the set's ranges moves all of them (see uset_add). */
    UnicodeSet &add(UChar32 c);
    /** Adds start..end (nothing when start > end). */
    UnicodeSet &add(UChar32 start, UChar32 end);
    /** Adds the code points and strings of other. */
    UnicodeSet &addAll(const UnicodeSet &other);
    /** Keeps only c among the code points; strings stay. */
    UnicodeSet &retain(UChar32 c) { return retain(c, c); }
    /** With start > end after pinning the set is cleared. */
    UnicodeSet &retain(UChar32 start, UChar32 end);
    /** Keeps only what other also has. */
    UnicodeSet &retainAll(const UnicodeSet &other);
    /** Removes c. */
    UnicodeSet &remove(UChar32 c) { return remove(c, c); }
    /** Removes start..end. */
    UnicodeSet &remove(UChar32 start, UChar32 end);
    /** Removes the code points and strings of other. */
    UnicodeSet &removeAll(const UnicodeSet &other);
    /** Replaces the code points by all others; strings stay. */
    UnicodeSet &complement();
    /** Removes c if present, else adds it. */
    UnicodeSet &complement(UChar32 c) { return complement(c, c); }
    /** Flips the membership of each code point of start..end. */
    UnicodeSet &complement(UChar32 start, UChar32 end);
    /** Symmetric difference with other, strings included. */
    UnicodeSet &complementAll(const UnicodeSet &other);

    /* String members. A string of exactly one code point stands for that code
       point; the empty string is a legal member. */
    /** Adds the string s. */
    UnicodeSet &add(const UnicodeString &s);
    /** Removes the string s. */
    UnicodeSet &remove(const UnicodeString &s);
    /** Removes the string s if present, else adds it. */
    UnicodeSet &complement(const UnicodeString &s);
    /** Removes every string, keeping the code points. */
    UnicodeSet &removeAllStrings();
    /** The code points of s (not s itself). */
    UnicodeSet &addAll(const UnicodeString &s);
    /** Keeps only the code points that occur in s. */
    UnicodeSet &retainAll(const UnicodeString &s);
    /** Removes the code points that occur in s. */
    UnicodeSet &removeAll(const UnicodeString &s);
    /** Flips the membership of each code point of s. */
    UnicodeSet &complementAll(const UnicodeString &s);
    /** New sets holding s, or all of its code points; null on allocation failure. */
    static UnicodeSet *createFrom(const UnicodeString &s);
    /** A new set of all the code points of s. */
    static UnicodeSet *createFromAll(const UnicodeString &s);

    /** Empties the set; also clears the bogus state. */
    UnicodeSet &clear();
    /** Shrinks the storage to what the set uses. */
    UnicodeSet &compact();

    /** Length of the prefix (span) or start of the suffix (spanBack) whose
       code points all are (condition != NOT_CONTAINED) or all are not in the
       set. A negative length means NUL-terminated. The UTF-8 forms count
       bytes; an ill-formed sequence counts as U+FFFD. */
    int32_t span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;
    /** The start of the suffix of s that meets spanCondition. */
    int32_t spanBack(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;
    /** span over UTF-8 text, in bytes. */
    int32_t spanUTF8(const char *s, int32_t length, USetSpanCondition spanCondition) const;
    /** spanBack over UTF-8 text, in bytes. */
    int32_t spanBackUTF8(const char *s, int32_t length, USetSpanCondition spanCondition) const;

    /** Matching on a Replaceable: the longest string member at offset, else
       one code point (see UnicodeMatcher). */
    UMatchDegree matches(const Replaceable &text, int32_t &offset, int32_t limit,
                         UBool incremental) override;
    /** Whether a code point of the set, or the first code point of one of its strings, has v as its low byte. */
    UBool matchesIndexValue(uint8_t v) const override;
    /** Adds this set to toUnionTo. */
    void addMatchSetTo(UnicodeSet &toUnionTo) const override;
    /** The cached pattern, or one generated from the contents. */
    UnicodeString &toPattern(UnicodeString &result,
                             UBool escapeUnprintable = false) const override;
    /** Appends c or s with pattern syntax characters escaped. */
    static void appendToPattern(UnicodeString &buf, UChar32 c, UBool escapeUnprintable);
    /** Appends each code point of s as the code point form does (no braces). */
    static void appendToPattern(UnicodeString &buf, const UnicodeString &s,
                                UBool escapeUnprintable);

    /**
     * Patterns: bracketed set expressions with ranges, nested sets,
     * difference (-), intersection (&), strings in braces, $variables from
     * symbols, escapes and property queries ([:Lu:], \p{Script=Greek},
     * \P{...}). Syntax errors are U_MALFORMED_SET, bad escapes
     * U_MALFORMED_UNICODE_ESCAPE, unknown variables U_UNDEFINED_VARIABLE,
     * unknown properties U_ILLEGAL_ARGUMENT_ERROR. Nothing on a frozen set.
     */
    UnicodeSet &applyPattern(const UnicodeString &pattern, UErrorCode &status);
    /** The whole of pattern must be one set (trailing white space is allowed
       with USET_IGNORE_SPACE), else U_ILLEGAL_ARGUMENT_ERROR. */
    UnicodeSet &applyPattern(const UnicodeString &pattern, uint32_t options,
                             const SymbolTable *symbols, UErrorCode &status);
    /** Parses the pattern at pos and advances pos past it; the rest of the text may follow. */
    UnicodeSet &applyPattern(const UnicodeString &pattern, ParsePosition &pos, uint32_t options,
                             const SymbolTable *symbols, UErrorCode &status);
    /** Whether a set pattern (or a property pattern) starts at pos. */
    static UBool resemblesPattern(const UnicodeString &pattern, int32_t pos);

    /** All code points whose property has value (a mask for
       UCHAR_GENERAL_CATEGORY_MASK; a script for UCHAR_SCRIPT_EXTENSIONS). */
    UnicodeSet &applyIntPropertyValue(UProperty prop, int32_t value, UErrorCode &ec);
    /** Property and value given by name, matched loosely; an empty value
       names a category, a script or a binary property, or ANY, ASCII, Assigned. */
    UnicodeSet &applyPropertyAlias(const UnicodeString &prop, const UnicodeString &value,
                                   UErrorCode &ec);
    /** USET_CASE_INSENSITIVE: add case-equivalents; USET_ADD_CASE_MAPPINGS:
       add full case mappings. Other attributes do nothing. */
    UnicodeSet &closeOver(int32_t attribute);
    /** The shared set of starts of constant-property ranges of a property
       source (see uprops_getSource); null with an error on failure. */
    static const UnicodeSet *getInclusions(int32_t src, UErrorCode &status);

    /** The serialized form of uset_serialize; returns the total units. */
    int32_t serialize(uint16_t *dest, int32_t destCapacity, UErrorCode &ec) const;

    /** Conversions between the C handle and the class. */
    static UnicodeSet *fromUSet(USet *set) { return reinterpret_cast<UnicodeSet *>(set); }
    /** The set behind a C handle. */
    static const UnicodeSet *fromUSet(const USet *set) {
        return reinterpret_cast<const UnicodeSet *>(set);
    }
    /** The C handle of this set. */
    USet *toUSet() { return reinterpret_cast<USet *>(this); }
    /** The C handle of this set. */
    const USet *toUSet() const { return reinterpret_cast<const USet *>(this); }

    UOBJECT_DECLARE_RTTI()

private:
    enum : uint8_t { kIsBogus = 1 };

    /** The code point if s is exactly one, else -1. */
    static UChar32 getSingleCP(const UnicodeString &s);
    /** Where s is or would be among the strings, and whether it is there. */
    int32_t findString(const UnicodeString &s, UBool &found) const;
    UBool allocateStrings();
    void addStrings(const UnicodeSet &other);
    void retainStrings(const UnicodeSet &other);
    void removeStrings(const UnicodeSet &other);
    void complementStrings(const UnicodeSet &other);
    UBool stringsEqual(const UnicodeSet &other) const;

    /** Smallest index i with c < list[i]. */
    int32_t findCodePoint(UChar32 c) const;
    UBool isImmutable() const { return isFrozen() || isBogus(); }
    UBool ensureCapacity(int32_t newLen);
    UBool ensureBufferCapacity(int32_t newLen);
    void swapBuffers();
    /** Combines this list with other into the buffer and swaps them in.
       polarity bit 0 takes this list complemented, bit 1 the other. */
    enum class MergeOp { kUnion = 0, kIntersection = 1, kSymmetricDifference = 2 };
    void merge(const UChar32 *other, int32_t otherLen, MergeOp op, int8_t polarity);
    void mergeRange(UChar32 start, UChar32 end, MergeOp op, int8_t polarity);
    void copyFrom(const UnicodeSet &other, UBool asThawed);
    UnicodeString &generatePattern(UnicodeString &result, UBool escapeUnprintable) const;

    void applyPattern(RuleCharacterIterator &chars, const SymbolTable *symbols,
                      UnicodeString &rebuiltPat, uint32_t options, int32_t depth,
                      UErrorCode &ec);
    void applyPropertyPattern(RuleCharacterIterator &chars, UnicodeString &rebuiltPat,
                              UErrorCode &ec);
    UnicodeSet &applyPropertyPattern(const UnicodeString &pattern, ParsePosition &ppos,
                                     UErrorCode &ec);
    static UBool resemblesPropertyPattern(const UnicodeString &pattern, int32_t pos);
    static UBool resemblesPropertyPattern(RuleCharacterIterator &chars, int32_t iterOpts);
    typedef UBool (*Filter)(UChar32 codePoint, void *context);
    /** This set becomes every code point that filter accepts, scanning the
       inclusions of src. */
    void applyFilter(Filter filter, void *context, int32_t src, UErrorCode &status);
    /** Drops the cached pattern (every change does). */
    void releasePattern();
    /** Caches text as this set's pattern. */
    void setPattern(const UnicodeString &text);
    void useUnallocatedList();
    void releaseList();

    int32_t len;
    int32_t capacity;
    UChar32 *list;
    BMPSet *bmpSet;
    UChar32 *buffer;
    int32_t bufferCapacity;
    int32_t patLen;
    UChar *pat;  // the cached pattern (NUL-terminated), or null
    UVector *strings;  // of UnicodeString *, sorted, owned; null until the first string
    UnicodeSetStringSpan *stringSpan;
    uint8_t fFlags;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
